// Language semantics of single operations: member access with delegation
// and metamethods, arithmetic, comparison, conversion to text.
#include "sq_opcodes.h"
#include "sq_vm.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace sqe {

// Maps the object's type tag to its name through sqe_typename; TypemaskText and
// RaiseParamTypeError use the same function.
const char* TypeName(const SQObject& o) { return sqe_typename(o._type); }

// "%g" keeps at most six significant digits and drops trailing zeros: 3.0 gives "3", 0.1 gives
// "0.1" and 1e20 gives "1e+20". PrintableText and concatenation use this form.
std::string FormatFloat(SQFloat f) {
    char buf[64];
    snprintf(buf, sizeof buf, "%g", (double)f);
    return buf;
}

// Keeps up to fourteen significant digits, so error messages can show values that "%g" would
// round, such as 0.1234567 staying intact.
std::string FormatFloat14(double d) {
    char buf[64];
    snprintf(buf, sizeof buf, "%.14g", d);
    return buf;
}

static std::string PointerText(const void* p) {
    char buf[40];
    snprintf(buf, sizeof buf, "0x%llx", (unsigned long long)(uintptr_t)p);
    return buf;
}

// Builds the text without calling metamethods, so it cannot fail or reenter the VM. ToString falls
// back to it when no usable _tostring exists. Reference types show their type name and address,
// for example "(table : 0x55d0c0)".
std::string PrintableText(const Value& v) {
    switch (v._type) {
    case OT_STRING: return std::string(v.Str()->data, v.Str()->len);
    case OT_INTEGER: return std::to_string(v.Int());
    case OT_FLOAT: return FormatFloat(v.Float());
    case OT_BOOL: return v.Int() ? "true" : "false";
    case OT_NULL: return "(null : 0x(nil))";
    default: return std::string("(") + TypeName(v) + " : " + PointerText(v.Ref()) + ")";
    }
}

// Strings, integers and floats are quoted as their value, and every other type as its type name.
// The result is cut to 50 bytes so a long key cannot swamp the message.
std::string ErrorText(const Value& v) {
    std::string s;
    switch (v._type) {
    case OT_STRING: s.assign(v.Str()->data, v.Str()->len); break;
    case OT_INTEGER: s = std::to_string(v.Int()); break;
    case OT_FLOAT: s = FormatFloat14(v.Float()); break;
    default: s = TypeName(v);
    }
    if (s.size() > 50) s.resize(50);
    return s;
}

// Builds the joined bytes in the shared concatbuffer, then interns them through Str. Any caller
// that still holds text from that buffer must copy it first, because this call clears it.
SQString* Concat(SQSharedState* ss, const char* a, SQInteger la, const char* b, SQInteger lb) {
    std::string& s = ss->concatbuffer;
    s.clear();
    s.append(a, la);
    s.append(b, lb);
    return ss->Str(s.data(), (SQInteger)s.size());
}

// Walks a fixed type order so the text is the same for a given mask whatever order the typemask
// string used. Matching type names are joined with "|".
std::string TypemaskText(SQInteger mask) {
    static const SQObjectType order[] = {OT_NULL,      OT_INTEGER,       OT_FLOAT,       OT_BOOL,   OT_STRING,
                                         OT_TABLE,     OT_ARRAY,         OT_USERDATA,    OT_CLOSURE, OT_NATIVECLOSURE,
                                         OT_GENERATOR, OT_USERPOINTER,   OT_THREAD,      OT_FUNCPROTO, OT_CLASS,
                                         OT_INSTANCE,  OT_WEAKREF};
    std::string s;
    for (SQObjectType t : order) {
        if (mask & _RAW_TYPE(t)) {
            if (!s.empty()) s += "|";
            s += sqe_typename(t);
        }
    }
    return s;
}

