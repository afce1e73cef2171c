// Tokenizer for Squirrel source read one byte at a time.
#pragma once
#include "sq_state.h"

#include <string>

// Values start at 258, past every value a char can take, so no keyword or multi-character operator
// token can equal the code of a single byte.
enum SQToken {
    TK_IDENTIFIER = 258,
    TK_STRING_LITERAL,
    TK_INTEGER,
    TK_FLOAT,
    TK_BASE,
    TK_DELETE,
    TK_EQ,
    TK_NE,
    TK_LE,
    TK_GE,
    TK_SWITCH,
    TK_ARROW,
    TK_AND,
    TK_OR,
    TK_IF,
    TK_ELSE,
    TK_WHILE,
    TK_BREAK,
    TK_FOR,
    TK_DO,
    TK_NULL,
    TK_FOREACH,
    TK_IN,
    TK_NEWSLOT,
    TK_LOCAL,
    TK_CLONE,
    TK_FUNCTION,
    TK_RETURN,
    TK_TYPEOF,
    TK_PLUSEQ,
    TK_MINUSEQ,
    TK_CONTINUE,
    TK_YIELD,
    TK_TRY,
    TK_CATCH,
    TK_THROW,
    TK_SHIFTL,
    TK_SHIFTR,
    TK_RESUME,
    TK_DOUBLE_COLON,
    TK_CASE,
    TK_DEFAULT,
    TK_THIS,
    TK_PLUSPLUS,
    TK_MINUSMINUS,
    TK_3WAYSCMP,
    TK_USHIFTR,
    TK_CLASS,
    TK_EXTENDS,
    TK_CONSTRUCTOR,
    TK_INSTANCEOF,
    TK_VARPARAMS,
    TK___LINE__,
    TK___FILE__,
    TK_TRUE,
    TK_FALSE,
    TK_MULEQ,
    TK_DIVEQ,
    TK_MODEQ,
    TK_ATTR_OPEN,
    TK_ATTR_CLOSE,
    TK_STATIC,
    TK_ENUM,
    TK_CONST
};

// Thrown (as a C++ exception) out of the lexer and compiler on the first
// syntax error; the compiler entry point turns it into the VM's last error.
struct SQCompileError {
    std::string message;
};

// Pulls source bytes through the reader callback rd_, passing it up_ each time, and keeps one byte
// of lookahead in cur_.
class SQLexer {
public:
    SQLexer(SQLEXREADFUNC rd, SQUserPointer up);
    SQInteger Lex();
    // Declared noreturn, so it must leave by throwing or terminating and callers need no code
    // after it.
    [[noreturn]] void Error(const std::string& message);
    static const char* TokenText(SQInteger tok);

    // Token() moves curtoken here before storing a new one, so this stays -1 until the second
    // token is returned.
    SQInteger prevtoken = -1;
    SQInteger curtoken = -1;
    SQInteger currentline = 1;
    SQInteger lasttokenline = 1;
    SQInteger currentcolumn = 0;
    std::string svalue;
    SQInteger nvalue = 0;
    SQFloat fvalue = 0;

private:
    // A reader result of 0 means end of input, so a zero byte inside the source also ends it: cur_
    // becomes 0 and eof_ is set. The column advances on every call, end of input included.
    void Next() {
        SQInteger t = rd_(up_);
        if (t != 0) {
            cur_ = (char)t;
            eof_ = false;
        } else {
            cur_ = 0;
            eof_ = true;
        }
        currentcolumn++;
    }
    // Shifts the old current token into prevtoken and returns t, so a lexing routine can end with
    // return Token(...).
    SQInteger Token(SQInteger t) {
        prevtoken = curtoken;
        curtoken = t;
        return t;
    }
    SQInteger ReadString(char delim, bool verbatim);
    SQInteger ReadNumber();
    SQInteger ReadId();
    void BlockComment();
    void LineComment();
    unsigned ReadHexDigits(int maxdigits);

    SQLEXREADFUNC rd_;
    SQUserPointer up_;
    char cur_ = 0;
    bool eof_ = false;
};
