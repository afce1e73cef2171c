// Regular expressions with the reference's matching rules: a node graph
// matched without backtracking into quantifiers, alternatives committed
// once they match, word boundaries defined by white space.
#include "sqstd_rex.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A literal-character node uses its byte value as its type. That is why every special type starts
// at 256, above any byte.
enum NodeType {
    // values 0..255 are literal characters
    kGreedy = 256,
    kOr,
    kExpr,
    kNoCapExpr,
    kDot,
    kClass,
    kCharClass,
    kNotClass,
    kRange,
    kEol,
    kBol,
    kWordBoundary,
    kBalanced,
};

// The largest repetition count, also used as "no upper limit". A greedy node packs its minimum and
// maximum into 16 bits each.
constexpr SQInteger kUnbounded = 0xFFFF;

// Nodes live in a vector and link to each other by index, with -1 meaning none. next is the
// following node of the sequence. left and right depend on the type: the body and the packed
// counts for kGreedy, the two branches for kOr, the body and capture number for kExpr, the bounds
// for kRange, the open and close characters for kBalanced.
struct Node {
    SQInteger type;
    SQInteger left = -1;
    SQInteger right = -1;
    SQInteger next = -1;
};

// Thrown by Fail to unwind the recursive parser, and caught only in sqstd_rex_compile.
struct CompileError {
    const char* message;
};

bool IsSpace(int c) { return isspace((unsigned char)c) != 0; }

}  // namespace

// Holds both the parsed pattern and the state of one match. first is the root capturing group.
// nsubexpr counts the capturing groups, and matches holds one slot for each. currsubexp is the
// number of the next group to be recorded during a match. bol and eol bound the subject.
struct SQRex {
    std::vector<Node> nodes;
    SQInteger first = -1;
    SQInteger nsubexpr = 0;
    std::vector<SQRexMatch> matches;
    SQInteger currsubexp = 0;
    const char* bol = nullptr;
    const char* eol = nullptr;
    const char* p = nullptr;  // parse position

    // A kExpr node takes the next capture number, so groups are numbered by their opening
    // parenthesis, with 0 for the root that NewNode creates first.
    SQInteger NewNode(SQInteger type) {
        Node n;
        n.type = type;
        if (type == kExpr) n.right = nsubexpr++;
        nodes.push_back(n);
        return (SQInteger)nodes.size() - 1;
    }
    [[noreturn]] void Fail(const char* message) { throw CompileError{message}; }
    // Used for ')', ']', ':' and '}', and reports "expected paren" in every case.
    void Expect(char c) {
        if (*p != c) Fail("expected paren");
        p++;
    }

    // ------------------------------------------------------------ parsing

    // A backslash must escape something: at the end of the pattern it
    // would escape the terminator.
    void SkipBackslash() {
        p++;
        if (*p == '\0') Fail("letter expected");
    }

    // Reads the upper bound of a range. The escapes v, n, t, r and f give control characters, and
    // any other escaped character stands for itself, so "\]" gives ']'. An unescaped character
    // must be printable.
    char EscapedChar() {
        if (*p == '\\') {
            SkipBackslash();
            switch (*p++) {
            case 'v': return '\v';
            case 'n': return '\n';
            case 't': return '\t';
            case 'r': return '\r';
            case 'f': return '\f';
            default: return p[-1];
            }
        }
        if (!isprint((unsigned char)*p)) Fail("letter expected");
        return *p++;
    }

