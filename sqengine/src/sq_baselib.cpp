// Base library (globals of every VM) and the default delegates.
#include "squirrel.h"

#include "sq_vm.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace sqe;

namespace {

// Reads the stack slot at idx. Slot 1 holds the `this` of the native call, and script arguments
// start at 2. The reference points into the VM stack, so pushing may invalidate it; callers copy
// into a Value when they push afterwards.
Value& Arg(HSQUIRRELVM v, SQInteger idx) { return v->StackAt(idx); }

// Pushes val and returns 1. That makes the pushed value the call's result, while a return of 0
// gives the script no value.
SQInteger Return(HSQUIRRELVM v, const Value& val) {
    v->Push(val);
    return 1;
}

// The string is built from data and size rather than from a NUL-terminated pointer, so embedded
// zero bytes survive.
SQInteger ReturnString(HSQUIRRELVM v, const std::string& s) {
    v->Push(Value(v->Str(s.data(), (SQInteger)s.size())));
    return 1;
}


// ---------------------------------------------------------------- globals

SQInteger base_print(HSQUIRRELVM v) {
    Value s;
    // Any value is accepted and turned into text by the VM. A failure in that conversion is
    // reported as a script error.
    if (!v->ToString(Value(Arg(v, 2)), s)) return SQ_ERROR;
    // With no print callback installed, the text is silently dropped and the call still succeeds.
    if (v->ss->printfunc) v->ss->printfunc(v, "%s", s.Str()->data);
    return 0;
}

SQInteger base_error(HSQUIRRELVM v) {
    Value s;
    if (!v->ToString(Value(Arg(v, 2)), s)) return SQ_ERROR;
    // Uses the separate error callback, with the same drop-if-unset rule as print.
    if (v->ss->errorfunc) v->ss->errorfunc(v, "%s", s.Str()->data);
    return 0;
}

SQInteger base_array(HSQUIRRELVM v) {
    SQInteger size = Arg(v, 2).ToInt();
    if (size < 0) return sq_throwerror(v, "negative size");
    // Checks the byte cost before creating anything. For size 1000 that is 1000 * sizeof(Value)
    // bytes, so a huge count fails with an error instead of an allocation failure.
    if (!v->ss->CanAllocate((size_t)size * sizeof(Value))) return sq_throwerror(v, "out of memory");
    SQArray* a = SQArray::Create(v->ss, size);
    Value av(a);
    // A third argument is copied into every slot, so array(3, "x") yields ["x", "x", "x"]. Without
    // it, the slots keep whatever SQArray::Create put there.
    if (sq_gettop(v) > 2) {
        Value fill = Arg(v, 3);
        for (auto& e : a->values) e = fill;
    }
    return Return(v, av);
}

SQInteger base_type(HSQUIRRELVM v) { return ReturnString(v, TypeName(Arg(v, 2))); }

SQInteger base_assert(HSQUIRRELVM v) {
    if (Arg(v, 2).IsFalse()) return sq_throwerror(v, "assertion failed");
    return 0;
}

SQInteger base_compilestring(HSQUIRRELVM v) {
    const char* src;
    // The typemask ".ss" has already checked that the source is a string. The length comes from
    // the string object, not from strlen, so the whole buffer is compiled.
    sq_getstring(v, 2, &src);
    SQInteger size = Arg(v, 2).Str()->len;
    const char* name = "unnamedbuffer";
    if (sq_gettop(v) > 2) sq_getstring(v, 3, &name);
    // On success the compiled function is left on the stack top, and returning 1 hands it to the
    // script.
    if (SQ_FAILED(sq_compilebuffer(v, src, size, name, SQFalse))) return SQ_ERROR;
    return 1;
}

SQInteger base_getroottable(HSQUIRRELVM v) { return Return(v, v->roottable); }

SQInteger base_setroottable(HSQUIRRELVM v) {
    // The old root is captured before the swap, so the call returns the previous root table and
    // scripts can restore it later.
    Value old = v->roottable;
    if (SQ_FAILED(sq_setroottable(v))) return SQ_ERROR;
    return Return(v, old);
}

SQInteger base_getconsttable(HSQUIRRELVM v) { return Return(v, v->ss->consttable); }

SQInteger base_setconsttable(HSQUIRRELVM v) {
    // Same pattern as setroottable, but for the constant table in the shared state, which all VMs
    // of that state see.
    Value old = v->ss->consttable;
    if (SQ_FAILED(sq_setconsttable(v))) return SQ_ERROR;
    return Return(v, old);
}

SQInteger base_seterrorhandler(HSQUIRRELVM v) {
    sq_seterrorhandler(v);
    return 0;
}

SQInteger base_setdebughook(HSQUIRRELVM v) {
    sq_setdebughook(v);
    return 0;
}

SQInteger base_enabledebuginfo(HSQUIRRELVM v) {
    // Any truthy argument turns debug info on; only a false value turns it off.
    sq_enabledebuginfo(v, Arg(v, 2).IsFalse() ? SQFalse : SQTrue);
    return 0;
}

// Builds a table describing one call frame of target, which may be another thread than v. The
// table and its strings are created through v. An invalid level returns null rather than raising.
SQInteger StackInfosTable(HSQUIRRELVM v, HSQUIRRELVM target, SQInteger level) {
    SQStackInfos si;
    if (SQ_FAILED(sq_stackinfos(target, level, &si))) {
        sq_pushnull(v);
        return 1;
    }
    SQTable* t = SQTable::Create(v->ss, 0);
    Value tv(t);
    // Missing names or sources become "unknown", so the keys func and src are always present in a
    // successful result.
    t->NewSlot(Value(v->Str("func")), Value(v->Str(si.funcname ? si.funcname : "unknown")));
    t->NewSlot(Value(v->Str("src")), Value(v->Str(si.source ? si.source : "unknown")));
    t->NewSlot(Value(v->Str("line")), Value(si.line));
    SQTable* locals = SQTable::Create(v->ss, 0);
    Value lv(locals);
    SQUnsignedInteger idx = 0;
    const char* name;
    // Each sq_getlocal call pushes the local's value onto the target's stack. It is popped right
    // away, so target's stack ends as it started. The loop ends at the first index with no local.
    while ((name = sq_getlocal(target, (SQUnsignedInteger)level, idx++)) != nullptr) {
        Value val = target->Top();
        target->Pop();
        locals->NewSlot(Value(v->Str(name)), val);
    }
    t->NewSlot(Value(v->Str("locals")), lv);
    return Return(v, tv);
}

SQInteger base_getstackinfos(HSQUIRRELVM v) { return StackInfosTable(v, v, Arg(v, 2).ToInt()); }

SQInteger base_newthread(HSQUIRRELVM v) {
    // Only script closures can start a thread; a native closure is rejected here with the message
    // shown.
    if (Arg(v, 2)._type != OT_CLOSURE) return sq_throwerror(v, "parameter 1 has an invalid type 'function' ; expected: 'closure'");
    // The new thread gets an initial stack size of 32.
    HSQUIRRELVM th = sq_newthread(v, 32);
    // Moves the closure into the new thread's stack. The thread left on v's stack top is what
    // returning 1 hands back.
    sq_move(th, v, 2);
    return 1;
}

SQInteger base_suspend(HSQUIRRELVM v) { return sq_suspendvm(v); }

SQInteger base_callee(HSQUIRRELVM v) {
    if (SQ_FAILED(sq_getcallee(v))) return SQ_ERROR;
    return 1;
}

SQInteger base_collectgarbage(HSQUIRRELVM v) {
    // Pushes the count that sq_collectgarbage returns, so scripts see it as an integer.
    sq_pushinteger(v, sq_collectgarbage(v));
    return 1;
}

SQInteger base_resurrectunreachable(HSQUIRRELVM v) {
    sq_resurrectunreachable(v);
    return 1;
}

SQInteger base_dummy(HSQUIRRELVM) { return 0; }

// Each entry is name, function, parameter count check and typemask. A negative count means at
// least that many, counting `this`. In the typemask, the first character describes `this`, and "."
// accepts any type.
const SQRegFunction kBaseFuncs[] = {
    {"seterrorhandler", base_seterrorhandler, 2, nullptr},
    {"setdebughook", base_setdebughook, 2, nullptr},
    {"enabledebuginfo", base_enabledebuginfo, 2, nullptr},
    {"getstackinfos", base_getstackinfos, 2, ".n"},
    {"getroottable", base_getroottable, 1, nullptr},
    {"setroottable", base_setroottable, 2, nullptr},
    {"getconsttable", base_getconsttable, 1, nullptr},
    {"setconsttable", base_setconsttable, 2, nullptr},
    {"assert", base_assert, 2, nullptr},
    {"print", base_print, 2, nullptr},
    {"error", base_error, 2, nullptr},
    {"compilestring", base_compilestring, -2, ".ss"},
    {"newthread", base_newthread, 2, ".c"},
    {"suspend", base_suspend, -1, nullptr},
    {"array", base_array, -2, ".n"},
    {"type", base_type, 2, nullptr},
    {"callee", base_callee, 0, nullptr},
    {"dummy", base_dummy, 0, nullptr},
    {"collectgarbage", base_collectgarbage, 0, nullptr},
    {"resurrectunreachable", base_resurrectunreachable, 0, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ---------------------------------------------------------------- shared by delegates

SQInteger obj_weakref(HSQUIRRELVM v) {
    // Wraps the receiver (slot 1) in a weak reference and returns it. Every delegate table below
    // shares this and tostring.
    sq_weakref(v, 1);
    return 1;
}

SQInteger obj_tostring(HSQUIRRELVM v) {
    if (SQ_FAILED(sq_tostring(v, 1))) return SQ_ERROR;
    return 1;
}

// Empties the receiver in place and returns nothing.
SQInteger obj_clear(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_clear(v, 1)) ? 0 : SQ_ERROR; }

// ---------------------------------------------------------------- numbers

SQInteger number_tointeger(HSQUIRRELVM v) {
    const Value& o = Arg(v, 1);
    // Booleans become exactly 0 or 1. Other numbers go through ToInt, so a float is converted by
    // the VM's own rule.
    if (o._type == OT_BOOL) return Return(v, Value((SQInteger)(o.Int() ? 1 : 0)));
    return Return(v, Value(o.ToInt()));
}

SQInteger number_tofloat(HSQUIRRELVM v) {
    const Value& o = Arg(v, 1);
    if (o._type == OT_BOOL) return Return(v, Value((SQFloat)(o.Int() ? 1 : 0)));
    return Return(v, Value(o.ToFloat()));
}

SQInteger number_tochar(HSQUIRRELVM v) {
    const Value& o = Arg(v, 1);
    // The number is narrowed to a char, so only its low byte becomes the one-character string.
    // Bools give the byte 0 or 1.
    char c = (char)(o._type == OT_BOOL ? (o.Int() ? 1 : 0) : o.ToInt());
    return Return(v, Value(v->Str(&c, 1)));
}

const SQRegFunction kNumberDelegate[] = {
    {"tointeger", number_tointeger, 1, "n|b"},
    {"tofloat", number_tofloat, 1, "n|b"},
    {"tostring", obj_tostring, 1, "."},
    {"tochar", number_tochar, 1, "n|b"},
    {"weakref", obj_weakref, 1, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ---------------------------------------------------------------- strings

bool ParseNumber(const char* s, SQInteger base, Value& res) {
    bool isfloat = false;
    for (const char* p = s; *p; p++) {
        // 'e' marks a float only for bases up to 13. From base 14 on, 'e' is a digit, so "1e" in
        // base 16 stays an integer.
        if (*p == '.' || ((*p == 'e' || *p == 'E') && base <= 13)) {
            isfloat = true;
            break;
        }
    }
    char* end;
    if (isfloat) {
        // strtod parses as far as it can. "2.5kg" gives 2.5, and only a string with no leading
        // number fails.
        double d = strtod(s, &end);
        if (end == s) return false;
        res = Value((SQFloat)d);
        return true;
    }
    // saturate like a 32-bit C long, whatever the width of long here
    long long l = strtoll(s, &end, (int)base);
    if (end == s) return false;
    // A value beyond the 32-bit range is pinned to the nearest bound, so "5000000000" yields
    // 2147483647. As with strtod, trailing text after the digits is ignored.
    res = Value((SQInteger)std::clamp<long long>(l, INT32_MIN, INT32_MAX));
    return true;
}

SQInteger string_len(HSQUIRRELVM v) { return Return(v, Value(Arg(v, 1).Str()->len)); }

SQInteger string_tointeger(HSQUIRRELVM v) {
    SQInteger base = 10;
    // The base comes from the optional second argument and is passed straight to strtoll.
    if (sq_gettop(v) > 1) base = Arg(v, 2).ToInt();
    Value res;
    // A float-looking string still parses here, and its value is then converted with ToInt.
    if (!ParseNumber(Arg(v, 1).Str()->data, base, res)) return sq_throwerror(v, "cannot convert the string");
    return Return(v, Value(res.ToInt()));
}

SQInteger string_tofloat(HSQUIRRELVM v) {
    Value res;
    if (!ParseNumber(Arg(v, 1).Str()->data, 10, res)) return sq_throwerror(v, "cannot convert the string");
    return Return(v, Value(res.ToFloat()));
}

// Resolves [start, end) arguments at positions 2 and 3 like slice().
bool SliceRange(HSQUIRRELVM v, SQInteger len, SQInteger& start, SQInteger& end) {
    // Defaults are the whole range: start 0 and end len. Negative indexes count from the end, so
    // with len 5, slice(-2) gives [3, 5) and slice(1, -1) gives [1, 4).
    SQInteger top = sq_gettop(v);
    start = top > 1 ? Arg(v, 2).ToInt() : 0;
    end = top > 2 ? Arg(v, 3).ToInt() : len;
    if (start < 0) start += len;
    if (end < 0) end += len;
    // A start past len also lands here when end is left at len. For example, with len 5, slice(7)
    // makes end 5 < start 7.
    if (end < start) {
        sq_throwerror(v, "wrong indexes");
        return false;
    }
    // After these checks 0 <= start <= end <= len, so the callers' pointer and iterator arithmetic
    // stays inside the data.
    if (end > len || start < 0) {
        sq_throwerror(v, "slice out of range");
        return false;
    }
    return true;
}

SQInteger string_slice(HSQUIRRELVM v) {
    SQString* s = Arg(v, 1).Str();
    SQInteger start, end;
    if (!SliceRange(v, s->len, start, end)) return SQ_ERROR;
    return Return(v, Value(v->Str(s->data + start, end - start)));
}

SQInteger string_find(HSQUIRRELVM v) {
    SQString* s = Arg(v, 1).Str();
    SQString* sub = Arg(v, 2).Str();
    SQInteger start = sq_gettop(v) > 2 ? Arg(v, 3).ToInt() : 0;
    // A start outside [0, len) returns no value instead of raising. On an empty string every start
    // fails this test.
    if (start < 0 || start >= s->len) return 0;
    // The search runs over the explicit lengths, so zero bytes in either string take part in
    // matching.
    size_t at = std::string_view(s->data, s->len).find(std::string_view(sub->data, sub->len), start);
    return at == std::string_view::npos ? 0 : Return(v, Value((SQInteger)at));
}

SQInteger ChangeCase(HSQUIRRELVM v, bool upper) {
    SQString* s = Arg(v, 1).Str();
    SQInteger start, end;
    // The optional start and end limit the change to a sub-range. Characters outside it are copied
    // unchanged, so "abcd".toupper(1, 3) gives "aBCd".
    if (!SliceRange(v, s->len, start, end)) return SQ_ERROR;
    std::string r(s->data, s->len);
    for (SQInteger i = start; i < end; i++)
        r[i] = (char)(upper ? toupper((unsigned char)r[i]) : tolower((unsigned char)r[i]));
    return ReturnString(v, r);
}

SQInteger string_tolower(HSQUIRRELVM v) { return ChangeCase(v, false); }
SQInteger string_toupper(HSQUIRRELVM v) { return ChangeCase(v, true); }

const SQRegFunction kStringDelegate[] = {
    {"len", string_len, 1, "s"},
    {"tointeger", string_tointeger, -1, "sn"},
    {"tofloat", string_tofloat, 1, "s"},
    {"tostring", obj_tostring, 1, "."},
    {"slice", string_slice, -1, "s n n"},
    {"find", string_find, -2, "s s n"},
    {"tolower", string_tolower, -1, "s n n"},
    {"toupper", string_toupper, -1, "s n n"},
    {"weakref", obj_weakref, 1, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ---------------------------------------------------------------- tables

SQInteger table_len(HSQUIRRELVM v) { return Return(v, Value(Arg(v, 1).Table()->Len())); }

SQInteger table_rawget(HSQUIRRELVM v) {
    if (SQ_FAILED(sq_rawget(v, 1))) return SQ_ERROR;
    return 1;
}

SQInteger table_rawset(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_rawset(v, 1)) ? 0 : SQ_ERROR; }

SQInteger table_rawdelete(HSQUIRRELVM v) {
    // Passing SQTrue asks for the removed value to be pushed, and it becomes the result.
    if (SQ_FAILED(sq_rawdeleteslot(v, 1, SQTrue))) return SQ_ERROR;
    return 1;
}

SQInteger container_rawin(HSQUIRRELVM v) {
    Value self = Arg(v, 1);
    Value key = Arg(v, 2);
    bool found = false;
    switch (self._type) {
    // A null key is never reported as present. The check reads only the container's own slots and
    // does not go through delegates.
    case OT_TABLE: found = key._type != OT_NULL && self.Table()->Find(key) != nullptr; break;
    case OT_CLASS: found = key._type != OT_NULL && self.Class()->members->Find(key) != nullptr; break;
    // Instances are checked against their class's member table, not against their own per-instance
    // values.
    case OT_INSTANCE: found = key._type != OT_NULL && self.Instance()->cls->members->Find(key) != nullptr; break;
    default: break;
    }
    return Return(v, Value::Bool(found));
}

SQInteger table_setdelegate(HSQUIRRELVM v) {
    if (SQ_FAILED(sq_setdelegate(v, 1))) return SQ_ERROR;
    // Returns the table itself, so calls can be chained.
    sq_push(v, 1);
    return 1;
}

SQInteger table_getdelegate(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_getdelegate(v, 1)) ? 1 : SQ_ERROR; }

const SQRegFunction kTableDelegate[] = {
    {"len", table_len, 1, "t"},
    {"rawget", table_rawget, 2, "t"},
    {"rawset", table_rawset, 3, "t"},
    {"rawdelete", table_rawdelete, 2, "t"},
    {"rawin", container_rawin, 2, "t"},
    {"weakref", obj_weakref, 1, nullptr},
    {"tostring", obj_tostring, 1, "."},
    {"clear", obj_clear, 1, "."},
    {"setdelegate", table_setdelegate, 2, ".t|o"},
    {"getdelegate", table_getdelegate, 1, "."},
    {nullptr, nullptr, 0, nullptr}};

// ---------------------------------------------------------------- arrays

std::vector<Value>& Vals(HSQUIRRELVM v) { return Arg(v, 1).Array()->values; }

SQInteger array_len(HSQUIRRELVM v) { return Return(v, Value((SQInteger)Vals(v).size())); }

SQInteger array_append(HSQUIRRELVM v) {
    // Vals returns a reference into the receiver's vector. It is safe to use here because nothing
    // runs script code between fetching it and using it.
    Vals(v).push_back(Arg(v, 2));
    return 0;
}

SQInteger array_extend(HSQUIRRELVM v) {
    // The source values are copied first. With this, a.extend(a) on [1, 2] appends exactly once,
    // giving [1, 2, 1, 2], even though insert would reallocate the same vector.
    std::vector<Value> add = Arg(v, 2).Array()->values;
    auto& vals = Vals(v);
    vals.insert(vals.end(), add.begin(), add.end());
    return 0;
}

SQInteger array_pop(HSQUIRRELVM v) {
    auto& vals = Vals(v);
    if (vals.empty()) return sq_throwerror(v, "empty array");
    // The last element is moved out before pop_back destroys its slot.
    Value last = std::move(vals.back());
    vals.pop_back();
    return Return(v, last);
}

SQInteger array_top(HSQUIRRELVM v) {
    auto& vals = Vals(v);
    if (vals.empty()) return sq_throwerror(v, "top() on a empty array");
    return Return(v, vals.back());
}

SQInteger array_insert(HSQUIRRELVM v) {
    auto& vals = Vals(v);
    SQInteger idx = Arg(v, 2).ToInt();
    // An index equal to the size is allowed and appends at the end. Anything below 0 or above the
    // size raises.
    if (idx < 0 || idx > (SQInteger)vals.size()) return sq_throwerror(v, "index out of range");
    vals.insert(vals.begin() + idx, Arg(v, 3));
    return 0;
}

SQInteger array_remove(HSQUIRRELVM v) {
    auto& vals = Vals(v);
    SQInteger idx = Arg(v, 2).ToInt();
    if (idx < 0 || idx >= (SQInteger)vals.size()) return sq_throwerror(v, "idx out of range");
    // The removed value is copied out before the erase shifts later elements down, and then
    // returned.
    Value old = vals[idx];
    vals.erase(vals.begin() + idx);
    return Return(v, old);
}

SQInteger array_resize(HSQUIRRELVM v) {
    SQInteger size = Arg(v, 2).ToInt();
    if (size < 0) return sq_throwerror(v, "negative size");
    // Same byte-cost check as array(). Shrinking drops the tail, and growing fills new slots with
    // the optional third argument.
    if (!v->ss->CanAllocate((size_t)size * sizeof(Value))) return sq_throwerror(v, "out of memory");
    Value fill = sq_gettop(v) > 2 ? Arg(v, 3) : Value();
    Vals(v).resize(size, fill);
    return 0;
}

SQInteger array_reverse(HSQUIRRELVM v) {
    sq_arrayreverse(v, 1);
    return 0;
}

// Calls the function pushed below `nparams` arguments (the first is its
// this) without the error handler; pops them all.
bool CallPushed(HSQUIRRELVM v, SQInteger nparams, Value& result) {
    // With 2 params the callee sits three below the top, with `this` and one argument above it.
    // Call runs with its frame base at the first parameter.
    Value callee = v->stack[v->top - nparams - 1];
    bool ok = v->Call(callee, nparams, v->top - nparams, result, false);
    // Pops the parameters and the callee together, so the stack height is restored whether or not
    // the call failed.
    v->Pop(nparams + 1);
    return ok;
}

// The order of two values for sort without a compare function: true on
// success with the result in `res`.
inline bool NaturalCompare(HSQUIRRELVM v, const Value& a, const Value& b, SQInteger& res) {
    if (a._type == OT_INTEGER && b._type == OT_INTEGER) {
        // Two integers are ordered directly, without the VM's general comparison. For example, 3
        // vs 7 gives -1.
        res = a.Int() < b.Int() ? -1 : (a.Int() == b.Int() ? 0 : 1);
        return true;
    }
    return v->ObjCmp(a, b, res);
}

// The order the script's compare function gives, the same way.
bool CallCompare(HSQUIRRELVM v, const Value& cmp, const Value& a, const Value& b, SQInteger& res) {
    // the arguments go straight into the stack: sorting calls this often
    SQInteger base = v->top;
    if (!v->EnsureStack(base + 3)) return false;
    // The compare function is called with the root table as `this`, followed by the two values.
    v->stack[base] = v->roottable;
    v->stack[base + 1] = a;
    v->stack[base + 2] = b;
    v->top = base + 3;
    Value r;
    bool ok = v->Call(cmp, 3, base, r, false);
    v->Pop(3);
    if (!ok) {
        // A string error raised by the compare function itself is kept. Any other failure is
        // replaced by a generic message.
        if (v->lasterror._type != OT_STRING) v->Raise("compare func failed");
        return false;
    }
    if (!r.IsNumeric()) {
        v->Raise("numeric value expected as return value of the compare function");
        return false;
    }
    // Only the sign matters to the sort. A float result is converted with ToInt first, so 0.5 may
    // count as equal.
    res = r.ToInt();
    return true;
}

// `compare(a, b, res)` is one of the two above; each sort gets its own copy
// of the loops, so the natural order compares integers inline.
template <class Compare>
bool SiftDown(HSQUIRRELVM v, std::vector<Value>& a, Compare compare, SQInteger root, SQInteger bottom) {
    // The heap uses children root*2 and root*2+1, with bottom as the last index in use. The larger
    // child is chosen, and the root moves down while it compares below that child.
    while (root * 2 <= bottom) {
        SQInteger child = root * 2;
        if (child != bottom) {
            SQInteger r;
            if (!compare(a[child], a[child + 1], r)) return false;
            if (!(r > 0)) child++;
        }
        SQInteger r;
        if (!compare(a[root], a[child], r)) return false;
        if (r < 0) {
            // The larger child can still be the root itself when root is 0. That happens when a[0]
            // beat a[1], so a[0] is then compared with itself. Any compare function that reports a
            // value as less than itself stops the sort with this error.
            if (root == child) {
                v->Raise("inconsistent compare function");
                return false;
            }
            std::swap(a[root], a[child]);
            root = child;
        } else {
            break;
        }
    }
    return true;
}

template <class Compare>
bool HeapSort(HSQUIRRELVM v, std::vector<Value>& a, Compare compare) {
    SQInteger n = (SQInteger)a.size();
    // Builds the heap from the middle down to index 0. The second loop then swaps the largest
    // element to position i and restores the heap over [0, i-1], leaving ascending order. For
    // example, [3, 1, 2] becomes [1, 2, 3].
    for (SQInteger i = n / 2; i >= 0; i--)
        if (!SiftDown(v, a, compare, i, n - 1)) return false;
    for (SQInteger i = n - 1; i >= 1; i--) {
        std::swap(a[0], a[i]);
        if (!SiftDown(v, a, compare, 0, i - 1)) return false;
    }
    return true;
}

SQInteger array_sort(HSQUIRRELVM v) {
    Value arr = Arg(v, 1);
    Value cmp = sq_gettop(v) > 1 ? Arg(v, 2) : Value();
    // sort a private copy so a comparator that changes the array cannot
    // make the sort read outside it
    std::vector<Value> a = arr.Array()->values;
    // Zero or one element needs no comparisons, so the compare function is never called.
    if (a.size() < 2) return 0;
    auto natural = [v](const Value& x, const Value& y, SQInteger& r) { return NaturalCompare(v, x, y, r); };
    auto call = [v, &cmp](const Value& x, const Value& y, SQInteger& r) { return CallCompare(v, cmp, x, y, r); };
    // A null compare argument selects the natural order; anything else is called as the
    // comparator.
    bool ok = cmp._type == OT_NULL ? HeapSort(v, a, natural) : HeapSort(v, a, call);
    if (!ok) return SQ_ERROR;
    // The array is replaced only after a complete sort. On any failure it keeps its old contents
    // and order.
    arr.Array()->values = std::move(a);
    return 0;
}

SQInteger array_slice(HSQUIRRELVM v) {
    auto& vals = Vals(v);
    SQInteger start, end;
    if (!SliceRange(v, (SQInteger)vals.size(), start, end)) return SQ_ERROR;
    SQArray* r = SQArray::Create(v->ss, 0);
    Value rv(r);
    // SliceRange guarantees 0 <= start <= end <= size, so both iterators are valid for assign.
    r->values.assign(vals.begin() + start, vals.begin() + end);
    return Return(v, rv);
}

// Calls f with this = the array and the given arguments; result on success.
bool CallWithArray(HSQUIRRELVM v, const Value& arr, const Value& f, std::initializer_list<Value> args,
                   Value& res) {
    // The callee goes first, then the array as `this`, then the arguments. So the parameter count
    // is the argument count plus one.
    v->Push(f);
    v->Push(arr);
    for (const Value& a : args) v->Push(a);
    return CallPushed(v, (SQInteger)args.size() + 1, res);
}

SQInteger array_map(HSQUIRRELVM v) {
    Value arr = Arg(v, 1);
    Value f = Arg(v, 2);
    SQArray* out = SQArray::Create(v->ss, 0);
    Value ov(out);
    out->values.reserve(arr.Array()->values.size());
    // The array is looked up again on every pass and its size rechecked. The callback can grow or
    // shrink it, which would invalidate any reference held across the call.
    for (SQInteger i = 0; i < arr.Array()->Size(); i++) {
        Value r;
        // The element is copied into the argument list before the call, so the callback sees the
        // value as it was at index i.
        if (!CallWithArray(v, arr, f, {arr.Array()->values[i]}, r)) return SQ_ERROR;
        out->values.push_back(r);
    }
    return Return(v, ov);
}

SQInteger array_apply(HSQUIRRELVM v) {
    Value arr = Arg(v, 1);
    Value f = Arg(v, 2);
    for (SQInteger i = 0; i < arr.Array()->Size(); i++) {
        Value r;
        if (!CallWithArray(v, arr, f, {arr.Array()->values[i]}, r)) return SQ_ERROR;
        // Writes back only if the callback has not shrunk the array below i. Otherwise the result
        // is dropped and the loop ends at the next size check.
        if (i < arr.Array()->Size()) arr.Array()->values[i] = r;
    }
    return 0;
}

SQInteger array_reduce(HSQUIRRELVM v) {
    Value arr = Arg(v, 1);
    Value f = Arg(v, 2);
    SQInteger n = arr.Array()->Size();
    // An empty array returns no value. With one element, that element is returned without calling
    // the function.
    if (n == 0) return 0;
    Value acc = arr.Array()->values[0];
    for (SQInteger i = 1; i < arr.Array()->Size(); i++) {
        Value r;
        // The function receives (accumulator, element). For [1, 2, 3] with addition, the calls are
        // (1, 2) and then (3, 3), giving 6.
        if (!CallWithArray(v, arr, f, {acc, arr.Array()->values[i]}, r)) return SQ_ERROR;
        acc = r;
    }
    return Return(v, acc);
}

SQInteger array_filter(HSQUIRRELVM v) {
    Value arr = Arg(v, 1);
    Value f = Arg(v, 2);
    SQArray* out = SQArray::Create(v->ss, 0);
    Value ov(out);
    for (SQInteger i = 0; i < arr.Array()->Size(); i++) {
        Value e = arr.Array()->values[i];
        Value r;
        // The callback gets (index, element) with the array as `this`. Any result that is not
        // false keeps the element, so 0 and null drop it.
        if (!CallWithArray(v, arr, f, {Value(i), e}, r)) return SQ_ERROR;
        if (!r.IsFalse()) out->values.push_back(e);
    }
    return Return(v, ov);
}

SQInteger array_find(HSQUIRRELVM v) {
    auto& vals = Vals(v);
    const Value& x = Arg(v, 2);
    for (size_t i = 0; i < vals.size(); i++)
        if (IsEqual(vals[i], x)) return Return(v, Value((SQInteger)i));
    return 0;
}

const SQRegFunction kArrayDelegate[] = {
    {"len", array_len, 1, "a"},
    {"append", array_append, 2, "a"},
    {"extend", array_extend, 2, "aa"},
    {"push", array_append, 2, "a"},
    {"pop", array_pop, 1, "a"},
    {"top", array_top, 1, "a"},
    {"insert", array_insert, 3, "an"},
    {"remove", array_remove, 2, "an"},
    {"resize", array_resize, -2, "an"},
    {"reverse", array_reverse, 1, "a"},
    {"sort", array_sort, -1, "ac"},
    {"slice", array_slice, -1, "ann"},
    {"weakref", obj_weakref, 1, nullptr},
    {"tostring", obj_tostring, 1, "."},
    {"clear", obj_clear, 1, "."},
    {"map", array_map, 2, "ac"},
    {"apply", array_apply, 2, "ac"},
    {"reduce", array_reduce, 2, "ac"},
    {"filter", array_filter, 2, "ac"},
    {"find", array_find, 2, "a."},
    {nullptr, nullptr, 0, nullptr}};

// ---------------------------------------------------------------- functions

SQInteger CallClosure(HSQUIRRELVM v, bool raise) {
    // Slot 1 is the closure and everything above it is passed. So slot 2 becomes `this` for the
    // callee, and the result is pushed and returned.
    if (SQ_FAILED(sq_call(v, sq_gettop(v) - 1, SQTrue, raise ? SQTrue : SQFalse))) return SQ_ERROR;
    return 1;
}

SQInteger closure_call(HSQUIRRELVM v) { return CallClosure(v, true); }
SQInteger closure_pcall(HSQUIRRELVM v) { return CallClosure(v, false); }

SQInteger ArrayCall(HSQUIRRELVM v, bool raise) {
    Value arr = Arg(v, 2);
    // Pushes the closure as the callee. The array's first element then becomes `this`, and the
    // rest become the arguments.
    sq_push(v, 1);
    // The values are copied first, so pushing onto the VM stack cannot disturb the vector being
    // read.
    std::vector<Value> args = arr.Array()->values;
    for (auto& a : args) v->Push(a);
    if (SQ_FAILED(sq_call(v, (SQInteger)args.size(), SQTrue, raise ? SQTrue : SQFalse))) return SQ_ERROR;
    return 1;
}

SQInteger closure_acall(HSQUIRRELVM v) { return ArrayCall(v, true); }
SQInteger closure_pacall(HSQUIRRELVM v) { return ArrayCall(v, false); }

SQInteger closure_bindenv(HSQUIRRELVM v) {
    if (SQ_FAILED(sq_bindenv(v, 1))) return SQ_ERROR;
    return 1;
}

SQInteger closure_getinfos(HSQUIRRELVM v) {
    Value o = Arg(v, 1);
    SQTable* t = SQTable::Create(v->ss, 0);
    Value tv(t);
    auto set = [&](const char* k, const Value& val) { t->NewSlot(Value(v->Str(k)), val); };
    if (o._type == OT_CLOSURE) {
        SQClosure* c = o.Closure();
        SQFunctionProto* p = c->proto;
        SQArray* params = SQArray::Create(v->ss, 0);
        Value pv(params);
        // The parameter names come from the prototype. A "..." entry is appended when the function
        // takes variable arguments.
        for (auto& n : p->parameters) params->values.push_back(n);
        if (p->varparams) params->values.push_back(Value(v->Str("...")));
        SQArray* defs = SQArray::Create(v->ss, 0);
        Value dv(defs);
        // Only the first ndefaultparams entries of the closure's defaults are listed.
        for (SQInteger i = 0; i < p->ndefaultparams; i++) defs->values.push_back(c->defaults[i]);
        set("native", Value::Bool(false));
        set("name", p->name);
        set("src", p->sourcename);
        set("parameters", pv);
        set("varargs", Value((SQInteger)(p->varparams ? 1 : 0)));
        set("defparams", dv);
    } else {
        // Every value that is not a script closure is read as a native closure here.
        SQNativeClosure* nc = o.NativeClosure();
        set("native", Value::Bool(true));
        set("name", nc->name);
        set("paramscheck", Value(nc->nparamscheck));
        // A native closure with no typemask reports typecheck as null instead of an empty array.
        if (nc->typecheck.empty()) {
            set("typecheck", Value());
        } else {
            SQArray* tc = SQArray::Create(v->ss, 0);
            Value tcv(tc);
            for (SQInteger m : nc->typecheck) tc->values.push_back(Value(m));
            set("typecheck", tcv);
        }
    }
    return Return(v, tv);
}

SQInteger closure_getroot(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_getclosureroot(v, 1)) ? 1 : SQ_ERROR; }

SQInteger closure_setroot(HSQUIRRELVM v) {
    if (SQ_FAILED(sq_setclosureroot(v, 1))) return SQ_ERROR;
    // Returns the closure itself after changing its root, so calls can be chained.
    sq_push(v, 1);
    return 1;
}

const SQRegFunction kClosureDelegate[] = {
    {"call", closure_call, -1, "c"},
    {"pcall", closure_pcall, -1, "c"},
    {"acall", closure_acall, 2, "ca"},
    {"pacall", closure_pacall, 2, "ca"},
    {"weakref", obj_weakref, 1, nullptr},
    {"tostring", obj_tostring, 1, "."},
    {"bindenv", closure_bindenv, 2, "c x|y|t"},
    {"getinfos", closure_getinfos, 1, "c"},
    {"getroot", closure_getroot, 1, "c"},
    {"setroot", closure_setroot, 2, "ct"},
    {nullptr, nullptr, 0, nullptr}};

// ---------------------------------------------------------------- generators, threads

SQInteger generator_getstatus(HSQUIRRELVM v) {
    switch (Arg(v, 1).Generator()->state) {
    case SQGenerator::Suspended: return ReturnString(v, "suspended");
    case SQGenerator::Running: return ReturnString(v, "running");
    // Every state other than Suspended and Running is reported as "dead".
    default: return ReturnString(v, "dead");
    }
}

const SQRegFunction kGeneratorDelegate[] = {
    {"getstatus", generator_getstatus, 1, "g"},
    {"weakref", obj_weakref, 1, nullptr},
    {"tostring", obj_tostring, 1, "."},
    {nullptr, nullptr, 0, nullptr}};

// Moves the thread's result to the caller, or its error.
SQInteger ThreadResult(HSQUIRRELVM v, HSQUIRRELVM th, SQRESULT r) {
    if (SQ_FAILED(r)) {
        // The thread's error is copied into the caller's VM, so the failing call raises it there.
        v->lasterror = th->lasterror;
        // A thread that finished or failed has its stack cut back to slot 1, keeping the closure
        // it was created with. A suspended thread keeps its stack so it can be woken later.
        if (!th->suspended) sq_settop(th, 1);
        return SQ_ERROR;
    }
    // The call or wakeup left its result on the thread's top. It is popped there and pushed to the
    // caller.
    Value res = th->Top();
    th->Pop();
    if (!th->suspended) sq_settop(th, 1);
    return Return(v, res);
}

SQInteger thread_call(HSQUIRRELVM v) {
    HSQUIRRELVM th = Arg(v, 1).Thread();
    // Only an idle thread can be started. A suspended or running one must be woken with wakeup
    // instead.
    if (sq_getvmstate(th) != SQ_VMSTATE_IDLE) return sq_throwerror(v, "wrong status");
    SQInteger nargs = sq_gettop(v);
    // Leaves only the thread's closure in slot 1 and pushes a copy of it as the callee. The root
    // table then becomes `this`.
    sq_settop(th, 1);
    sq_push(th, 1);
    th->Push(th->roottable);
    // Moves each script argument after the thread. For t.call(a, b), nargs is 3 and the thread
    // receives root, a, b, which are the 3 parameters passed to sq_call.
    for (SQInteger i = 2; i <= nargs; i++) sq_move(th, v, i);
    return ThreadResult(v, th, sq_call(th, nargs, SQTrue, SQTrue));
}

SQInteger thread_wakeup(HSQUIRRELVM v) {
    HSQUIRRELVM th = Arg(v, 1).Thread();
    SQInteger state = sq_getvmstate(th);
    if (state == SQ_VMSTATE_IDLE) return sq_throwerror(v, "cannot wakeup a idle thread");
    if (state == SQ_VMSTATE_RUNNING) return sq_throwerror(v, "cannot wakeup a running thread");
    // An optional value is moved onto the thread and given to the resumed code as the result of
    // its suspend.
    bool hasvalue = sq_gettop(v) > 1;
    if (hasvalue) sq_move(th, v, 2);
    return ThreadResult(v, th, sq_wakeupvm(th, hasvalue ? SQTrue : SQFalse, SQTrue, SQTrue, SQFalse));
}

SQInteger thread_wakeupthrow(HSQUIRRELVM v) {
    HSQUIRRELVM th = Arg(v, 1).Thread();
    SQInteger state = sq_getvmstate(th);
    if (state == SQ_VMSTATE_IDLE) return sq_throwerror(v, "cannot wakeup a idle thread");
    if (state == SQ_VMSTATE_RUNNING) return sq_throwerror(v, "cannot wakeup a running thread");
    // The third argument defaults to true. When it is false, an error the woken thread does not
    // catch is swallowed instead of raised in the caller.
    bool propagate = sq_gettop(v) < 3 || !Arg(v, 3).IsFalse();
    // The thrown value is placed as the thread's last error before waking with the throw flag set,
    // so it is raised inside the thread.
    th->lasterror = Arg(v, 2);
    SQRESULT r = sq_wakeupvm(th, SQFalse, SQTrue, SQTrue, SQTrue);
    if (SQ_FAILED(r) && !propagate) {
        // The error is dropped, the thread's stack is reset to its closure, and the caller gets no
        // value.
        sq_settop(th, 1);
        return 0;
    }
    return ThreadResult(v, th, r);
}

SQInteger thread_getstatus(HSQUIRRELVM v) {
    switch (sq_getvmstate(Arg(v, 1).Thread())) {
    case SQ_VMSTATE_IDLE: return ReturnString(v, "idle");
    case SQ_VMSTATE_RUNNING: return ReturnString(v, "running");
    // Any state other than idle and running is reported as "suspended".
    default: return ReturnString(v, "suspended");
    }
}

SQInteger thread_getstackinfos(HSQUIRRELVM v) {
    return StackInfosTable(v, Arg(v, 1).Thread(), Arg(v, 2).ToInt());
}

const SQRegFunction kThreadDelegate[] = {
    {"call", thread_call, -1, "v"},
    {"wakeup", thread_wakeup, -1, "v"},
    {"wakeupthrow", thread_wakeupthrow, -2, "v.b"},
    {"getstatus", thread_getstatus, 1, "v"},
    {"weakref", obj_weakref, 1, nullptr},
    {"getstackinfos", thread_getstackinfos, 2, "vn"},
    {"tostring", obj_tostring, 1, "."},
    {nullptr, nullptr, 0, nullptr}};

// ---------------------------------------------------------------- classes, instances, weakrefs

SQInteger class_getattributes(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_getattributes(v, 1)) ? 1 : SQ_ERROR; }
SQInteger class_setattributes(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_setattributes(v, 1)) ? 1 : SQ_ERROR; }

SQInteger class_rawset(HSQUIRRELVM v) {
    Value key = Arg(v, 2);
    // A null key is ignored and the call still succeeds.
    if (key._type != OT_NULL) Arg(v, 1).Class()->NewSlot(key, Arg(v, 3), false);
    return 0;
}

SQInteger class_instance(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_createinstance(v, 1)) ? 1 : SQ_ERROR; }
SQInteger class_getbase(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_getbase(v, 1)) ? 1 : SQ_ERROR; }