// Each entry of res is the mask for one parameter. Letters joined by '|' merge into one entry, and
// '.' adds -1 for "any type". A space separates entries and adds none. Trace of "i|f s": 'i', then
// '|' continues, then 'f' makes one entry integer|float, the space is skipped, and 's' adds
// string, giving two entries. An unknown letter, or a '|' that ends the string, returns false.
bool CompileTypemask(std::vector<SQInteger>& res, const char* typemask) {
    SQInteger mask = 0;
    size_t i = 0;
    res.clear();
    while (typemask[i] != 0) {
        switch (typemask[i]) {
        case 'o': mask |= _RT_NULL; break;
        case 'i': mask |= _RT_INTEGER; break;
        case 'f': mask |= _RT_FLOAT; break;
        case 'n': mask |= (_RT_FLOAT | _RT_INTEGER); break;
        case 's': mask |= _RT_STRING; break;
        case 't': mask |= _RT_TABLE; break;
        case 'a': mask |= _RT_ARRAY; break;
        case 'u': mask |= _RT_USERDATA; break;
        case 'c': mask |= (_RT_CLOSURE | _RT_NATIVECLOSURE); break;
        case 'b': mask |= _RT_BOOL; break;
        case 'g': mask |= _RT_GENERATOR; break;
        case 'p': mask |= _RT_USERPOINTER; break;
        case 'v': mask |= _RT_THREAD; break;
        case 'x': mask |= _RT_INSTANCE; break;
        case 'y': mask |= _RT_CLASS; break;
        case 'r': mask |= _RT_WEAKREF; break;
        case '.':
            mask = -1;
            res.push_back(mask);
            i++;
            mask = 0;
            continue;
        case ' ':
            i++;
            continue;
        default: return false;
        }
        i++;
        // The '|' must come right after the letter. In "i |f" the space ends the integer entry
        // first, and the '|' then fails as an unknown character.
        if (typemask[i] == '|') {
            i++;
            if (typemask[i] == 0) return false;
            continue;
        }
        res.push_back(mask);
        mask = 0;
    }
    return true;
}

}  // namespace sqe

using namespace sqe;

// A slot holding a weak reference yields the object it refers to. When that object is gone, the
// result is whatever the weakref's obj holds.
static inline void RealValue(Value& v) {
    if (v._type == OT_WEAKREF) v = Value(v.WeakRef()->obj);
}

// Formats into a 512-byte buffer, so longer messages are truncated. It always returns false, so
// callers can write `return Raise(...)` to fail and set lasterror in one step.
bool SQVM::Raise(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    lasterror = Value(Str(buf));
    return false;
}

bool SQVM::RaiseIndexError(const Value& key) {
    return Raise("the index '%s' does not exist", ErrorText(key).c_str());
}

bool SQVM::RaiseCompareError(const Value& a, const Value& b) {
    return Raise("comparison between '%s' and '%s'", ErrorText(a).c_str(), ErrorText(b).c_str());
}

bool SQVM::RaiseParamTypeError(SQInteger n, SQInteger mask, SQObjectType actual) {
    return Raise("parameter %d has an invalid type '%s' ; expected: '%s'", (int)n, sqe_typename(actual),
                 TypemaskText(mask).c_str());
}

// Lookups that fall back to the root table use the running closure's own root when it has a live
// one. With no frame, a non-closure, or a root that has become null, they use the VM's roottable.
Value SQVM::RootWeak() {
    if (!frames.empty()) {
        const Value& c = frames.back().closure;
        if (c._type == OT_CLOSURE && c.Closure()->root && c.Closure()->root->obj._type != OT_NULL)
            return Value(c.Closure()->root->obj);
    }
    return roottable;
}

// For tables and userdata only the direct delegate is searched, by the interned metamethod name;
// deeper delegates are not consulted. Instances read their class's metamethods array. A slot
// holding null counts as absent in every case.
bool SQVM::GetMetaMethod(const Value& obj, SQMetaMethod mm, Value& closure) {
    switch (obj._type) {
    case OT_TABLE: {
        SQTable* d = obj.Table()->delegate;
        if (!d) return false;
        SQTable::Node* n = d->Find(ss->metamethodnames[mm]);
        if (!n || n->val._type == OT_NULL) return false;
        closure = n->val;
        return true;
    }
    case OT_USERDATA: {
        SQTable* d = obj.UserData()->delegate;
        if (!d) return false;
        SQTable::Node* n = d->Find(ss->metamethodnames[mm]);
        if (!n || n->val._type == OT_NULL) return false;
        closure = n->val;
        return true;
    }
    case OT_INSTANCE: {
        const Value& m = obj.Instance()->cls->metamethods[mm];
        if (m._type == OT_NULL) return false;
        closure = m;
        return true;
    }
    default: return false;
    }
}

// The caller must first push `this` and the arguments, so they sit at top - nargs. The call does
// not raise the error handler. The arguments are popped whether or not it succeeds, leaving top
// where it was before the pushes.
bool SQVM::CallMetaMethod(const Value& mm, SQInteger nargs, Value& result) {
    nmetamethodcalls++;
    bool ok = Call(mm, nargs, top - nargs, result, false);
    nmetamethodcalls--;
    Pop(nargs);
    return ok;
}