    // Reads one atom. Inside a class, "\b" falls through to a literal 'b'. Outside a class it
    // becomes a word-boundary node. Class letters are stored in left of a kCharClass node.
    SQInteger CharNode(bool inclass) {
        if (*p == '\\') {
            SkipBackslash();
            char c = *p;
            switch (c) {
            case 'n': p++; return NewNode('\n');
            case 't': p++; return NewNode('\t');
            case 'r': p++; return NewNode('\r');
            case 'f': p++; return NewNode('\f');
            case 'v': p++; return NewNode('\v');
            case 'a': case 'A': case 'w': case 'W': case 's': case 'S': case 'd': case 'D':
            case 'x': case 'X': case 'c': case 'C': case 'p': case 'P': case 'l': case 'u': {
                p++;
                SQInteger n = NewNode(kCharClass);
                nodes[n].left = c;
                return n;
            }
            // "\m()" matches one parenthesised run with its nesting, for example the whole of
            // "(a(b))".
            case 'm': {
                p++;
                char open = *p;
                if (open) p++;
                char close = *p;
                if (close) p++;
                if (!open || !close) Fail("balanced chars expected");
                if (open == close) Fail("open/close char can't be the same");
                SQInteger n = NewNode(kBalanced);
                nodes[n].left = open;
                nodes[n].right = close;
                return n;
            }
            case 'b':
            case 'B':
                if (!inclass) {
                    p++;
                    SQInteger n = NewNode(kWordBoundary);
                    nodes[n].left = c;
                    return n;
                }
                [[fallthrough]];
            default: p++; return NewNode((unsigned char)c);
            }
        }
        if (!isprint((unsigned char)*p)) Fail("letter expected");
        return NewNode((unsigned char)*p++);
    }

    // Members are chained through next, starting at the class node. At the end the chain head
    // moves to left, which frees the class node's next for the sequence. Each member is held back
    // one step in `first`, so a following '-' can turn it into a range start. In "[a-c]" the 'a'
    // node is replaced by a range a..c.
    SQInteger Class() {
        SQInteger ret;
        if (*p == '^') {
            ret = NewNode(kNotClass);
            p++;
        } else {
            ret = NewNode(kClass);
        }
        if (*p == ']') Fail("empty class");
        SQInteger chain = ret;
        SQInteger first = -1;
        // eol is null while compiling, so the loop ends only at ']'. A missing ']' runs into the
        // terminator, and CharNode rejects it.
        while (*p != ']' && p != eol) {
            if (*p == '-' && first != -1) {
                p++;
                if (nodes[first].type == kCharClass) Fail("invalid range");
                // The lower bound is the literal node's type, which is its byte. A descending
                // range such as "z-a" is refused.
                if (nodes[first].type > (unsigned char)*p) Fail("invalid range");
                SQInteger r = NewNode(kRange);
                nodes[r].left = nodes[first].type;
                nodes[r].right = (unsigned char)EscapedChar();
                nodes[chain].next = r;
                chain = r;
                first = -1;
            } else {
                if (first != -1) {
                    nodes[chain].next = first;
                    chain = first;
                }
                first = CharNode(true);
            }
        }
        if (first != -1) nodes[chain].next = first;
        nodes[ret].left = nodes[ret].next;
        nodes[ret].next = -1;
        return ret;
    }

    // Fails once the value goes past kUnbounded. A maximum of 65535 therefore means no limit, and
    // "{3,65535}" acts like "{3,}".
    SQInteger ParseNumber() {
        SQInteger n = 0;
        while (isdigit((unsigned char)*p)) {
            n = n * 10 + (*p++ - '0');
            if (n > kUnbounded) Fail("number too big");
        }
        return n;
    }

    // Parses one atom and its optional quantifier, then recursively parses the rest of the
    // sequence and links it through next.
    SQInteger Element() {
        SQInteger ret;
        switch (*p) {
        case '(': {
            p++;
            SQInteger expr;
            if (*p == '?') {
                p++;
                Expect(':');
                expr = NewNode(kNoCapExpr);
            } else {
                expr = NewNode(kExpr);
            }
            SQInteger inner = List();
            nodes[expr].left = inner;
            ret = expr;
            Expect(')');
            break;
        }
        case '[':
            p++;
            ret = Class();
            Expect(']');
            break;
        case '$':
            p++;
            ret = NewNode(kEol);
            break;
        case '.':
            p++;
            ret = NewNode(kDot);
            break;
        default: ret = CharNode(false); break;
        }
        // A quantifier wraps the atom in a kGreedy node. For example "{2,5}" stores (2<<16)|5,
        // which is 131077, in right.
        SQInteger lo = 0, hi = 0;
        bool quantified = true;
        switch (*p) {
        case '*': lo = 0; hi = kUnbounded; p++; break;
        case '+': lo = 1; hi = kUnbounded; p++; break;
        case '?': lo = 0; hi = 1; p++; break;
        case '{':
            p++;
            if (!isdigit((unsigned char)*p)) Fail("number expected");
            lo = ParseNumber();
            switch (*p) {
            case '}':
                hi = lo;
                p++;
                break;
            case ',':
                p++;
                hi = kUnbounded;
                if (isdigit((unsigned char)*p)) hi = ParseNumber();
                Expect('}');
                break;
            default: Fail(", or } expected");
            }
            break;
        default: quantified = false;
        }
        if (quantified) {
            SQInteger g = NewNode(kGreedy);
            nodes[g].left = ret;
            nodes[g].right = (lo << 16) | hi;
            ret = g;
        }
        // The sequence stops at '|', ')', the end of the pattern, '*' or '+'. In "a**" the second
        // '*' is left over, and compile reports "unexpected character".
        if (*p != '|' && *p != ')' && *p != '*' && *p != '+' && *p != '\0') {
            SQInteger next = Element();
            nodes[ret].next = next;
        }
        return ret;
    }

