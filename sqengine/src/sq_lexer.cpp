/*
 * Turns a stream of source characters into tokens for a compiler. The constructor primes the first
 * character through Next(), and each Lex() call then skips blanks and comments and classifies what
 * follows. Identifiers, numbers and strings go to ReadId, ReadNumber and ReadString, which leave
 * their payload in svalue, nvalue or fvalue. The token code is returned through Token(). The
 * current character cur_, the eof_ flag and the line counter are shared by all of these methods,
 * and each method leaves cur_ on the first character it did not consume.
 */
#include "sq_lexer.h"

#include <cctype>
#include <cstdlib>

namespace {
// Pairs a reserved word with its token code. ReadId looks words up in this table, and TokenText
// uses it for the reverse lookup.
struct Keyword {
    const char* text;
    SQInteger token;
};
const Keyword kKeywords[] = {
    {"while", TK_WHILE},       {"do", TK_DO},
    {"if", TK_IF},             {"else", TK_ELSE},
    {"break", TK_BREAK},       {"continue", TK_CONTINUE},
    {"return", TK_RETURN},     {"null", TK_NULL},
    {"function", TK_FUNCTION}, {"local", TK_LOCAL},
    {"for", TK_FOR},           {"foreach", TK_FOREACH},
    {"in", TK_IN},             {"typeof", TK_TYPEOF},
    {"base", TK_BASE},         {"delete", TK_DELETE},
    {"try", TK_TRY},           {"catch", TK_CATCH},
    {"throw", TK_THROW},       {"clone", TK_CLONE},
    {"yield", TK_YIELD},       {"resume", TK_RESUME},
    {"switch", TK_SWITCH},     {"case", TK_CASE},
    {"default", TK_DEFAULT},   {"this", TK_THIS},
    {"class", TK_CLASS},       {"extends", TK_EXTENDS},
    {"constructor", TK_CONSTRUCTOR}, {"instanceof", TK_INSTANCEOF},
    {"true", TK_TRUE},         {"false", TK_FALSE},
    {"static", TK_STATIC},     {"enum", TK_ENUM},
    {"const", TK_CONST},       {"__LINE__", TK___LINE__},
    {"__FILE__", TK___FILE__},
};

// The casts to unsigned char keep bytes above 0x7F from reaching the ctype functions as negative
// values.
bool IsHex(char c) { return isxdigit((unsigned char)c) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return isalpha((unsigned char)c) != 0; }
bool IsAlnum(char c) { return isalnum((unsigned char)c) != 0; }
}  // namespace

SQLexer::SQLexer(SQLEXREADFUNC rd, SQUserPointer up) : rd_(rd), up_(up) {
    // Loads the first character so that cur_ is valid before the first Lex() call.
    Next();
    currentcolumn = 0;
}

// Throws a SQCompileError and never returns, so callers can place an Error call where a value or a
// break would otherwise be needed.
void SQLexer::Error(const std::string& message) { throw SQCompileError{message}; }

// Keywords come from kKeywords, and multi-character operators come from the switch below.
// Single-character tokens and unknown codes yield an empty string.
const char* SQLexer::TokenText(SQInteger tok) {
    for (const auto& k : kKeywords)
        if (k.token == tok) return k.text;
    switch (tok) {
    case TK_EQ: return "==";
    case TK_NE: return "!=";
    case TK_LE: return "<=";
    case TK_GE: return ">=";
    case TK_ARROW: return "<-";
    case TK_AND: return "&&";
    case TK_OR: return "||";
    case TK_NEWSLOT: return "<-";
    case TK_PLUSEQ: return "+=";
    case TK_MINUSEQ: return "-=";
    case TK_MULEQ: return "*=";
    case TK_DIVEQ: return "/=";
    case TK_MODEQ: return "%=";
    case TK_SHIFTL: return "<<";
    case TK_SHIFTR: return ">>";
    case TK_USHIFTR: return ">>>";
    case TK_DOUBLE_COLON: return "::";
    case TK_PLUSPLUS: return "++";
    case TK_MINUSMINUS: return "--";
    case TK_3WAYSCMP: return "<=>";
    case TK_VARPARAMS: return "...";
    case TK_ATTR_OPEN: return "</";
    case TK_ATTR_CLOSE: return "/>";
    }
    return "";
}