// Booleans share the number delegate with integers and floats. Types with no entry here, such as
// null or userdata, get no default methods.
bool SQVM::GetDefaultDelegate(const Value& self, const Value& key, Value& dest) {
    const Value* dd = nullptr;
    switch (self._type) {
    case OT_TABLE: dd = &ss->table_dd; break;
    case OT_ARRAY: dd = &ss->array_dd; break;
    case OT_STRING: dd = &ss->string_dd; break;
    case OT_INTEGER:
    case OT_FLOAT:
    case OT_BOOL: dd = &ss->number_dd; break;
    case OT_CLOSURE:
    case OT_NATIVECLOSURE: dd = &ss->closure_dd; break;
    case OT_GENERATOR: dd = &ss->generator_dd; break;
    case OT_THREAD: dd = &ss->thread_dd; break;
    case OT_CLASS: dd = &ss->class_dd; break;
    case OT_INSTANCE: dd = &ss->instance_dd; break;
    case OT_WEAKREF: dd = &ss->weakref_dd; break;
    default: return false;
    }
    return dd->Table()->Get(key, dest);
}

// Direct storage is tried first. Tables skip a null key, and a found weakref slot is unwrapped.
// Arrays and strings raise at once for a numeric key out of range, without trying delegates. A
// non-numeric key on an array or string goes on to the default delegate, which is how method names
// resolve.
int SQVM::GetImpl(Value self, Value key, Value& dest, int flags) {
    switch (self._type) {
    case OT_TABLE:
        if (key._type != OT_NULL && self.Table()->Get(key, dest)) {
            RealValue(dest);
            return 1;
        }
        break;
    case OT_ARRAY:
        if (key.IsNumeric()) {
            SQInteger n = key.ToInt();
            SQArray* a = self.Array();
            if (n >= 0 && n < a->Size()) {
                dest = a->values[n];
                RealValue(dest);
                return 1;
            }
            RaiseIndexError(key);
            return -1;
        }
        break;
    case OT_INSTANCE:
        if (self.Instance()->Get(key, dest)) {
            RealValue(dest);
            return 1;
        }
        break;
    case OT_CLASS:
        if (self.Class()->GetMember(key, dest)) {
            RealValue(dest);
            return 1;
        }
        break;
    case OT_STRING:
        if (key.IsNumeric()) {
            SQInteger n = key.ToInt();
            SQString* s = self.Str();
            // A negative index counts from the end: for "abc", -1 becomes 2 and yields 'c'. Bytes
            // are read as signed char, so a byte of 200 gives -56.
            if (n < 0) n += s->len;
            if (n >= 0 && n < s->len) {
                dest = Value((SQInteger)(signed char)s->data[n]);
                return 1;
            }
            RaiseIndexError(key);
            return -1;
        }
        break;
    default: break;
    }
    // kGetRaw stops here, so raw access sees only direct storage and, when asked, the root
    // fallback.
    if (!(flags & kGetRaw)) {
        // delegation and _get
        SQTable* delegate = nullptr;
        if (self._type == OT_TABLE) delegate = self.Table()->delegate;
        if (self._type == OT_USERDATA) delegate = self.UserData()->delegate;
        bool trymeta = self._type == OT_INSTANCE;
        if (delegate) {
            Value d(delegate);
            // The delegate is searched with flags 0. Its own delegates, its _get and the table
            // default delegate all take part, and any result or error found there is returned as
            // is.
            int r = GetImpl(d, key, dest, 0);
            if (r != 0) return r;
            // A table with a delegate, but not a plain table without one, may answer through a
            // _get metamethod after the delegate misses.
            trymeta = true;
        }
        if (trymeta) {
            Value closure;
            if (GetMetaMethod(self, MT_GET, closure)) {
                Push(self);
                Push(key);
                if (CallMetaMethod(closure, 2, dest)) return 1;
                // A _get that fails without setting lasterror counts as "not found", so the lookup
                // goes on to the default delegate and the root.
                if (lasterror._type != OT_NULL) return -1;
            }
        }
        if (!(flags & kGetNoDefaultDelegate) && GetDefaultDelegate(self, key, dest)) return 1;
    }
    if (flags & kGetRootFallback) {
        Value root = RootWeak();
        if (root._type == OT_TABLE && key._type != OT_NULL && root.Table()->Get(key, dest)) {
            RealValue(dest);
            return 1;
        }
    }
    return 0;
}