    // '^' is recognised only at the start of a list. Alternatives nest to the right, so "a|b|c"
    // becomes Or(a, Or(b, c)).
    SQInteger List() {
        SQInteger ret = -1;
        if (*p == '^') {
            p++;
            ret = NewNode(kBol);
        }
        SQInteger e = Element();
        if (ret != -1)
            nodes[ret].next = e;
        else
            ret = e;
        if (*p == '|') {
            p++;
            SQInteger alt = NewNode(kOr);
            nodes[alt].left = ret;
            SQInteger right = List();
            nodes[alt].right = right;
            ret = alt;
        }
        return ret;
    }

    // ------------------------------------------------------------ matching

    static bool MatchCharClass(SQInteger cls, char ch) {
        // Each lower-case letter tests a class and its upper-case form negates it. 'l' and 'u'
        // have no negated form, and an unknown letter never matches.
        int c = (unsigned char)ch;
        switch (cls) {
        case 'a': return isalpha(c) != 0;
        case 'A': return !isalpha(c);
        case 'w': return isalnum(c) || c == '_';
        case 'W': return !isalnum(c) && c != '_';
        case 's': return isspace(c) != 0;
        case 'S': return !isspace(c);
        case 'd': return isdigit(c) != 0;
        case 'D': return !isdigit(c);
        case 'x': return isxdigit(c) != 0;
        case 'X': return !isxdigit(c);
        case 'c': return iscntrl(c) != 0;
        case 'C': return !iscntrl(c);
        case 'p': return ispunct(c) != 0;
        case 'P': return !ispunct(c);
        case 'l': return islower(c) != 0;
        case 'u': return isupper(c) != 0;
        }
        return false;
    }

    // Walks the member chain. Literal members are compared through their type, which is their
    // byte.
    bool MatchClass(SQInteger n, char c) const {
        for (; n != -1; n = nodes[n].next) {
            const Node& node = nodes[n];
            switch (node.type) {
            case kRange:
                if ((unsigned char)c >= node.left && (unsigned char)c <= node.right) return true;
                break;
            case kCharClass:
                if (MatchCharClass(node.left, c)) return true;
                break;
            default:
                if ((unsigned char)c == node.type) return true;
            }
        }
        return false;
    }

    // The minimum is kept in the upper 16 bits of right.
    static SQInteger MinCount(const Node& greedy) { return (greedy.right >> 16) & 0xFFFF; }

    // A repetition ahead that may repeat zero times would always be found,
    // so it never stops the repetition before it; any other node does.
    static bool StopsRepetition(const Node& n) { return !(n.type == kGreedy && MinCount(n) == 0); }

    // Whether the subject byte at `at` is white space; outside the subject
    // there is none.
    bool SpaceAt(const char* at) const { return at >= bol && at < eol && IsSpace(*at); }

    // Runs a sequence starting at `n`; each element is followed by the
    // next one of the sequence or, at its end, by `after`.
    const char* MatchSequence(const Node* n, const char* s, const Node* after) {
        for (;;) {
            const Node* sub = n->next != -1 ? &nodes[n->next] : after;
            s = MatchNode(n, s, sub);
            if (!s) return nullptr;
            if (n->next == -1) return s;
            n = &nodes[n->next];
        }
    }

