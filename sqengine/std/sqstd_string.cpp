// The string library: format, strip, split, escape, affix tests and the
// regexp class.
#include "sqstdstring.h"

#include "sqstd_rex.h"
#include "sqstd_util.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

using namespace sqstd;

namespace {

// These are limits on the text of one directive after '%': the total length, and the digits
// allowed in width and in precision. They keep the integer conversions within the 512-byte buffer.
constexpr int kMaxFormatLen = 20;
constexpr int kMaxWidthDigits = 2;

bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }

// Validates the format directive starting after '%' at `start`; returns the
// index of the conversion letter, or -1 with an error raised.
SQInteger ValidateDirective(HSQUIRRELVM v, const char* src, SQInteger start, SQInteger len) {
    // For "%-05.2f", scanning starts at '-'. It skips the flags '-' and '0', one width digit '5',
    // then '.' and one precision digit '2', and returns the index of 'f'. A width of "123" fails
    // on its third digit.
    SQInteger n = start;
    while (n < len && IsFlag(src[n])) n++;
    int digits = 0;
    while (n < len && isdigit((unsigned char)src[n])) {
        n++;
        if (++digits > kMaxWidthDigits) return sq_throwerror(v, "width format too long");
    }
    if (n < len && src[n] == '.') {
        n++;
        digits = 0;
        while (n < len && isdigit((unsigned char)src[n])) {
            n++;
            if (++digits > kMaxWidthDigits) return sq_throwerror(v, "precision format too long");
        }
    }
    // Flags are not counted against the digit limits, so a long run of them is caught here.
    if (n - start > kMaxFormatLen) return sq_throwerror(v, "format too long");
    return n;
}

// This holds the most recent sqstd_format result. The pointer handed back points into it and stays
// valid only until the next call, which replaces it.
std::string g_formatted;

}  // namespace

SQRESULT sqstd_format(HSQUIRRELVM v, SQInteger nformatstringidx, SQInteger* outlen, SQChar** output) {
    const SQChar* format;
    if (SQ_FAILED(sq_getstring(v, nformatstringidx, &format))) return SQ_ERROR;
    SQInteger len = sq_getsize(v, nformatstringidx);
    // Arguments are consumed in order after the format string, one per directive. "%%" consumes
    // none.
    SQInteger nparam = nformatstringidx + 1;
    std::string out;
    SQInteger i = 0;
    while (i < len) {
        if (format[i] != '%') {
            out.push_back(format[i++]);
            continue;
        }
        if (i + 1 < len && format[i + 1] == '%') {
            out.push_back('%');
            i += 2;
            continue;
        }
        i++;
        // Arguments are checked before the directive is parsed, so a missing argument reports this
        // error even when the directive itself is malformed.
        if (nparam > sq_gettop(v)) return sq_throwerror(v, "not enough paramters for the given format string");
        SQInteger conv = ValidateDirective(v, format, i, len);
        if (conv < 0) return SQ_ERROR;
        // The directive is rebuilt from '%' through the precision. Each case appends its own
        // conversion letter.
        std::string directive = "%" + std::string(format + i, conv - i);
        // A format ending inside a directive, such as "abc%5", leaves conv at len. The letter is
        // then NUL, which falls to "invalid format".
        char letter = conv < len ? format[conv] : '\0';
        char buf[512];
        switch (letter) {
        case 's': {
            const SQChar* s;
            if (SQ_FAILED(sq_getstring(v, nparam, &s))) return sq_throwerror(v, "string expected for the specified format");
            SQInteger slen = sq_getsize(v, nparam);
            std::string piece(s, slen);
            directive += 's';
            // The first call only measures. The second writes n characters and passes n + 1 so
            // that snprintf's terminating NUL lands in the string's own terminator slot.
            int n = snprintf(nullptr, 0, directive.c_str(), piece.c_str());
            std::string r(n > 0 ? n : 0, '\0');
            if (n > 0) snprintf(&r[0], n + 1, directive.c_str(), piece.c_str());
            out += r;
            break;
        }
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X':
        case 'c': {
            // The value is passed as int because the rebuilt directive carries no length modifier.
            SQInteger value;
            if (SQ_FAILED(sq_getinteger(v, nparam, &value))) return sq_throwerror(v, "integer expected for the specified format");
            directive += letter;
            // the count, not the text's end: %c of 0 writes a NUL byte
            int n = snprintf(buf, sizeof buf, directive.c_str(), (int)value);
            out.append(buf, n > 0 ? n : 0);
            break;
        }
        case 'f':
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            SQFloat value;
            if (SQ_FAILED(sq_getfloat(v, nparam, &value))) return sq_throwerror(v, "float expected for the specified format");
            directive += letter;
            int n = snprintf(nullptr, 0, directive.c_str(), (double)value);
            std::string r(n > 0 ? n : 0, '\0');
            if (n > 0) snprintf(&r[0], n + 1, directive.c_str(), (double)value);
            out += r;
            break;
        }
        default: return sq_throwerror(v, "invalid format");
        }
        nparam++;
        i = conv + 1;
    }
    // Moving the text into g_formatted keeps *output valid after this function returns.
    g_formatted = std::move(out);
    *outlen = (SQInteger)g_formatted.size();
    *output = g_formatted.data();
    return SQ_OK;
}