// Get is the raising form of GetImpl: "not found" becomes an index error naming the key, and
// errors already raised pass through.
bool SQVM::Get(Value self, Value key, Value& dest, int flags) {
    int r = GetImpl(self, key, dest, flags);
    if (r > 0) return true;
    if (r == 0) RaiseIndexError(key);
    return false;
}

bool SQVM::Set(Value self, Value key, Value val, bool rootfallback) {
    switch (self._type) {
    case OT_TABLE:
        // A null key on a table is accepted and silently ignored.
        if (key._type == OT_NULL) return true;
        // When the table reports it did not store the value, the delegate chain, _set and the root
        // table get a chance before an index error is raised.
        if (self.Table()->Set(key, val)) return true;
        break;
    case OT_INSTANCE: {
        SQInstance* inst = self.Instance();
        SQTable::Node* n = inst->cls->members->Find(key);
        // Only members marked as fields can be written. Their slot index comes from the low bits
        // of the member's integer value, and methods or unknown keys fall through to _set.
        if (n && (n->val.Int() & kMemberField)) {
            inst->values[n->val.Int() & kMemberIndexMask] = val;
            return true;
        }
        break;
    }
    case OT_ARRAY: {
        if (!key.IsNumeric()) return Raise("indexing %s with %s", TypeName(self), TypeName(key));
        SQInteger n = key.ToInt();
        SQArray* a = self.Array();
        if (n < 0 || n >= a->Size()) return RaiseIndexError(key);
        a->values[n] = val;
        return true;
    }
    case OT_USERDATA: break;
    default: return Raise("trying to set '%s'", TypeName(self));
    }
    // delegation and _set
    SQTable* delegate = nullptr;
    if (self._type == OT_TABLE) delegate = self.Table()->delegate;
    if (self._type == OT_USERDATA) delegate = self.UserData()->delegate;
    bool trymeta = self._type == OT_INSTANCE;
    if (delegate) {
        Value d(delegate);
        // Unlike GetImpl, the delegate chain is walked here in a loop with plain table Set calls.
        // Intermediate delegates' _set metamethods are never invoked; only self's _set is tried
        // afterwards.
        if (d.Table()->Set(key, val)) return true;
        // deeper delegates
        SQTable* dd = delegate->delegate;
        while (dd) {
            if (dd->Set(key, val)) return true;
            dd = dd->delegate;
        }
        trymeta = true;
    }
    if (trymeta) {
        Value closure;
        if (GetMetaMethod(self, MT_SET, closure)) {
            Push(self);
            Push(key);
            Push(val);
            Value res;
            if (CallMetaMethod(closure, 3, res)) return true;
            // As with _get, a failing _set that leaves lasterror null is ignored, so the root
            // fallback and the final index error still apply.
            if (lasterror._type != OT_NULL) return false;
        }
    }
    // The fallback writes to the VM's roottable directly, not the closure root that RootWeak would
    // pick for reads.
    if (rootfallback && roottable._type == OT_TABLE && key._type != OT_NULL) {
        if (roottable.Table()->Set(key, val)) return true;
    }
    return RaiseIndexError(key);
}

bool SQVM::NewSlot(Value self, Value key, Value val, bool bstatic) {
    if (key._type == OT_NULL) return Raise("null cannot be used as index");
    switch (self._type) {
    case OT_TABLE: {
        SQTable* t = self.Table();
        // _newslot is consulted only for a table with a delegate and only when the key is new.
        // Assigning an existing key with <- always stores directly.
        if (t->delegate && !t->Find(key)) {
            Value closure;
            if (GetMetaMethod(self, MT_NEWSLOT, closure)) {
                Push(self);
                Push(key);
                Push(val);
                Value res;
                return CallMetaMethod(closure, 3, res);
            }
        }
        t->NewSlot(key, val);
        return true;
    }
    case OT_INSTANCE: {
        Value closure;
        if (GetMetaMethod(self, MT_NEWSLOT, closure)) {
            Push(self);
            Push(key);
            Push(val);
            Value res;
            return CallMetaMethod(closure, 3, res);
        }
        return Raise("class instances do not support the new slot operator");
    }
    case OT_CLASS:
        // SQClass::NewSlot may refuse. The error message matches the case of a class that has
        // instances already, and bstatic is passed on unchanged.
        if (!self.Class()->NewSlot(key, val, bstatic))
            return Raise("trying to modify a class that has already been instantiated");
        return true;
    default: return Raise("indexing %s with %s", TypeName(self), TypeName(key));
    }
}

