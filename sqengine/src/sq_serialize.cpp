// Bytecode files: this engine's own format (not the reference's). A loaded
// function is checked instruction by instruction, so a damaged or hostile
// file is refused instead of running with out-of-range operands.
#include "sq_opcodes.h"
#include "sq_vm.h"

#include <cstring>

namespace {

constexpr char kMagic[4] = {'S', 'Q', 'E', '2'};
constexpr SQInteger kMaxCount = 1 << 24;

enum ValueTag : uint8_t { kNull, kInt, kFloat, kBool, kString };

// Serializes one function prototype and its nested prototypes through the host write callback.
// Every write goes through Bytes, so a short write anywhere raises "io error" and the false result
// travels back up.
class Writer {
public:
    Writer(SQVM* v, SQWRITEFUNC w, SQUserPointer up) : v_(v), w_(w), up_(up) {}
    bool Bytes(const void* p, SQInteger n) {
        if (n == 0) return true;
        // The callback must report exactly n bytes written. Any other count, including a partial
        // write, is treated as failure.
        if (w_(up_, (SQUserPointer)p, n) != n) return v_->Raise("io error");
        return true;
    }
    // Writes the low 32 bits little-endian, the order Reader::Int expects. For example, 0x1234
    // becomes the bytes 34 12 00 00.
    bool Int(SQInteger i) {
        unsigned char b[4] = {(unsigned char)i, (unsigned char)(i >> 8), (unsigned char)(i >> 16),
                              (unsigned char)(i >> 24)};
        return Bytes(b, 4);
    }
    bool Byte(uint8_t b) { return Bytes(&b, 1); }
    // Each value is a one-byte tag followed by its payload. Only null, integer, float, bool and
    // string can be stored, and any other type raises an error.
    bool Val(const Value& o) {
        switch (o._type) {
        case OT_NULL: return Byte(kNull);
        case OT_INTEGER: return Byte(kInt) && Int(o.Int());
        case OT_FLOAT: {
            SQInteger bits;
            SQFloat f = o.Float();
            // The float is stored as its 4 raw bytes, so the value round-trips bit for bit through
            // Reader::Val.
            memcpy(&bits, &f, 4);
            return Byte(kFloat) && Int(bits);
        }
        case OT_BOOL: return Byte(kBool) && Byte(o.Int() ? 1 : 0);
        // A string is its length followed by that many bytes with no terminator. This lets strings
        // with embedded zero bytes round-trip.
        case OT_STRING: return Byte(kString) && Int(o.Str()->len) && Bytes(o.Str()->data, o.Str()->len);
        default: return v_->Raise("cannot serialize a %s", sqe::TypeName(o));
        }
    }
    // The field order here must match Reader::Proto exactly. Every prototype starts with the
    // magic, including each nested one written by the recursion at the end.
    bool Proto(const SQFunctionProto* p) {
        // The flags word packs varparams as bit 0 and generator as bit 1. For example, a variadic
        // generator is written as 3.
        if (!Bytes(kMagic, 4) || !Val(p->sourcename) || !Val(p->name) || !Int(p->stacksize) || !Int(p->firstline) ||
            !Int(p->ndefaultparams) || !Int((p->varparams ? 1 : 0) | (p->generator ? 2 : 0)))
            return false;
        if (!Int((SQInteger)p->parameters.size())) return false;
        for (auto& n : p->parameters)
            if (!Val(n)) return false;
        if (!Int((SQInteger)p->literals.size())) return false;
        for (auto& l : p->literals)
            if (!Val(l)) return false;
        if (!Int((SQInteger)p->outervalues.size())) return false;
        for (auto& o : p->outervalues)
            if (!Val(o.name) || !Int(o.src) || !Byte(o.fromlocal ? 1 : 0)) return false;
        if (!Int((SQInteger)p->localvars.size())) return false;
        for (auto& l : p->localvars)
            if (!Val(l.name) || !Int(l.startop) || !Int(l.endop) || !Int(l.pos)) return false;
        if (!Int((SQInteger)p->lineinfos.size())) return false;
        for (auto& l : p->lineinfos)
            if (!Int(l.line) || !Int(l.op)) return false;
        if (!Int((SQInteger)p->code.size())) return false;
        for (auto& i : p->code)
            if (!Byte(i.op) || !Byte(i.a) || !Byte(i.b) || !Byte(i.c) || !Int(i.d)) return false;
        if (!Int((SQInteger)p->functions.size())) return false;
        for (auto& f : p->functions)
            if (!Proto(f.Proto())) return false;
        return true;
    }

private:
    SQVM* v_;
    SQWRITEFUNC w_;
    SQUserPointer up_;
};

// Rebuilds a prototype tree from the host read callback. Every error path raises on the VM and
// returns false, and each prototype is checked by Check only after its nested functions have been
// read and checked.
class Reader {
public:
    Reader(SQVM* v, SQREADFUNC r, SQUserPointer up) : v_(v), r_(r), up_(up) {}
    bool Bytes(void* p, SQInteger n) {
        if (n == 0) return true;
        if (r_(up_, p, n) != n) return v_->Raise("io error");
        return true;
    }
    bool Int(SQInteger& i) {
        unsigned char b[4];
        if (!Bytes(b, 4)) return false;
        // Little-endian, so the first byte is the lowest. For example, the bytes 34 12 00 00 give
        // 0x1234.
        i = (SQInteger)((unsigned)b[0] | ((unsigned)b[1] << 8) | ((unsigned)b[2] << 16) | ((unsigned)b[3] << 24));
        return true;
    }
    // Bounds every length read from the stream before it is used to size a vector or string. The
    // limit is 1 << 24 = 16777216: the bytes 00 00 00 01 are accepted, while 01 00 00 01 are
    // refused.
    bool Count(SQInteger& n) {
        if (!Int(n)) return false;
        if (n < 0 || n > kMaxCount) return v_->Raise("invalid stream");
        return true;
    }
    bool Byte(uint8_t& b) { return Bytes(&b, 1); }
    bool Val(Value& o) {
        uint8_t tag;
        if (!Byte(tag)) return false;
        switch (tag) {
        case kNull: o.SetNull(); return true;
        case kInt: {
            SQInteger i;
            if (!Int(i)) return false;
            o = Value(i);
            return true;
        }
        case kFloat: {
            SQInteger bits;
            if (!Int(bits)) return false;
            SQFloat f;
            memcpy(&f, &bits, 4);
            o = Value(f);
            return true;
        }
        case kBool: {
            uint8_t b;
            if (!Byte(b)) return false;
            o = Value::Bool(b != 0);
            return true;
        }
        case kString: {
            SQInteger len;
            if (!Count(len)) return false;
            // The buffer is sized from a count already bounded by Count. A corrupt length
            // therefore cannot request an arbitrarily large allocation.
            std::string s(len, '\0');
            if (!Bytes(s.data(), len)) return false;
            o = Value(v_->Str(s.data(), len));
            return true;
        }
        default: return v_->Raise("invalid stream");
        }
    }
    // Accepts only a string or null, so a name field can never hold a number or a bool. Callers
    // that need a real name additionally require OT_STRING.
    bool Name(Value& o) { return Val(o) && (o._type == OT_STRING || o._type == OT_NULL || v_->Raise("invalid stream")); }