SQInteger NewMemberFromScript(HSQUIRRELVM v, bool raw) {
    SQInteger top = sq_gettop(v);
    Value key = Arg(v, 2);
    Value val = Arg(v, 3);
    // The optional fourth argument supplies attributes, and a truthy fifth marks the member
    // static. A missing fifth means not static.
    Value attrs = top > 3 ? Arg(v, 4) : Value();
    bool isstatic = top > 4 && !Arg(v, 5).IsFalse();
    // Unlike class rawset, a null key raises here.
    if (key._type == OT_NULL) return sq_throwerror(v, "null key");
    if (!v->NewSlotA(Arg(v, 1), key, val, attrs, isstatic, raw)) return SQ_ERROR;
    return 0;
}

SQInteger class_newmember(HSQUIRRELVM v) { return NewMemberFromScript(v, false); }
SQInteger class_rawnewmember(HSQUIRRELVM v) { return NewMemberFromScript(v, true); }

const SQRegFunction kClassDelegate[] = {
    {"getattributes", class_getattributes, 2, "y."},
    {"setattributes", class_setattributes, 3, "y.."},
    {"rawget", table_rawget, 2, "y"},
    {"rawset", class_rawset, 3, "y"},
    {"rawin", container_rawin, 2, "y"},
    {"weakref", obj_weakref, 1, nullptr},
    {"tostring", obj_tostring, 1, "."},
    {"instance", class_instance, 1, "y"},
    {"getbase", class_getbase, 1, "y"},
    {"newmember", class_newmember, -3, "y"},
    {"rawnewmember", class_rawnewmember, -3, "y"},
    {nullptr, nullptr, 0, nullptr}};