bool SQVM::NewSlotA(Value self, Value key, Value val, Value attrs, bool bstatic, bool raw) {
    if (self._type != OT_CLASS) return Raise("new member only works with classes");
    SQClass* c = self.Class();
    // Unless `raw` is set, a class with _newmember hands it all five values: self, key, value,
    // attributes and the static flag. That call replaces the normal slot creation and attribute
    // storage.
    if (!raw && c->metamethods[MT_NEWMEMBER]._type != OT_NULL) {
        Value mm = c->metamethods[MT_NEWMEMBER];
        Push(self);
        Push(key);
        Push(val);
        Push(attrs);
        Push(Value::Bool(bstatic));
        Value res;
        return CallMetaMethod(mm, 5, res);
    }
    if (!NewSlot(self, key, val, bstatic)) return false;
    // Attributes are stored only after the slot exists, and a null attribute value leaves the
    // key's attributes untouched.
    if (attrs._type != OT_NULL) c->SetAttributes(key, attrs);
    return true;
}

bool SQVM::DeleteSlot(Value self, Value key, Value& res) {
    switch (self._type) {
    case OT_TABLE:
    case OT_INSTANCE:
    case OT_USERDATA: {
        Value closure;
        // _delslot takes priority for tables too. Its return value becomes res, while a plain
        // table delete returns the removed value. Instances and userdata without _delslot cannot
        // delete.
        if (GetMetaMethod(self, MT_DELSLOT, closure)) {
            Push(self);
            Push(key);
            return CallMetaMethod(closure, 2, res);
        }
        if (self._type == OT_TABLE) {
            SQTable* t = self.Table();
            SQTable::Node* n = key._type == OT_NULL ? nullptr : t->Find(key);
            if (!n) return RaiseIndexError(key);
            res = n->val;
            t->Remove(key);
            return true;
        }
        return Raise("cannot delete a slot from %s", TypeName(self));
    }
    default: return Raise("attempt to delete a slot from a %s", TypeName(self));
    }
}

bool SQVM::ToString(Value o, Value& res) {
    switch (o._type) {
    case OT_STRING: res = o; return true;
    case OT_TABLE:
    case OT_INSTANCE:
    case OT_USERDATA: {
        Value closure;
        if (GetMetaMethod(o, MT_TOSTRING, closure)) {
            Push(o);
            Value r;
            // An error inside _tostring propagates. A _tostring that returns a non-string is
            // ignored and the printable text is used instead.
            if (!CallMetaMethod(closure, 1, r)) return false;
            if (r._type == OT_STRING) {
                res = r;
                return true;
            }
        }
        break;
    }
    default: break;
    }
    std::string s = PrintableText(o);
    res = Value(Str(s.data(), (SQInteger)s.size()));
    return true;
}

bool SQVM::TypeOf(Value o, Value& res) {
    if (o._type == OT_TABLE || o._type == OT_INSTANCE || o._type == OT_USERDATA) {
        Value closure;
        // With a _typeof metamethod its result is returned as is, whatever its type. Otherwise the
        // built-in type name is returned.
        if (GetMetaMethod(o, MT_TYPEOF, closure)) {
            Push(o);
            return CallMetaMethod(closure, 1, res);
        }
    }
    res = Value(Str(TypeName(o)));
    return true;
}

bool SQVM::Clone(Value o, Value& res) {
    switch (o._type) {
    case OT_TABLE:
    case OT_INSTANCE: {
        Value copy = o._type == OT_TABLE ? Value(o.Table()->Clone()) : Value(o.Instance()->Clone());
        Value closure;
        // _cloned is looked up on the copy and called with the copy as `this` and the original as
        // the argument. Its return value is discarded, but its failure makes the clone fail.
        if (GetMetaMethod(copy, MT_CLONED, closure)) {
            Push(copy);
            Push(o);
            Value r;
            if (!CallMetaMethod(closure, 2, r)) return false;
        }
        res = copy;
        return true;
    }
    case OT_ARRAY: {
        SQArray* na = SQArray::Create(ss, 0);
        Value nv(na);
        // The new array receives a copy of the element vector, so nested containers are shared
        // with the original.
        na->values = o.Array()->values;
        res = nv;
        return true;
    }
    default: return Raise("cloning a %s", TypeName(o));
    }
}

static inline SQInteger Sign3(bool less, bool equal) { return less ? -1 : (equal ? 0 : 1); }