    bool Proto(Value& out, SQInteger depth) {
        // Caps the nesting of function prototypes at 200 levels. This keeps the native recursion
        // of Proto bounded for any input.
        if (depth > 200) return v_->Raise("invalid stream");
        char magic[4];
        if (!Bytes(magic, 4)) return false;
        if (memcmp(magic, kMagic, 4) != 0) return v_->Raise("invalid stream");
        SQFunctionProto* p = new SQFunctionProto();
        // out owns the new prototype from the start. Each early return below leaves it held by out
        // instead of by a bare pointer.
        out = Value(p);
        SQInteger flags, n;
        if (!Name(p->sourcename) || !Name(p->name) || !Int(p->stacksize) || !Int(p->firstline) ||
            !Int(p->ndefaultparams) || !Int(flags))
            return false;
        p->varparams = (flags & 1) != 0;
        p->generator = (flags & 2) != 0;
        if (!Count(n)) return false;
        p->parameters.resize(n);
        p->nparams = n;
        // directnargs is the parameter count only for a plain function. Variadic functions and
        // generators get -1.
        p->directnargs = !p->varparams && !p->generator ? n : -1;
        for (auto& v : p->parameters)
            if (!Name(v) || v._type != OT_STRING) return v_->Raise("invalid stream");
        if (!Count(n)) return false;
        p->literals.resize(n);
        for (auto& l : p->literals)
            if (!Val(l)) return false;
        if (!Count(n)) return false;
        p->outervalues.resize(n);
        for (auto& o : p->outervalues) {
            uint8_t fromlocal;
            if (!Name(o.name) || o.name._type != OT_STRING || !Int(o.src) || !Byte(fromlocal)) return false;
            o.fromlocal = fromlocal != 0;
        }
        if (!Count(n)) return false;
        p->localvars.resize(n);
        for (auto& l : p->localvars)
            if (!Name(l.name) || l.name._type != OT_STRING || !Int(l.startop) || !Int(l.endop) || !Int(l.pos))
                return false;
        if (!Count(n)) return false;
        p->lineinfos.resize(n);
        for (auto& l : p->lineinfos)
            if (!Int(l.line) || !Int(l.op)) return false;
        if (!Count(n)) return false;
        p->code.resize(n);
        for (auto& i : p->code) {
            SQInteger d;
            if (!Byte(i.op) || !Byte(i.a) || !Byte(i.b) || !Byte(i.c) || !Int(d)) return false;
            // The stored integer is narrowed to 32 bits to fit the instruction's d field.
            i.d = (int32_t)d;
        }
        if (!Count(n)) return false;
        p->functions.resize(n);
        for (auto& f : p->functions)
            if (!Proto(f, depth + 1)) return false;
        // Runs only after every nested prototype has passed its own Check. This order is what lets
        // Check inspect its children's outervalues.
        return Check(p);
    }