void SQLexer::BlockComment() {
    for (;;) {
        if (eof_) Error("missing \"*/\" in comment");
        if (cur_ == '*') {
            Next();
            if (cur_ == '/') {
                Next();
                return;
            }
            continue;
        }
        // Newlines inside the comment are counted here, because Lex never sees these characters.
        if (cur_ == '\n') currentline++;
        Next();
    }
}

// Stops on the newline without consuming it, so Lex still counts that line and records the newline
// token.
void SQLexer::LineComment() {
    while (cur_ != '\n' && !eof_) Next();
}

// Records the line where the scan for this token starts, before any blank lines are skipped.
SQInteger SQLexer::Lex() {
    lasttokenline = currentline;
    while (!eof_) {
        switch (cur_) {
        case '\t':
        case '\r':
        case ' ': Next(); continue;
        case '\n':
            currentline++;
            prevtoken = curtoken;
            // The newline is kept as a pseudo-token in curtoken, and the token before it is saved
            // in prevtoken.
            curtoken = '\n';
            Next();
            currentcolumn = 1;
            continue;
        case '#': LineComment(); continue;
        case '/':
            Next();
            switch (cur_) {
            // Comments produce no token, so the outer loop goes on to look for the next one.
            case '*': Next(); BlockComment(); continue;
            case '/': LineComment(); continue;
            case '=': Next(); return Token(TK_DIVEQ);
            case '>': Next(); return Token(TK_ATTR_CLOSE);
            default: return Token('/');
            }
        case '=':
            Next();
            if (cur_ != '=') return Token('=');
            Next();
            return Token(TK_EQ);
        case '<':
            Next();
            switch (cur_) {
            // Longest match wins. "<=>" is checked before "<=" is settled, so "a<=>b" yields
            // TK_3WAYSCMP, not TK_LE followed by '>'.
            case '=':
                Next();
                if (cur_ == '>') {
                    Next();
                    return Token(TK_3WAYSCMP);
                }
                return Token(TK_LE);
            case '-': Next(); return Token(TK_NEWSLOT);
            case '<': Next(); return Token(TK_SHIFTL);
            case '/': Next(); return Token(TK_ATTR_OPEN);
            }
            return Token('<');
        case '>':
            Next();
            if (cur_ == '=') {
                Next();
                return Token(TK_GE);
            }
            if (cur_ == '>') {
                Next();
                if (cur_ == '>') {
                    Next();
                    return Token(TK_USHIFTR);
                }
                return Token(TK_SHIFTR);
            }
            return Token('>');
        case '!':
            Next();
            if (cur_ != '=') return Token('!');
            Next();
            return Token(TK_NE);
        case '@': {
            Next();
            // Only '@' directly followed by '"' starts a verbatim string. Otherwise '@' is its own
            // token.
            if (cur_ != '"') return Token('@');
            return Token(ReadString('"', true));
        }
        case '"':
        case '\'': return Token(ReadString(cur_, false));
        case '{':
        case '}':
        case '(':
        case ')':
        case '[':
        case ']':
        case ';':
        case ',':
        case '?':
        case '^':
        case '~': {
            // Copied before Next() overwrites cur_.
            SQInteger r = (unsigned char)cur_;
            Next();
            return Token(r);
        }
        case '.':
            Next();
            if (cur_ != '.') return Token('.');
            Next();
            // ".." is rejected, so a dot is either a single '.' or part of "...".
            if (cur_ != '.') Error("invalid token '..'");
            Next();
            return Token(TK_VARPARAMS);
        case '&':
            Next();
            if (cur_ != '&') return Token('&');
            Next();
            return Token(TK_AND);
        case '|':
            Next();
            if (cur_ != '|') return Token('|');
            Next();
            return Token(TK_OR);
        case ':':
            Next();
            if (cur_ != ':') return Token(':');
            Next();
            return Token(TK_DOUBLE_COLON);
        case '*':
            Next();
            if (cur_ == '=') {
                Next();
                return Token(TK_MULEQ);
            }
            return Token('*');
        case '%':
            Next();
            if (cur_ == '=') {
                Next();
                return Token(TK_MODEQ);
            }
            return Token('%');
        case '-':
            Next();
            if (cur_ == '=') {
                Next();
                return Token(TK_MINUSEQ);
            }
            if (cur_ == '-') {
                Next();
                return Token(TK_MINUSMINUS);
            }
            return Token('-');
        case '+':
            Next();
            if (cur_ == '=') {
                Next();
                return Token(TK_PLUSEQ);
            }
            if (cur_ == '+') {
                Next();
                return Token(TK_PLUSPLUS);
            }
            return Token('+');
        default:
            // Digits are tested before letters, so an identifier can contain digits but cannot
            // begin with one.
            if (IsDigit(cur_)) return Token(ReadNumber());
            if (IsAlpha(cur_) || cur_ == '_') return Token(ReadId());
            if (iscntrl((unsigned char)cur_)) Error("unexpected character(control)");
            {
                SQInteger r = (unsigned char)cur_;
                Next();
                return Token(r);
            }
        }
    }
    // Reaching the end of input yields token 0.
    return Token(0);
}