    // Returns the position after `node`, or null. `next` is the node that follows in the enclosing
    // sequence. It serves only as a lookahead for repetitions and is not itself matched here.
    const char* MatchNode(const Node* node, const char* s, const Node* next) {
        switch (node->type) {
        // Repeats the body, but stops as soon as the following node matches after at least lo
        // iterations, and never gives iterations back. Example: "a*a" on "aaa" takes one 'a'
        // before stopping, so the whole match covers "aa".
        case kGreedy: {
            const Node* stop = node->next != -1 ? &nodes[node->next] : next;
            SQInteger lo = MinCount(*node), hi = node->right & 0xFFFF;
            bool bounded = hi != kUnbounded;
            SQInteger count = 0;
            while (!bounded || count < hi) {
                const char* r = MatchNode(&nodes[node->left], s, stop);
                if (!r) break;
                count++;
                if (r == s) {
                    // every further iteration would match the same empty
                    // text: it stands for as many as the minimum asks
                    count = std::max(count, lo);
                    break;
                }
                s = r;
                if (stop && StopsRepetition(*stop)) {
                    // The stop node is tried with its own successor as lookahead or, when it has
                    // none, the successor of `next`.
                    const Node* stopnext = nullptr;
                    if (stop->next != -1)
                        stopnext = &nodes[stop->next];
                    else if (next && next->next != -1)
                        stopnext = &nodes[next->next];
                    if (MatchNode(stop, s, stopnext) && count >= lo) break;
                }
                // at the end only an empty iteration is left: it still
                // counts toward the minimum
                if (s >= eol && count >= lo) break;
            }
            // Fewer than lo iterations is a failure.
            return count >= lo ? s : nullptr;
        }
        // The left branch is tried first, and once it matches the choice is final. Example:
        // "(a|ab)c" on "abc" takes 'a', then fails on 'b' against 'c', and never retries 'ab'.
        case kOr: {
            const char* r = MatchSequence(&nodes[node->left], s, next);
            if (r) return r;
            return MatchSequence(&nodes[node->right], s, next);
        }
        // A group is recorded only when its number equals currsubexp, which advances as groups are
        // entered. When the body fails, the group's capture is cleared.
        case kExpr:
        case kNoCapExpr: {
            SQInteger capture = -1;
            if (node->type == kExpr && node->right == currsubexp) {
                capture = currsubexp;
                matches[capture].begin = s;
                currsubexp++;
            }
            SQInteger saved = currsubexp;
            const char* r = MatchSequence(&nodes[node->left], s, next);
            if (!r) {
                if (capture != -1) {
                    matches[capture].begin = nullptr;
                    matches[capture].len = 0;
                }
                return nullptr;
            }
            currsubexp = saved;
            if (capture != -1) matches[capture].len = (SQInteger)(r - matches[capture].begin);
            return r;
        }
        // Boundaries depend on white space, not on word characters. The start and end of the
        // subject count when the adjacent byte is not a space. "\B" matches exactly where "\b"
        // does not.
        case kWordBoundary: {
            bool boundary = (s == bol && !SpaceAt(s)) || (s == eol && !SpaceAt(s - 1)) ||
                            SpaceAt(s) != SpaceAt(s + 1);
            return (node->left == 'b') == boundary ? s : nullptr;
        }
        // The anchors compare only with the subject's bounds, so there is no per-line matching.
        case kBol: return s == bol ? s : nullptr;
        case kEol: return s == eol ? s : nullptr;
        // Matches any byte, newline included.
        case kDot:
            if (s == eol) return nullptr;
            return s + 1;
        case kClass:
        case kNotClass:
            if (s == eol) return nullptr;
            if (MatchClass(node->left, *s) == (node->type == kClass)) return s + 1;
            return nullptr;
        case kCharClass:
            if (s == eol) return nullptr;
            return MatchCharClass(node->left, *s) ? s + 1 : nullptr;
        // Starts on the open character and counts nesting, returning the position after the close
        // that brings the depth to 0. Example: "\m()" on "(a(b))x" stops before 'x'. Reaching the
        // end first fails.
        case kBalanced: {
            if (s == eol || *s != (char)node->left) return nullptr;
            SQInteger depth = 1;
            while (++s < eol) {
                if (*s == (char)node->right) {
                    if (--depth == 0) return s + 1;
                } else if (*s == (char)node->left) {
                    depth++;
                }
            }
            return nullptr;
        }
        // A literal node matches the single byte equal to its type.
        default:
            if (s == eol || (unsigned char)*s != node->type) return nullptr;
            return s + 1;
        }
    }