// Result is -1, 0 or 1. Equal types compare by value where they have one. Tables, userdata and
// instances use _cmp if present and otherwise fall to address order, as do other reference types.
// Address order is consistent within a run, but says nothing about contents.
bool SQVM::ObjCmp(Value a, Value b, SQInteger& res) {
    if (a._type == b._type) {
        switch (a._type) {
        case OT_INTEGER:
        case OT_BOOL: res = Sign3(a.Int() < b.Int(), a.Int() == b.Int()); return true;
        case OT_FLOAT: res = Sign3(a.Float() < b.Float(), a.RawEquals(b)); return true;
        case OT_STRING: {
            // strcmp compares up to the first zero byte, so the length field plays no part in
            // ordering.
            int c = strcmp(a.Str()->data, b.Str()->data);
            res = c < 0 ? -1 : (c > 0 ? 1 : 0);
            return true;
        }
        case OT_NULL: res = 0; return true;
        case OT_TABLE:
        case OT_USERDATA:
        case OT_INSTANCE: {
            Value closure;
            if (GetMetaMethod(a, MT_CMP, closure)) {
                Push(a);
                Push(b);
                Value r;
                if (!CallMetaMethod(closure, 2, r)) return false;
                if (r._type != OT_INTEGER) return Raise("_cmp must return an integer");
                res = r.Int();
                return true;
            }
            break;
        }
        default: break;
        }
        uintptr_t pa = (uintptr_t)a.Ref();
        uintptr_t pb = (uintptr_t)b.Ref();
        res = Sign3(pa < pb, pa == pb);
        return true;
    }
    // A mixed integer and float pair compares as floats: 2 against 2.5 compares 2.0 < 2.5 and
    // gives -1.
    if (a.IsNumeric() && b.IsNumeric()) {
        if (a._type == OT_INTEGER) {
            SQFloat x = (SQFloat)a.Int();
            res = Sign3(x < b.Float(), x == b.Float());
        } else {
            SQFloat y = (SQFloat)b.Int();
            res = Sign3(a.Float() < y, a.Float() == y);
        }
        return true;
    }
    // Null orders below any non-null value of another type and above none. The null-null case was
    // handled as equal above.
    if (a._type == OT_NULL) {
        res = -1;
        return true;
    }
    if (b._type == OT_NULL) {
        res = 1;
        return true;
    }
    return RaiseCompareError(a, b);
}

bool SQVM::CmpOp(int op, Value a, Value b, bool& res) {
    SQInteger r;
    // Two integers skip ObjCmp entirely. An op other than the four orderings yields false without
    // error.
    if (a._type == OT_INTEGER && b._type == OT_INTEGER) {
        SQInteger x = a.Int(), y = b.Int();
        r = Sign3(x < y, x == y);
    } else if (!ObjCmp(a, b, r)) {
        return false;
    }
    switch (op) {
    case OP_LT: res = r < 0; break;
    case OP_LE: res = r <= 0; break;
    case OP_GT: res = r > 0; break;
    case OP_GE: res = r >= 0; break;
    default: res = false;
    }
    return true;
}

static char ArithChar(int op) {
    switch (op) {
    case OP_ADD: return '+';
    case OP_SUB: return '-';
    case OP_MUL: return '*';
    case OP_DIV: return '/';
    case OP_MOD: return '%';
    }
    return '?';
}

static SQMetaMethod ArithMeta(int op) {
    switch (op) {
    case OP_ADD: return MT_ADD;
    case OP_SUB: return MT_SUB;
    case OP_MUL: return MT_MUL;
    case OP_DIV: return MT_DIV;
    default: return MT_MODULO;
    }
}

// Digits are produced in unsigned 32-bit arithmetic, so the most negative value gets magnitude
// 2147483648 without signed overflow. Its eleven characters, sign included, fit the 16-byte
// buffer.
static void AppendInt(std::string& buf, SQInteger i) {
    char num[16];
    char* end = num + sizeof num;
    char* p = end;
    uint32_t u = i < 0 ? 0u - (uint32_t)i : (uint32_t)i;
    do {
        *--p = (char)('0' + u % 10);
        u /= 10;
    } while (u);
    if (i < 0) *--p = '-';
    buf.append(p, end - p);
}

// Appends the text of a string or a number; false for other kinds, whose
// text may come from a metamethod.
static bool AppendPlainText(std::string& buf, const Value& v) {
    switch (v._type) {
    case OT_STRING: buf.append(v.Str()->data, v.Str()->len); return true;
    case OT_INTEGER: AppendInt(buf, v.Int()); return true;
    case OT_FLOAT: buf += FormatFloat(v.Float()); return true;
    default: return false;
    }
}