// Collects letters, digits and underscores into svalue. An exact match with a keyword returns that
// keyword's token, and anything else is TK_IDENTIFIER with its text left in svalue.
SQInteger SQLexer::ReadId() {
    svalue.clear();
    do {
        svalue.push_back(cur_);
        Next();
    } while (IsAlnum(cur_) || cur_ == '_');
    for (const auto& k : kKeywords)
        if (svalue == k.text) return k.token;
    return TK_IDENTIFIER;
}

// Reads at least one and at most maxdigits hex digits, stopping early at the first non-hex
// character. For example, "\x41" gives 0x41 = 65. Callers pass at most 8, which fits buf along
// with the terminator.
unsigned SQLexer::ReadHexDigits(int maxdigits) {
    if (!IsHex(cur_)) Error("hexadecimal number expected");
    char buf[10];
    int n = 0;
    while (IsHex(cur_) && n < maxdigits) {
        buf[n++] = cur_;
        Next();
    }
    buf[n] = 0;
    return (unsigned)strtoul(buf, nullptr, 16);
}

// Encodes a code point in 1 to 4 UTF-8 bytes chosen by its range. For example, 0xE9 is below
// 0x800, so it becomes 0xC0|(233>>6)=0xC3 followed by 0x80|(233&0x3F)=0xA9.
static void AppendUtf8(std::string& s, unsigned cp) {
    if (cp < 0x80) {
        s.push_back((char)cp);
    } else if (cp < 0x800) {
        s.push_back((char)(0xC0 | (cp >> 6)));
        s.push_back((char)(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        s.push_back((char)(0xE0 | (cp >> 12)));
        s.push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back((char)(0x80 | (cp & 0x3F)));
    } else {
        s.push_back((char)(0xF0 | ((cp >> 18) & 0x07)));
        s.push_back((char)(0x80 | ((cp >> 12) & 0x3F)));
        s.push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back((char)(0x80 | (cp & 0x3F)));
    }
}

// Entered with cur_ on the opening delimiter. The unescaped text is accumulated in svalue.
// Verbatim strings keep backslashes and newlines literally.
SQInteger SQLexer::ReadString(char delim, bool verbatim) {
    svalue.clear();
    Next();
    // an opening quote that is the last byte of the source
    if (eof_) Error("error parsing the string");
    for (;;) {
        while (cur_ != delim) {
            if (eof_) Error("unfinished string");
            switch (cur_) {
            case '\n':
                // Ordinary strings may not span lines, while verbatim strings keep the newline and
                // count the line.
                if (!verbatim) Error("newline in a constant");
                svalue.push_back(cur_);
                Next();
                currentline++;
                break;
            case '\\':
                if (verbatim) {
                    svalue.push_back('\\');
                    Next();
                    break;
                }
                Next();
                switch (cur_) {
                case 'x': Next(); svalue.push_back((char)ReadHexDigits(2)); break;
                case 'u': Next(); AppendUtf8(svalue, ReadHexDigits(4)); break;
                case 'U': Next(); AppendUtf8(svalue, ReadHexDigits(8)); break;
                case 't': svalue.push_back('\t'); Next(); break;
                case 'a': svalue.push_back('\a'); Next(); break;
                case 'b': svalue.push_back('\b'); Next(); break;
                case 'n': svalue.push_back('\n'); Next(); break;
                case 'r': svalue.push_back('\r'); Next(); break;
                case 'v': svalue.push_back('\v'); Next(); break;
                case 'f': svalue.push_back('\f'); Next(); break;
                case '0': svalue.push_back('\0'); Next(); break;
                case '\\': svalue.push_back('\\'); Next(); break;
                case '"': svalue.push_back('"'); Next(); break;
                case '\'': svalue.push_back('\''); Next(); break;
                // Error throws, so no break is needed after it.
                default: Error("unrecognised escaper char");
                }
                break;
            default:
                svalue.push_back(cur_);
                Next();
            }
        }
        // Consumes the closing delimiter. In a verbatim string, a second '"' straight after it
        // stands for one literal quote, so @"a""b" yields a"b.
        Next();
        if (verbatim && cur_ == '"') {
            svalue.push_back('"');
            Next();
            continue;
        }
        break;
    }
    // A single-quoted constant must hold exactly one byte, and it becomes an integer token. The
    // byte is sign-extended, so '\xFF' gives nvalue -1.
    if (delim == '\'') {
        if (svalue.empty()) Error("empty constant");
        if (svalue.size() > 1) Error("constant too long");
        nvalue = (SQInteger)(signed char)svalue[0];
        return TK_INTEGER;
    }
    return TK_STRING_LITERAL;
}

// Entered with cur_ on the first digit. A "0x" prefix selects hex and a leading 0 followed by 0–7
// selects octal. Everything else is decimal, which becomes a float if a '.' or an exponent is
// seen.
SQInteger SQLexer::ReadNumber() {
    enum { Int, Float, Hex, Octal } kind = Int;
    std::string text;
    char first = cur_;
    Next();
    if (first == '0' && (cur_ == 'x' || cur_ == 'X')) {
        Next();
        kind = Hex;
        int n = 0;
        unsigned v = 0;
        while (IsHex(cur_)) {
            // At most 8 hex digits are allowed, which keeps the value within 32 bits. For example,
            // "0x1F" gives 1*16+15 = 31.
            if (++n > 8) Error("too many digits for an Hex number");
            char c = cur_;
            v = v * 16 + (unsigned)(IsDigit(c) ? c - '0' : (tolower((unsigned char)c) - 'a' + 10));
            Next();
        }
        nvalue = (SQInteger)v;
        return TK_INTEGER;
    }
    // "017" is read as octal, giving 1*8+7 = 15. A lone "0" or "08" is not caught here and falls
    // through to the decimal path.
    if (first == '0' && IsDigit(cur_) && cur_ <= '7') {
        unsigned v = 0;
        while (IsDigit(cur_)) {
            if (cur_ > '7') Error("invalid octal number");
            v = v * 8 + (unsigned)(cur_ - '0');
            Next();
        }
        (void)kind;
        nvalue = (SQInteger)v;
        return TK_INTEGER;
    }
    text.push_back(first);
    while (IsDigit(cur_) || cur_ == '.' || cur_ == 'e' || cur_ == 'E') {
        if (cur_ == '.') kind = Float;
        // The exponent marker and an optional sign are copied together, and at least one digit
        // must follow. The continue sends that digit through the normal loop body.
        if (cur_ == 'e' || cur_ == 'E') {
            kind = Float;
            text.push_back(cur_);
            Next();
            if (cur_ == '+' || cur_ == '-') {
                text.push_back(cur_);
                Next();
            }
            if (!IsDigit(cur_)) Error("exponent expected");
            continue;
        }
        text.push_back(cur_);
        Next();
    }
    if (kind == Float) {
        // The collected text, for example "1.5e-3", is handed to strtod whole.
        fvalue = (SQFloat)strtod(text.c_str(), nullptr);
        return TK_FLOAT;
    }
    unsigned v = 0;
    // The text holds only digits here, because any '.' or 'e' would have made the kind Float.
    for (char c : text) v = v * 10 + (unsigned)(c - '0');
    nvalue = (SQInteger)v;
    return TK_INTEGER;
}