    // Clears every capture, so results from an earlier subject do not survive.
    void ResetMatches() {
        for (auto& m : matches) {
            m.begin = nullptr;
            m.len = 0;
        }
    }
};

// The root node is capture 0 around the whole pattern. matches is sized only after parsing, once
// the group count is known. On error the static message goes to *error, the object is deleted, and
// null is returned.
SQRex* sqstd_rex_compile(const SQChar* pattern, const SQChar** error) {
    SQRex* exp = new SQRex();
    exp->p = pattern;
    // no end position while compiling: a class runs into the terminating
    // NUL and reports it as a missing letter, as the reference does
    exp->eol = nullptr;
    try {
        exp->first = exp->NewNode(kExpr);
        SQInteger res = exp->List();
        exp->nodes[exp->first].left = res;
        // The parser stops at an unmatched ')' or similar, so any text left over fails the
        // compile.
        if (*exp->p != '\0') exp->Fail("unexpected character");
    } catch (const CompileError& e) {
        if (error) *error = e.message;
        delete exp;
        return nullptr;
    }
    exp->matches.assign(exp->nsubexpr, SQRexMatch{nullptr, 0});
    return exp;
}

void sqstd_rex_free(SQRex* exp) { delete exp; }

// Anchored at both ends: the result is true only when the root match ends exactly at `end`. A
// repetition that stopped early and so leaves the end unreached counts as a failure.
bool sqstd::RexMatchRange(SQRex* exp, const SQChar* begin, const SQChar* end) {
    exp->ResetMatches();
    exp->bol = begin;
    exp->eol = end;
    exp->currsubexp = 0;
    const char* r = exp->MatchNode(&exp->nodes[exp->first], begin, nullptr);
    return r && r == end;
}

SQBool sqstd_rex_match(SQRex* exp, const SQChar* text) {
    return sqstd::RexMatchRange(exp, text, text + strlen(text)) ? SQTrue : SQFalse;
}

// Tries each start position from text_begin and takes the first one where the root matches. The
// end of the range comes from the same non-backtracking rules. An empty range returns false at
// once.
SQBool sqstd_rex_searchrange(SQRex* exp, const SQChar* text_begin, const SQChar* text_end,
                             const SQChar** out_begin, const SQChar** out_end) {
    if (text_begin >= text_end) return SQFalse;
    exp->ResetMatches();
    exp->bol = text_begin;
    exp->eol = text_end;
    const char* cur = nullptr;
    const char* start = text_begin;
    do {
        exp->currsubexp = 0;
        cur = exp->MatchNode(&exp->nodes[exp->first], start, nullptr);
        if (cur) break;
        // start never reaches text_end, so the empty position after the last byte is never tried.
        start++;
    } while (start != text_end);
    if (!cur) return SQFalse;
    if (out_begin) *out_begin = start;
    if (out_end) *out_end = cur;
    return SQTrue;
}

SQBool sqstd_rex_search(SQRex* exp, const SQChar* text, const SQChar** out_begin, const SQChar** out_end) {
    return sqstd_rex_searchrange(exp, text, text + strlen(text), out_begin, out_end);
}

SQInteger sqstd_rex_getsubexpcount(SQRex* exp) { return exp->nsubexpr; }

// Capture 0 is the whole match. A group that took no part in the match has begin null and len 0.
SQBool sqstd_rex_getsubexp(SQRex* exp, SQInteger n, SQRexMatch* subexp) {
    if (n < 0 || n >= exp->nsubexpr) return SQFalse;
    *subexp = exp->matches[n];
    return SQTrue;
}