// Fills the shared concatbuffer and stops at the first part that is neither string nor number,
// returning 0 so the caller can take the metamethod path. RaiseValue always returns false, so the
// allocation check yields -1 after setting the out-of-memory error.
int SQVM::ConcatPlain(std::initializer_list<const Value*> parts, Value& res) {
    std::string& buf = ss->concatbuffer;
    buf.clear();
    for (const Value* part : parts)
        if (!AppendPlainText(buf, *part)) return 0;
    if (!ss->CanAllocate(buf.size())) return RaiseValue(ss->outofmemory) ? 1 : -1;
    res = Value(Str(buf.data(), (SQInteger)buf.size()));
    return 1;
}

bool SQVM::StringCat(Value a, Value b, Value& res) {
    int plain = ConcatPlain({&a, &b}, res);
    if (plain != 0) return plain > 0;
    Value sa, sb;
    // Non-plain operands go through ToString, which may run _tostring and may itself use
    // concatbuffer. The final Concat rebuilds the buffer from the two interned results afterwards.
    if (!ToString(a, sa) || !ToString(b, sb)) return false;
    if (!ss->CanAllocate((size_t)sa.Str()->len + (size_t)sb.Str()->len)) return RaiseValue(ss->outofmemory);
    res = Value(Concat(ss, sa.Str()->data, sa.Str()->len, sb.Str()->data, sb.Str()->len));
    return true;
}

bool SQVM::ArithOp(int op, Value a, Value b, Value& res) {
    if (a._type == OT_INTEGER && b._type == OT_INTEGER) {
        // Integer add, subtract and multiply wrap modulo 2^32 through unsigned arithmetic:
        // 2147483647 + 1 gives -2147483648 instead of an error.
        uint32_t x = (uint32_t)a.Int(), y = (uint32_t)b.Int();
        switch (op) {
        case OP_ADD: res = Value((SQInteger)(x + y)); return true;
        case OP_SUB: res = Value((SQInteger)(x - y)); return true;
        case OP_MUL: res = Value((SQInteger)(x * y)); return true;
        case OP_DIV:
            if (y == 0) return Raise("division by zero");
            // The one quotient that does not fit, INT32_MIN / -1, raises an error. Division
            // truncates toward zero, so -7 / 2 gives -3.
            if (a.Int() == INT32_MIN && b.Int() == -1) return Raise("integer overflow");
            res = Value(a.Int() / b.Int());
            return true;
        case OP_MOD:
            if (y == 0) return Raise("modulo by zero");
            // Any value modulo -1 is 0. Answering directly also keeps INT32_MIN % -1 from being
            // evaluated. The sign of other remainders follows the dividend: -7 % 3 gives -1.
            if (b.Int() == -1) {
                res = Value((SQInteger)0);
                return true;
            }
            res = Value(a.Int() % b.Int());
            return true;
        }
    }
    if (a.IsNumeric() && b.IsNumeric()) {
        // A mixed pair is computed in floats, so 7 / 2.0 gives 3.5. Division or fmod by zero gives
        // an infinity or NaN rather than an error.
        SQFloat x = a.ToFloat(), y = b.ToFloat();
        switch (op) {
        case OP_ADD: res = Value(x + y); return true;
        case OP_SUB: res = Value(x - y); return true;
        case OP_MUL: res = Value(x * y); return true;
        case OP_DIV: res = Value(x / y); return true;
        case OP_MOD: res = Value((SQFloat)fmod((double)x, (double)y)); return true;
        }
    }
    // Plus with a string on either side is concatenation. Non-string operands there are turned to
    // text, possibly through _tostring.
    if (op == OP_ADD && (a._type == OT_STRING || b._type == OT_STRING)) return StringCat(a, b, res);
    // Only the left operand's type and metamethod are considered. `1 + inst` finds no arithmetic
    // path and raises.
    if (a._type == OT_TABLE || a._type == OT_USERDATA || a._type == OT_INSTANCE) {
        Value closure;
        if (GetMetaMethod(a, ArithMeta(op), closure)) {
            Push(a);
            Push(b);
            return CallMetaMethod(closure, 2, res);
        }
    }
    return Raise("arith op %c on between '%s' and '%s'", ArithChar(op), TypeName(a), TypeName(b));
}