    // Every operand must stay inside the function's registers, literals,
    // functions and code.
    bool Check(SQFunctionProto* p) {
        // Registers are byte operands, so a frame may hold at most 256 slots. At least one
        // parameter is required, and ndefaultparams may not exceed the parameter count.
        SQInteger size = p->stacksize;
        SQInteger ncode = (SQInteger)p->code.size();
        SQInteger nparams = (SQInteger)p->parameters.size();
        // The last instruction must be a RETURN. Execution that falls straight through the code
        // therefore ends at a return rather than past the end of code.
        if (size < 1 || size > 256 || nparams < 1 || nparams > size || ncode == 0 ||
            p->code.back().op != OP_RETURN || p->ndefaultparams < 0 || p->ndefaultparams > nparams)
            return v_->Raise("invalid stream");
        for (auto& l : p->localvars)
            if (l.pos < 0 || l.pos >= size) return v_->Raise("invalid stream");
        for (auto& f : p->functions) {
            for (auto& o : f.Proto()->outervalues) {
                // A child's outer value refers either to one of this function's registers
                // (fromlocal) or to one of this function's own outer values. For example, src 3
                // with fromlocal needs stacksize of at least 4.
                SQInteger limit = o.fromlocal ? size : (SQInteger)p->outervalues.size();
                if (o.src < 0 || o.src >= limit) return v_->Raise("invalid stream");
            }
        }
        SQInteger nlit = (SQInteger)p->literals.size();
        SQInteger nfunc = (SQInteger)p->functions.size();
        SQInteger nouter = (SQInteger)p->outervalues.size();
        for (SQInteger pc = 0; pc < ncode; pc++) {
            const SQInstruction& i = p->code[pc];
            auto reg = [&](SQInteger r) { return r >= 0 && r < size; };
            // Jump offsets are relative to the following instruction. At pc 5, d = -6 reaches 0
            // and is accepted, while d = -7 reaches -1 and is refused.
            auto jump = [&](SQInteger d) { SQInteger t = pc + 1 + d; return t >= 0 && t < ncode; };
            bool ok;
            switch (i.op) {
            case OP_LINE: ok = true; break;
            // LOADNULLS clears registers a through a+d-1. With a = 4, d = 3 and size 7, the check
            // 4 + 3 <= 7 passes.
            case OP_LOADNULLS: ok = i.d >= 0 && i.a + i.d <= size; break;
            case OP_LOAD: ok = reg(i.a) && i.d >= 0 && i.d < nlit; break;
            case OP_LOADINT:
            case OP_LOADFLOAT:
            case OP_LOADBOOL:
            case OP_LOADROOT:
            case OP_GETBASE:
            case OP_NEWTABLE:
            case OP_NEWARRAY: ok = reg(i.a); break;
            case OP_THROW: ok = reg(i.a); break;
            case OP_MOVE:
            case OP_BNOT:
            case OP_NEG:
            case OP_NOT:
            case OP_CLONE:
            case OP_TYPEOF:
            case OP_RESUME:
            case OP_APPENDARRAY: ok = reg(i.a) && reg(i.b); break;
            case OP_GETOUTER: ok = reg(i.a) && i.d >= 0 && i.d < nouter; break;
            case OP_SETOUTER: ok = (i.a == kNoReg || reg(i.a)) && reg(i.b) && i.d >= 0 && i.d < nouter; break;
            case OP_GETK:
            case OP_PREPCALLK:
                // PREPCALLK also writes a+1, so that register must exist too. The key literal must
                // be a string.
                ok = reg(i.a) && reg(i.b) && (i.op == OP_GETK || reg(i.a + 1)) && i.d >= 0 && i.d < nlit &&
                     p->literals[i.d]._type == OT_STRING;
                // c selects a member cache slot. Check grows membercaches so that slot c has its
                // kMemberCacheWays entries, which makes this function change the prototype as well
                // as validate it.
                if (i.c != kNoMemberCache && (i.c + 1) * kMemberCacheWays > (SQInteger)p->membercaches.size())
                    p->membercaches.resize((i.c + 1) * kMemberCacheWays);
                break;
            case OP_PREPCALL: ok = reg(i.a) && reg(i.a + 1) && reg(i.b) && reg(i.c); break;
            case OP_GET:
            case OP_DELETE:
            case OP_ADD:
            case OP_ADDTO:
            case OP_SUB:
            case OP_MUL:
            case OP_DIV:
            case OP_MOD:
            case OP_BAND:
            case OP_BOR:
            case OP_BXOR:
            case OP_SHL:
            case OP_SHR:
            case OP_USHR:
            case OP_EQ:
            case OP_NE:
            case OP_LT:
            case OP_LE:
            case OP_GT:
            case OP_GE:
            case OP_CMP3:
            case OP_INSTANCEOF:
            case OP_IN: ok = reg(i.a) && reg(i.b) && reg(i.c); break;
            // For ADDI, c only chooses between adding (0) and subtracting (1).
            case OP_ADDI: ok = reg(i.a) && reg(i.b) && i.c <= 1; break;
            // c names the arithmetic opcode to apply. ARITHKF allows only the range ADD through
            // DIV.
            case OP_ARITHKF: ok = reg(i.a) && reg(i.b) && i.c >= OP_ADD && i.c <= OP_DIV; break;
            case OP_ARITHK:
                ok = reg(i.a) && reg(i.b) &&
                     (i.c == OP_MUL || i.c == OP_DIV || i.c == OP_MOD || (i.c >= OP_BAND && i.c <= OP_USHR));
                break;
            case OP_SET:
            case OP_NEWSLOT: ok = (i.a == kNoReg || reg(i.a)) && reg(i.b) && reg(i.c) && reg(i.d); break;
            case OP_NEWSLOTA:
                // When the attributes flag is set, the register just below the key register c must
                // also exist.
                ok = reg(i.b) && reg(i.c) && reg(i.d) && (!(i.a & kNewSlotAttributes) || reg(i.c - 1));
                break;
            case OP_JMP: ok = jump(i.d); break;
            case OP_JZ:
            case OP_JNZ: ok = reg(i.b) && jump(i.d); break;
            case OP_JNLT:
            case OP_JNLE:
            case OP_JNGT:
            case OP_JNGE:
            case OP_JNEQ:
            case OP_JNNE: ok = reg(i.b) && reg(i.c) && jump(i.d); break;
            case OP_AND:
            case OP_OR: ok = reg(i.a) && reg(i.b) && jump(i.d); break;
            case OP_CALL:
            case OP_TAILCALL: ok = reg(i.a) && reg(i.b) && i.d >= 1 && i.c + i.d <= size; break;
            case OP_RETURN:
            case OP_YIELD: ok = i.a == kNoReg || reg(i.a); break;
            case OP_CLOSURE:
                ok = reg(i.a) && i.d >= 0 && i.d < nfunc &&
                     (p->functions[i.d].Proto()->ndefaultparams == 0 ||
                      (i.b != kNoReg && i.b + p->functions[i.d].Proto()->ndefaultparams <= size));
                break;
            case OP_NEWCLASS: ok = reg(i.a) && (i.b == kNoReg || reg(i.b)) && (i.c == kNoReg || reg(i.c)); break;
            case OP_INC: ok = reg(i.a) && reg(i.b) && reg(i.c); break;
            case OP_INCL: ok = reg(i.a) && reg(i.b); break;
            case OP_COMPARITH: {
                int op = i.d >> 16;
                // d packs the value register in its low 16 bits and the operator in its high bits.
                // For example, (OP_ADD << 16) | 5 reads register 5 and adds.
                ok = reg(i.a) && reg(i.b) && reg(i.c) && reg(i.d & 0xFFFF) && op >= OP_ADD && op <= OP_MOD;
                break;
            }
            case OP_FOREACH: ok = reg(i.a) && reg(i.a + 2) && reg(i.b) && reg(i.c) && jump(i.d); break;
            case OP_POSTFOREACH: ok = reg(i.a) && jump(i.d); break;
            case OP_PUSHTRAP: ok = reg(i.a) && jump(i.d); break;
            case OP_POPTRAP: ok = i.d >= 0; break;
            case OP_CLOSE: ok = true; break;
            // Any opcode not listed, including unknown bytes, rejects the whole stream.
            default: ok = false;
            }
            if (!ok) return v_->Raise("invalid stream");
        }
        return true;
    }

private:
    SQVM* v_;
    SQREADFUNC r_;
    SQUserPointer up_;
};

}  // namespace

namespace sqe {

// Only a closure whose prototype has no outer values can be written. Captured variables have no
// representation in the stream format.
bool WriteClosure(SQVM* vm, SQClosure* c, SQWRITEFUNC w, SQUserPointer up) {
    if (!c->proto->outervalues.empty())
        return vm->Raise("a closure with free valiables bound it cannot be serialized");
    Writer writer(vm, w, up);
    return writer.Proto(c->proto);
}

bool ReadClosure(SQVM* vm, SQREADFUNC r, SQUserPointer up, Value& out) {
    Reader reader(vm, r, up);
    Value proto;
    if (!reader.Proto(proto, 0)) return false;
    // A loaded top-level function has no enclosing function to capture from, so outer values are
    // refused at this point as well.
    if (!proto.Proto()->outervalues.empty()) return vm->Raise("invalid stream");
    out = Value(NewClosure(vm, proto.Proto()));
    return true;
}

}  // namespace sqe