SQInteger instance_getclass(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_getclass(v, 1)) ? 1 : SQ_ERROR; }

const SQRegFunction kInstanceDelegate[] = {
    {"getclass", instance_getclass, 1, "x"},
    {"rawget", table_rawget, 2, "x"},
    {"rawset", table_rawset, 3, "x"},
    {"rawin", container_rawin, 2, "x"},
    {"weakref", obj_weakref, 1, nullptr},
    {"tostring", obj_tostring, 1, "."},
    {nullptr, nullptr, 0, nullptr}};

SQInteger weakref_ref(HSQUIRRELVM v) { return SQ_SUCCEEDED(sq_getweakrefval(v, 1)) ? 1 : SQ_ERROR; }

const SQRegFunction kWeakRefDelegate[] = {
    {"ref", weakref_ref, 1, "r"},
    {"weakref", obj_weakref, 1, nullptr},
    {"tostring", obj_tostring, 1, "."},
    {nullptr, nullptr, 0, nullptr}};

// Adds the native functions of the list to a table, each named and with its
// parameter checks.
void RegisterFunctions(SQVM* v, SQTable* t, const SQRegFunction* funcs) {
    for (const SQRegFunction* f = funcs; f->name; f++) {
        // Each entry becomes a native closure whose name is set from the list. The same name Value
        // is then used as the table key.
        SQNativeClosure* nc = SQNativeClosure::Create(v->ss, f->f, 0);
        Value closure(nc);
        nc->name = Value(v->Str(f->name));
        nc->nparamscheck = f->nparamscheck;
        if (f->typemask) CompileTypemask(nc->typecheck, f->typemask);
        // For this marker the count check is replaced by the number of compiled typemask entries.
        // For example, "an" makes it 2.
        if (f->nparamscheck == SQ_MATCHTYPEMASKSTRING) nc->nparamscheck = (SQInteger)nc->typecheck.size();
        t->NewSlot(nc->name, closure);
    }
}