bool SQVM::BitwiseOp(int op, const Value& a, const Value& b, Value& res) {
    if (a._type != OT_INTEGER || b._type != OT_INTEGER)
        return Raise("bitwise op between '%s' and '%s'", TypeName(a), TypeName(b));
    uint32_t x = (uint32_t)a.Int();
    uint32_t y = (uint32_t)b.Int();
    switch (op) {
    case OP_BAND: res = Value((SQInteger)(x & y)); break;
    case OP_BOR: res = Value((SQInteger)(x | y)); break;
    case OP_BXOR: res = Value((SQInteger)(x ^ y)); break;
    // The shift count uses only its low five bits, so 1 << 33 shifts by 1 and gives 2. >> shifts
    // the signed value, while >>> shifts the unsigned bits: -1 >>> 28 gives 15.
    case OP_SHL: res = Value((SQInteger)(x << (y & 31))); break;
    case OP_SHR: res = Value((SQInteger)(a.Int() >> (y & 31))); break;
    case OP_USHR: res = Value((SQInteger)(x >> (y & 31))); break;
    }
    return true;
}

bool SQVM::Negate(Value a, Value& res) {
    switch (a._type) {
    // Negation wraps like the other integer operations, so negating INT32_MIN gives INT32_MIN.
    case OT_INTEGER: res = Value((SQInteger)(0u - (uint32_t)a.Int())); return true;
    case OT_FLOAT: res = Value(-a.Float()); return true;
    case OT_TABLE:
    case OT_USERDATA:
    case OT_INSTANCE: {
        Value closure;
        if (GetMetaMethod(a, MT_UNM, closure)) {
            Push(a);
            return CallMetaMethod(closure, 1, res);
        }
        break;
    }
    default: break;
    }
    return Raise("attempt to negate a %s", TypeName(a));
}

bool SQVM::InstanceOf(const Value& obj, const Value& cls, bool& res) {
    if (cls._type != OT_CLASS)
        return Raise("cannot apply instanceof between a %s and a %s", TypeName(cls), TypeName(obj));
    // A non-class right side is an error. A left side that is not an instance simply gives false.
    res = obj._type == OT_INSTANCE && obj.Instance()->InstanceOf(cls.Class());
    return true;
}

bool SQVM::In(const Value& key, const Value& obj) {
    switch (obj._type) {
    // Membership checks keys only, with no delegates or metamethods. Strings accept negative
    // indexes as GetImpl does, and arrays do not.
    case OT_TABLE: return key._type != OT_NULL && obj.Table()->Find(key) != nullptr;
    case OT_ARRAY:
        if (!key.IsNumeric()) return false;
        {
            SQInteger n = key.ToInt();
            return n >= 0 && n < obj.Array()->Size();
        }
    case OT_STRING:
        if (!key.IsNumeric()) return false;
        {
            SQInteger n = key.ToInt();
            SQInteger len = obj.Str()->len;
            if (n < 0) n += len;
            return n >= 0 && n < len;
        }
    case OT_CLASS: return key._type != OT_NULL && obj.Class()->members->Find(key) != nullptr;
    // An instance is tested against its class's member table, so method names count as present.
    case OT_INSTANCE: return key._type != OT_NULL && obj.Instance()->cls->members->Find(key) != nullptr;
    default: return false;
    }
}

// The constructor is not run here. ctor is null when the class defines none, and the caller
// decides whether and how to invoke it with the new instance.
bool SQVM::CreateClassInstance(SQClass* cls, Value& inst, Value& ctor) {
    inst = Value(SQInstance::Create(ss, cls));
    if (cls->constructoridx >= 0)
        ctor = cls->methods[cls->constructoridx].val;
    else
        ctor.SetNull();
    return true;
}

bool SQVM::NewClass(const Value& base, const Value& attrs, Value& result) {
    SQClass* b = nullptr;
    if (base._type != OT_NULL) {
        if (base._type != OT_CLASS) return Raise("trying to inherit from a %s", TypeName(base));
        b = base.Class();
    }
    Value cls(SQClass::Create(ss, b));
    // The base's _inherited receives the new class and the attributes before those attributes are
    // stored on it. If the metamethod fails, no class is returned.
    if (b && b->metamethods[MT_INHERITED]._type != OT_NULL) {
        Value mm = b->metamethods[MT_INHERITED];
        Push(cls);
        Push(attrs);
        Value r;
        if (!CallMetaMethod(mm, 2, r)) return false;
    }
    cls.Class()->attributes = attrs;
    result = cls;
    return true;
}