namespace {

// The format string is argument 2 because argument 1 is `this`. The formatted text is pushed with
// its length, so embedded NUL bytes survive.
SQInteger string_format(HSQUIRRELVM v) {
    SQChar* out;
    SQInteger len;
    if (SQ_FAILED(sqstd_format(v, 2, &len, &out))) return SQ_ERROR;
    sq_pushstring(v, out, len);
    return 1;
}

bool Space(char c) { return isspace((unsigned char)c) != 0; }

// Bounds are trimmed only on the sides asked for. "  ab \n" strips to "ab", and a string of
// nothing but whitespace gives an empty string.
SQInteger Strip(HSQUIRRELVM v, bool left, bool right) {
    const SQChar* s = StringArg(v, 2);
    SQInteger len = sq_getsize(v, 2);
    SQInteger b = 0, e = len;
    if (left)
        while (b < e && Space(s[b])) b++;
    if (right)
        while (e > b && Space(s[e - 1])) e--;
    sq_pushstring(v, s + b, e - b);
    return 1;
}

SQInteger string_strip(HSQUIRRELVM v) { return Strip(v, true, true); }
SQInteger string_lstrip(HSQUIRRELVM v) { return Strip(v, true, false); }
SQInteger string_rstrip(HSQUIRRELVM v) { return Strip(v, false, true); }

// Any single character in the separator set splits the string. "a,,b," with "," gives "a", "" and
// "b": a separator at the end adds no empty piece, but one at the start adds an empty first piece.
// An empty subject gives an empty array.
SQInteger string_split(HSQUIRRELVM v) {
    const SQChar* s = StringArg(v, 2);
    SQInteger len = sq_getsize(v, 2);
    const SQChar* seps = StringArg(v, 3);
    SQInteger nseps = sq_getsize(v, 3);
    if (nseps == 0) return sq_throwerror(v, "empty separators string");
    sq_newarray(v, 0);
    SQInteger start = 0;
    for (SQInteger i = 0; i < len; i++) {
        if (memchr(seps, s[i], nseps)) {
            sq_pushstring(v, s + start, i - start);
            sq_arrayappend(v, -2);
            start = i + 1;
        }
    }
    if (start < len) {
        sq_pushstring(v, s + start, len - start);
        sq_arrayappend(v, -2);
    }
    return 1;
}

// Backslash, both quote characters and NUL get short escapes. Other non-printable bytes become \x
// plus hex digits. A newline gives "\x0a", while the byte 0xff, widened through signed char, gives
// "\xffffffff".
SQInteger string_escape(HSQUIRRELVM v) {
    const SQChar* s = StringArg(v, 2);
    SQInteger len = sq_getsize(v, 2);
    std::string out;
    char buf[16];
    for (SQInteger i = 0; i < len; i++) {
        char c = s[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\'': out += "\\'"; break;
        case '\0': out += "\\0"; break;
        default:
            if (isprint((unsigned char)c)) {
                out.push_back(c);
            } else {
                // the value is widened from a signed char, as the reference prints it
                snprintf(buf, sizeof buf, "\\x%02x", (unsigned)(int)(signed char)c);
                out += buf;
            }
        }
    }
    sq_pushstring(v, out.data(), (SQInteger)out.size());
    return 1;
}

SQInteger string_startswith(HSQUIRRELVM v) {
    SQInteger len = sq_getsize(v, 2), plen = sq_getsize(v, 3);
    // The length test comes first and short-circuits, so memcmp never reads past the subject. An
    // empty prefix always matches. endswith below compares the last slen bytes the same way.
    sq_pushbool(v, plen <= len && memcmp(StringArg(v, 2), StringArg(v, 3), plen) == 0);
    return 1;
}

SQInteger string_endswith(HSQUIRRELVM v) {
    SQInteger len = sq_getsize(v, 2), slen = sq_getsize(v, 3);
    sq_pushbool(v, slen <= len && memcmp(StringArg(v, 2) + len - slen, StringArg(v, 3), slen) == 0);
    return 1;
}

// ---------------------------------------------------------------- regexp

const char kRegexpTag[] = "std_regexp";

SQRex* SelfRex(HSQUIRRELVM v) {
    SQUserPointer p = nullptr;
    if (SQ_FAILED(sq_getinstanceup(v, 1, &p, (SQUserPointer)kRegexpTag))) return nullptr;
    // For a null pointer, an error is raised and null is returned, so each caller returns
    // SQ_ERROR.
    if (!p) sq_throwerror(v, "invalid regexp");
    return (SQRex*)p;
}

SQInteger ReleaseRex(SQUserPointer p, SQInteger) {
    sqstd_rex_free((SQRex*)p);
    return 1;
}

// On failure, the compiler's message becomes the script error. On success, the instance owns the
// compiled expression, and ReleaseRex frees it when the instance is released.
SQInteger regexp_constructor(HSQUIRRELVM v) {
    const SQChar* error = nullptr;
    SQRex* rex = sqstd_rex_compile(StringArg(v, 2), &error);
    if (!rex) return sq_throwerror(v, error);
    sq_setinstanceup(v, 1, rex);
    sq_setreleasehook(v, 1, ReleaseRex);
    return 0;
}

SQInteger regexp_match(HSQUIRRELVM v) {
    SQRex* self = SelfRex(v);
    if (!self) return SQ_ERROR;
    const SQChar* s = StringArg(v, 2);
    // The end is passed explicitly, so NUL bytes inside the subject take part in the match.
    sq_pushbool(v, sqstd::RexMatchRange(self, s, s + sq_getsize(v, 2)));
    return 1;
}

// This pushes a table {begin, end} of offsets into the subject and leaves it on the stack.
void PushRange(HSQUIRRELVM v, SQInteger begin, SQInteger end) {
    sq_newtable(v);
    sq_pushstring(v, "begin", -1);
    sq_pushinteger(v, begin);
    sq_newslot(v, -3, SQFalse);
    sq_pushstring(v, "end", -1);
    sq_pushinteger(v, end);
    sq_newslot(v, -3, SQFalse);
}

// Runs a search from the optional start argument; false when nothing matched.
bool Search(HSQUIRRELVM v, SQRex* self, const char** begin, const char** end) {
    const SQChar* s = StringArg(v, 2);
    SQInteger len = sq_getsize(v, 2);
    SQInteger start = 0;
    if (sq_gettop(v) > 2) sq_getinteger(v, 3, &start);
    // A start outside [0, len] counts as no match, not as an error.
    if (start < 0 || start > len) return false;
    // The returned pointers are into the whole subject, so offsets computed from `s` are absolute
    // even when the search starts later.
    return sqstd_rex_searchrange(self, s + start, s + len, begin, end) != 0;
}

SQInteger regexp_search(HSQUIRRELVM v) {
    SQRex* self = SelfRex(v);
    if (!self) return SQ_ERROR;
    const char *begin, *end;
    // When nothing matches, nothing is pushed and the script gets null.
    if (!Search(v, self, &begin, &end)) return 0;
    const SQChar* s = StringArg(v, 2);
    PushRange(v, (SQInteger)(begin - s), (SQInteger)(end - s));
    return 1;
}

SQInteger regexp_capture(HSQUIRRELVM v) {
    SQRex* self = SelfRex(v);
    if (!self) return SQ_ERROR;
    const char *begin, *end;
    if (!Search(v, self, &begin, &end)) return 0;
    const SQChar* s = StringArg(v, 2);
    SQInteger n = sqstd_rex_getsubexpcount(self);
    sq_newarray(v, 0);
    // The array has one range per subexpression.
    for (SQInteger i = 0; i < n; i++) {
        SQRexMatch m;
        sqstd_rex_getsubexp(self, i, &m);
        // A group without a begin pointer is reported as {begin = 0, end = 0}.
        if (m.begin)
            PushRange(v, (SQInteger)(m.begin - s), (SQInteger)(m.begin - s) + m.len);
        else
            PushRange(v, 0, 0);
        sq_arrayappend(v, -2);
    }
    return 1;
}

SQInteger regexp_subexpcount(HSQUIRRELVM v) {
    SQRex* self = SelfRex(v);
    if (!self) return SQ_ERROR;
    sq_pushinteger(v, sqstd_rex_getsubexpcount(self));
    return 1;
}

// This makes typeof report "regexp" for instances.
SQInteger regexp_typeof(HSQUIRRELVM v) {
    sq_pushstring(v, "regexp", -1);
    return 1;
}

const SQRegFunction kRegexpMethods[] = {
    {"constructor", regexp_constructor, 2, ".s"}, {"search", regexp_search, -2, "xsn"},
    {"match", regexp_match, 2, "xs"},             {"capture", regexp_capture, -2, "xsn"},
    {"subexpcount", regexp_subexpcount, 1, "x"},  {"_typeof", regexp_typeof, 1, "x"},
    {nullptr, nullptr, 0, nullptr}};

const SQRegFunction kStringFuncs[] = {
    {"format", string_format, -2, ".s"},        {"strip", string_strip, 2, ".s"},
    {"lstrip", string_lstrip, 2, ".s"},         {"rstrip", string_rstrip, 2, ".s"},
    {"split", string_split, 3, ".ss"},          {"escape", string_escape, 2, ".s"},
    {"startswith", string_startswith, 3, ".ss"}, {"endswith", string_endswith, 3, ".ss"},
    {nullptr, nullptr, 0, nullptr}};

}  // namespace

// It expects the target table at -1. The "regexp" key and the class are pushed above it, so the
// newslot at -3 stores the class in that table, and then the string functions are added to the
// same table.
SQRESULT sqstd_register_stringlib(HSQUIRRELVM v) {
    sq_pushstring(v, "regexp", -1);
    sq_newclass(v, SQFalse);
    sq_settypetag(v, -1, (SQUserPointer)kRegexpTag);
    RegisterFunctions(v, kRegexpMethods);
    sq_newslot(v, -3, SQFalse);
    RegisterFunctions(v, kStringFuncs);
    return 1;
}