Value MakeDelegate(SQVM* v, const SQRegFunction* funcs) {
    Value t(SQTable::Create(v->ss, 0));
    RegisterFunctions(v, t.Table(), funcs);
    return t;
}

}  // namespace

namespace sqe {

void InitDefaultDelegates(SQSharedState* ss, SQVM* v) {
    // Builds one table per value type into the shared state. Each delegate function is therefore
    // created once and shared by every VM of that state.
    ss->table_dd = MakeDelegate(v, kTableDelegate);
    ss->array_dd = MakeDelegate(v, kArrayDelegate);
    ss->string_dd = MakeDelegate(v, kStringDelegate);
    ss->number_dd = MakeDelegate(v, kNumberDelegate);
    ss->closure_dd = MakeDelegate(v, kClosureDelegate);
    ss->generator_dd = MakeDelegate(v, kGeneratorDelegate);
    ss->thread_dd = MakeDelegate(v, kThreadDelegate);
    ss->class_dd = MakeDelegate(v, kClassDelegate);
    ss->instance_dd = MakeDelegate(v, kInstanceDelegate);
    ss->weakref_dd = MakeDelegate(v, kWeakRefDelegate);
}

void RegisterBaseLib(SQVM* v) {
    // Base functions go into this VM's root table.
    SQTable* root = v->roottable.Table();
    RegisterFunctions(v, root, kBaseFuncs);
    auto setvalue = [&](const char* name, const Value& val) { root->NewSlot(Value(v->Str(name)), val); };
    // The version, character size and sizes of the integer and float types become root-table
    // values, so scripts can read them as plain globals.
    setvalue("_versionnumber_", Value((SQInteger)SQUIRREL_VERSION_NUMBER));
    setvalue("_version_", Value(v->Str(SQUIRREL_VERSION)));
    setvalue("_charsize_", Value((SQInteger)sizeof(SQChar)));
    setvalue("_intsize_", Value((SQInteger)sizeof(SQInteger)));
    setvalue("_floatsize_", Value((SQInteger)sizeof(SQFloat)));
}

}  // namespace sqe
