// The C interface as an embedding host uses it.
#include "sqengine_natives.h"
#include "sqstdstring.h"
#include "squirrel.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Collects what the engine prints, through both the print and the error function, and is cleared
// before each test.
std::string g_output;

// Formats into a 1024-byte buffer, so vsnprintf cuts off any longer message before it is appended.
void CapturePrint(HSQUIRRELVM, const SQChar* format, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, format);
    vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    g_output += buf;
}

class SqApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_output.clear();
        // The stack starts at 64 slots; the metamethod test below needs the engine to grow it
        // while running.
        v = sq_open(64);
        // Error output goes to the same place, so anything the engine prints as an error also
        // lands in g_output.
        sq_setprintfunc(v, CapturePrint, CapturePrint);
    }
    void TearDown() override {
        if (v) sq_close(v);
    }

    // Compiles and runs `source` with the root table as this.
    SQRESULT Run(const std::string& source) {
        // The top is saved so that the compiled closure, and whatever a failed call leaves, are
        // popped afterwards and each test starts from the same stack.
        SQInteger top = sq_gettop(v);
        // raiseerror is false, so a compile error only sets the last error and calls no compiler
        // error handler.
        if (SQ_FAILED(sq_compilebuffer(v, source.c_str(), (SQInteger)source.size(), "test", SQFalse)))
            return SQ_ERROR;
        sq_pushroottable(v);
        // One parameter: the root table pushed just above, which the script sees as this.
        SQRESULT r = sq_call(v, 1, SQFalse, SQFalse);
        sq_settop(v, top);
        return r;
    }
    std::string LastError() {
        // sq_getlasterror pushes the error; a value that is not a string reads as "". The text is
        // copied into r before the pop, since the pop may drop the last reference to the string.
        sq_getlasterror(v);
        const SQChar* s = "";
        if (sq_gettype(v, -1) == OT_STRING) sq_getstring(v, -1, &s);
        std::string r = s;
        sq_pop(v, 1);
        return r;
    }
    void Register(const char* name, SQFUNCTION f, SQInteger nparams, const char* mask) {
        // Leaves the stack as it found it: root, name and closure are pushed, sq_newslot pops name
        // and closure, and the final pop removes the root.
        sq_pushroottable(v);
        sq_pushstring(v, name, -1);
        sq_newclosure(v, f, 0);
        // nparams counts this as well, and the mask's first character stands for this, so 2 with
        // ".n" means one number argument.
        ASSERT_TRUE(SQ_SUCCEEDED(sq_setparamscheck(v, nparams, mask)));
        // This name is what the debug hook and stack infos later report for the native.
        sq_setnativeclosurename(v, -1, name);
        sq_newslot(v, -3, SQFalse);
        sq_pop(v, 1);
    }

    HSQUIRRELVM v = nullptr;
};

// ---------------------------------------------------------------- stack discipline

TEST_F(SqApiTest, StackOperationsMoveValuesAsDocumented) {
    EXPECT_EQ(0, sq_gettop(v));
    sq_pushinteger(v, 1);
    sq_pushinteger(v, 2);
    sq_pushinteger(v, 3);
    sq_push(v, 1);  // copy of the first
    ASSERT_EQ(4, sq_gettop(v));
    SQInteger i;
    sq_getinteger(v, -1, &i);
    EXPECT_EQ(1, i);
    // Removing the second item turns 1 2 3 1 into 1 3 1, so index 2 now holds 3.
    sq_remove(v, 2);
    ASSERT_EQ(3, sq_gettop(v));
    sq_getinteger(v, 2, &i);
    EXPECT_EQ(3, i);
    // Raising the top from 3 to 5 fills the two new slots with null.
    sq_settop(v, 5);
    EXPECT_EQ(OT_NULL, sq_gettype(v, -1));
    sq_settop(v, 1);
    EXPECT_EQ(1, sq_gettop(v));
    sq_poptop(v);
    EXPECT_EQ(0, sq_gettop(v));
}

TEST_F(SqApiTest, CmpComparesTopWithSecond) {
    sq_pushinteger(v, 3);
    sq_pushinteger(v, 5);
    // 5 on top against 3 below gives a positive result, and so does "b" over "a".
    EXPECT_GT(sq_cmp(v), 0);
    sq_pushstring(v, "a", -1);
    sq_pushstring(v, "b", -1);
    EXPECT_GT(sq_cmp(v), 0);
    // sq_cmp pops nothing: all four values are still there.
    EXPECT_EQ(4, sq_gettop(v));
}

TEST_F(SqApiTest, CallPopsArgumentsButLeavesTheCallee) {
    ASSERT_EQ(SQ_OK, Run("function add(a, b) { return a + b; }"));
    sq_pushroottable(v);
    sq_pushstring(v, "add", -1);
    ASSERT_EQ(SQ_OK, sq_get(v, -2));
    sq_pushroottable(v);
    sq_pushinteger(v, 40);
    sq_pushinteger(v, 2);
    // Three parameters: the root table as this, then 40 and 2; the call pops these and pushes the
    // result above the callee.
    ASSERT_EQ(SQ_OK, sq_call(v, 3, SQTrue, SQFalse));
    ASSERT_EQ(3, sq_gettop(v));  // root, callee, result
    SQInteger r;
    ASSERT_EQ(SQ_OK, sq_getinteger(v, -1, &r));
    EXPECT_EQ(42, r);
    EXPECT_EQ(OT_CLOSURE, sq_gettype(v, -2));
}

TEST_F(SqApiTest, NativeSeesThisArgumentsAndFreeVariables) {
    static std::vector<std::string> seen;
    seen.clear();
    auto f = [](HSQUIRRELVM vm) -> SQInteger {
        SQInteger top = sq_gettop(vm);
        for (SQInteger i = 1; i <= top; i++) {
            sq_tostring(vm, i);
            const SQChar* s;
            sq_getstring(vm, -1, &s);
            seen.push_back(s);
            sq_pop(vm, 1);
        }
        // The native sees this, 10, 20 and then the two free variables, five values in all, and
        // returns that count for the script to print; seen[0], the string form of this, is not
        // checked.
        sq_pushinteger(vm, top);
        return 1;
    };
    sq_pushroottable(v);
    sq_pushstring(v, "probe", -1);
    sq_pushstring(v, "second", -1);
    sq_pushstring(v, "first", -1);  // on top: becomes free variable 0
    // sq_newclosure pops the two strings and binds them to the closure.
    sq_newclosure(v, f, 2);
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 1);
    ASSERT_EQ(SQ_OK, Run("print(probe(10, 20));"));
    EXPECT_EQ("5", g_output);
    ASSERT_EQ(5u, seen.size());
    EXPECT_EQ("10", seen[1]);
    EXPECT_EQ("20", seen[2]);
    EXPECT_EQ("first", seen[3]);
    EXPECT_EQ("second", seen[4]);
}

TEST_F(SqApiTest, FloatFunctionStandsForTheNativeOnlyWhenCalledWithOneNumber) {
    static int calls;
    calls = 0;
    Register("half", [](HSQUIRRELVM vm) -> SQInteger {
        calls++;
        SQFloat f = 0;
        sq_getfloat(vm, 2, &f);
        sq_pushfloat(vm, f / 2);
        return 1;
    }, 2, ".n");
    sq_pushroottable(v);
    sq_pushstring(v, "half", -1);
    ASSERT_EQ(SQ_OK, sq_get(v, -2));
    // The native closure sits at -1 and takes the float function; at -2 is the root table, so the
    // second call fails.
    ASSERT_EQ(SQ_OK, sqe_setfloatfunction(v, -1, [](double x) { return x / 2; }));
    EXPECT_EQ(SQ_ERROR, sqe_setfloatfunction(v, -2, [](double x) { return x; }));
    sq_pop(v, 2);

    // Each call has one number argument, so the float function answers in place of the native:
    // half(5) gives the float 2.5 and calls stays 0.
    ASSERT_EQ(SQ_OK, Run("local h = half(5); print(h + \" \" + half(3.0) + \" \" + typeof h);"));
    EXPECT_EQ("2.5 1.5 float", g_output);
    EXPECT_EQ(0, calls);
    // every other call runs the closure's own function, checks included
    EXPECT_EQ(SQ_ERROR, Run("half(\"x\");"));
    EXPECT_EQ("parameter 1 has an invalid type 'string' ; expected: 'integer|float'", LastError());
    EXPECT_EQ(SQ_ERROR, Run("half(1, 2);"));
    EXPECT_EQ("wrong number of parameters", LastError());
    g_output.clear();
    // Through .call the native itself runs, so calls rises to 1.
    ASSERT_EQ(SQ_OK, Run("print(half.call(this, 8));"));
    EXPECT_EQ("4", g_output);
    EXPECT_EQ(1, calls);
    // a debug hook sees each call of the closure
    static int hooked_calls;
    hooked_calls = 0;
    sq_setnativedebughook(v, [](HSQUIRRELVM, SQInteger type, const SQChar*, SQInteger, const SQChar* name) {
        if (type == 'c' && name && std::string(name) == "half") hooked_calls++;
    });
    // With a hook set, half(6) runs the native, taking calls from 1 to 2, and the hook sees one
    // call under the name Register gave it.
    ASSERT_EQ(SQ_OK, Run("half(6);"));
    EXPECT_EQ(2, calls);
    EXPECT_EQ(1, hooked_calls);
}

// ---------------------------------------------------------------- errors

TEST_F(SqApiTest, FailedCallReportsTheThrownValue) {
    EXPECT_EQ(SQ_ERROR, Run("throw \"boom\";"));
    EXPECT_EQ("boom", LastError());
    EXPECT_EQ(SQ_ERROR, Run("local t = {}; t.missing;"));
    EXPECT_EQ("the index 'missing' does not exist", LastError());
    // After the reset the last error reads back as null.
    sq_reseterror(v);
    sq_getlasterror(v);
    EXPECT_EQ(OT_NULL, sq_gettype(v, -1));
}

TEST_F(SqApiTest, NativeErrorsAreCatchableInScript) {
    Register("fail", [](HSQUIRRELVM vm) -> SQInteger { return sq_throwerror(vm, "native failure"); }, 0, nullptr);
    ASSERT_EQ(SQ_OK, Run("try { fail(); } catch (e) print(e);"));
    EXPECT_EQ("native failure", g_output);
    Register("throwtable", [](HSQUIRRELVM vm) -> SQInteger {
        sq_newtable(vm);
        sq_pushstring(vm, "code", -1);
        sq_pushinteger(vm, 7);
        sq_newslot(vm, -3, SQFalse);
        // sq_throwobject throws the value on top, the table, so the catch block reads its slot
        // code.
        return sq_throwobject(vm);
    }, 0, nullptr);
    g_output.clear();
    ASSERT_EQ(SQ_OK, Run("try { throwtable(); } catch (e) print(e.code);"));
    EXPECT_EQ("7", g_output);
}

TEST_F(SqApiTest, RuntimeErrorHandlerRunsBeforeUnwinding) {
    static std::string where;
    auto handler = [](HSQUIRRELVM vm) -> SQInteger {
        SQStackInfos si;
        if (SQ_SUCCEEDED(sq_stackinfos(vm, 1, &si))) where = std::string(si.funcname) + ":" + std::to_string(si.line);
        // sq_getlocal pushes the value of the local it names, so a found name is followed by a
        // pop.
        const SQChar* name = sq_getlocal(vm, 1, 0);
        if (name) {
            where += std::string(" ") + name;
            sq_pop(vm, 1);
        }
        return 0;
    };
    sq_newclosure(v, handler, 0);
    sq_seterrorhandler(v);
    // sq_seterrorhandler pops the closure it installs.
    ASSERT_EQ(0, sq_gettop(v));
    std::string src = "function inner() {\n local depth = 3;\n null.x;\n}\ninner();";
    ASSERT_EQ(SQ_OK, sq_compilebuffer(v, src.c_str(), (SQInteger)src.size(), "t", SQFalse));
    sq_pushroottable(v);
    EXPECT_EQ(SQ_ERROR, sq_call(v, 1, SQFalse, SQTrue));
    EXPECT_EQ("inner:3 depth", where);
    where.clear();
    sq_pushroottable(v);
    EXPECT_EQ(SQ_ERROR, sq_call(v, 1, SQFalse, SQFalse));  // no handler without raiseerror
    EXPECT_EQ("", where);
}

TEST_F(SqApiTest, LocalsListAForeachPositionOnlyWhileItWalksALocal) {
    // a native that writes its caller's visible variables as name=value
    Register("locals", [](HSQUIRRELVM vm) -> SQInteger {
        std::string text;
        for (SQUnsignedInteger i = 0;; i++) {
            // Level 1 is the script function that called the native; each found local is pushed,
            // read and popped, innermost first, until no name comes back.
            const SQChar* name = sq_getlocal(vm, 1, i);
            if (!name) break;
            SQInteger n = -1;
            // Only integers show a value; s, c and this fail the read and show their name alone.
            text += std::string(name) + (SQ_SUCCEEDED(sq_getinteger(vm, -1, &n)) ? "=" + std::to_string(n) : "") + " ";
            sq_pop(vm, 1);
        }
        sq_pushstring(vm, text.c_str(), -1);
        return 1;
    }, 1, ".");
    ASSERT_EQ(SQ_OK, Run("function walk(c) { local s = \"\"; foreach (k, x in c) s += locals() + \"| \"; return s; }\n"
                         "function other() { local s = \"\"; foreach (k, x in [5, 6]) s += locals() + \"| \"; return s; }\n"
                         "print(walk([7, 8]) + \"\\n\" + other());"));
    // walk iterates its parameter c and lists the hidden @ITERATOR@, holding the position after
    // the current element; other iterates a temporary array and lists no such name.
    EXPECT_EQ("@ITERATOR@=1 x=7 k=0 s c this | @ITERATOR@=2 x=8 k=1 s c this | \n"
              "x=5 k=0 s this | x=6 k=1 s this | ",
              g_output);
}

TEST_F(SqApiTest, CompilerErrorHandlerGetsPosition) {
    static std::string report;
    // The handler receives the source name, line and column of the compile error along with its
    // text.
    sq_setcompilererrorhandler(v, [](HSQUIRRELVM, const SQChar* desc, const SQChar* src, SQInteger line,
                                     SQInteger column) {
        report = std::string(src) + " " + std::to_string(line) + ":" + std::to_string(column) + " " + desc;
    });
    const char* bad = "local a = 1;\nlocal x = ;";
    EXPECT_EQ(SQ_ERROR, sq_compilebuffer(v, bad, (SQInteger)strlen(bad), "buf", SQTrue));
    EXPECT_EQ("buf 2:12 expression expected", report);
    EXPECT_EQ("expression expected", LastError());
    report.clear();
    // With raiseerror false the handler is not called, and the failed compile still leaves the
    // stack empty.
    EXPECT_EQ(SQ_ERROR, sq_compilebuffer(v, bad, (SQInteger)strlen(bad), "buf", SQFalse));
    EXPECT_EQ("", report);
    EXPECT_EQ(0, sq_gettop(v));
}

TEST_F(SqApiTest, GettersRejectOtherTypes) {
    sq_pushinteger(v, 5);
    const SQChar* s;
    EXPECT_EQ(SQ_ERROR, sq_getstring(v, -1, &s));
    // The message shows the value found, 5, not its type name.
    EXPECT_EQ("wrong argument type, expected 'string' got '5'", LastError());
    SQBool b;
    EXPECT_EQ(SQ_ERROR, sq_getbool(v, -1, &b));
    SQFloat f;
    // An integer reads as a float: 5 becomes 5.0.
    EXPECT_EQ(SQ_OK, sq_getfloat(v, -1, &f));
    EXPECT_EQ(5.0f, f);
    sq_newtable(v);
    EXPECT_EQ(0, sq_getsize(v, -1));
    sq_pushbool(v, SQTrue);
    // A bool has no size; sq_getsize returns -1 and sets the last error.
    EXPECT_EQ(-1, sq_getsize(v, -1));
    EXPECT_EQ("unexpected type bool", LastError());
}

TEST_F(SqApiTest, MetamethodsMayGrowTheStackUnderTheirOperands) {
    // each _get runs one level deeper; the stack is reallocated on the way
    ASSERT_EQ(SQ_OK, Run("local t = {};"
                         "t.setdelegate({ _get = function(k) { return k > 0 ? this[k - 1] + 1 : 0; } });"
                         "print(t[60] + \" \");"
                         "class C { function _add(o) { return o > 0 ? this + (o - 1) : \"end\"; } }"
                         "print(C() + 40);"));
    // t[60] goes through _get 60 times down to t[0] == 0 and adds one on each way back; C() + 40
    // recurses 40 times before returning "end".
    EXPECT_EQ("60 end", g_output);
}

// ---------------------------------------------------------------- references and hooks

SQInteger g_released = 0;
SQInteger g_releasedsize = 0;
// Counts each release and keeps the size passed in, the 24 bytes of the userdata below; returning
// 0 reports success.
SQInteger CountRelease(SQUserPointer, SQInteger size) {
    g_released++;
    g_releasedsize = size;
    return 0;
}

TEST_F(SqApiTest, AddRefKeepsObjectsAliveUntilReleased) {
    g_released = 0;
    SQUserPointer block = sq_newuserdata(v, 24);
    ASSERT_NE(nullptr, block);
    sq_setreleasehook(v, -1, CountRelease);
    HSQOBJECT obj;
    sq_getstackobj(v, -1, &obj);
    // Two added references besides the stack copy: the count reads 2.
    sq_addref(v, &obj);
    sq_addref(v, &obj);
    EXPECT_EQ(2u, sq_getrefcount(v, &obj));
    // Popping the stack copy frees nothing while added references remain.
    sq_pop(v, 1);
    EXPECT_EQ(0, g_released);
    // sq_release returns whether the object was freed: false while one reference is left, true for
    // the last, when the hook runs.
    EXPECT_EQ(SQFalse, sq_release(v, &obj));
    EXPECT_EQ(0, g_released);
    EXPECT_EQ(SQTrue, sq_release(v, &obj));
    EXPECT_EQ(1, g_released);
    EXPECT_EQ(24, g_releasedsize);
    HSQOBJECT num;
    sq_pushinteger(v, 3);
    sq_getstackobj(v, -1, &num);
    // An integer is not reference-counted: its count reads 0 and releasing it reports true.
    EXPECT_EQ(0u, sq_getrefcount(v, &num));
    EXPECT_EQ(SQTrue, sq_release(v, &num));
}

TEST_F(SqApiTest, WeakReferenceBecomesNullWhenTargetDies) {
    sq_newtable(v);
    // The weak reference is pushed above the table.
    sq_weakref(v, -1);
    EXPECT_EQ(OT_WEAKREF, sq_gettype(v, -1));
    ASSERT_EQ(SQ_OK, sq_getweakrefval(v, -1));
    EXPECT_EQ(OT_TABLE, sq_gettype(v, -1));
    sq_pop(v, 1);
    // Removing the table drops the last strong reference, so the weak reference now yields null.
    sq_remove(v, 1);  // the table itself
    ASSERT_EQ(SQ_OK, sq_getweakrefval(v, -1));
    EXPECT_EQ(OT_NULL, sq_gettype(v, -1));
    sq_pushinteger(v, 9);
    // For an integer sq_weakref pushes the value itself, not a weak reference.
    sq_weakref(v, -1);
    EXPECT_EQ(OT_INTEGER, sq_gettype(v, -1));
}

TEST_F(SqApiTest, InstanceAndClassReleaseHooks) {
    g_released = 0;
    ASSERT_EQ(SQ_OK, sq_newclass(v, SQFalse));
    static int tag;
    sq_settypetag(v, -1, &tag);
    sq_setreleasehook(v, -1, CountRelease);
    ASSERT_EQ(SQ_OK, sq_createinstance(v, -1));
    // The instance gets its own hook; popping it frees it at once, and the class, then held only
    // by the stack, goes with the second pop.
    sq_setreleasehook(v, -1, CountRelease);
    sq_pop(v, 1);
    EXPECT_EQ(1, g_released);  // the instance
    sq_pop(v, 1);
    EXPECT_EQ(2, g_released);  // the class
}

TEST_F(SqApiTest, CycleCollectorFreesUnreachableCycles) {
    // make leaves a table and an array that refer to each other; they are unreachable after the
    // call but keep each other's counts above zero.
    ASSERT_EQ(SQ_OK, Run("function make() { local a = {}, b = [a]; a.b <- b; } make();"));
    // The collector returns how many objects it freed: some the first time, none the second.
    EXPECT_GT(sq_collectgarbage(v), 0);
    EXPECT_EQ(0, sq_collectgarbage(v));
    ASSERT_EQ(SQ_OK, sq_resurrectunreachable(v));
    // With nothing unreachable left, sq_resurrectunreachable pushes null.
    EXPECT_EQ(OT_NULL, sq_gettype(v, -1));
}

// ---------------------------------------------------------------- type tags and instances

TEST_F(SqApiTest, TypeTagsAreCheckedThroughTheClassChain) {
    static int basetag, othertag;
    ASSERT_EQ(SQ_OK, sq_newclass(v, SQFalse));
    sq_settypetag(v, -1, &basetag);
    ASSERT_EQ(SQ_OK, sq_newclass(v, SQTrue));  // derived from the base on top
    ASSERT_EQ(SQ_OK, sq_createinstance(v, -1));
    int payload = 5;
    ASSERT_EQ(SQ_OK, sq_setinstanceup(v, -1, &payload));
    SQUserPointer up = nullptr;
    // The tag check walks up the class chain, so the base's tag matches an instance of the derived
    // class, while othertag does not.
    EXPECT_EQ(SQ_OK, sq_getinstanceup(v, -1, &up, &basetag));
    EXPECT_EQ(&payload, up);
    EXPECT_EQ(SQ_ERROR, sq_getinstanceup(v, -1, &up, &othertag));
    EXPECT_EQ("invalid type tag", LastError());
    SQUserPointer tag;
    EXPECT_EQ(SQ_OK, sq_gettypetag(v, -1, &tag));
    EXPECT_EQ(nullptr, tag);  // the derived class has no tag of its own
    sq_pushinteger(v, 1);
    EXPECT_EQ(SQ_ERROR, sq_gettypetag(v, -1, &tag));
    EXPECT_EQ("invalid object type", LastError());
    // -1 is now the integer 1, not an instance.
    EXPECT_EQ(SQ_ERROR, sq_setinstanceup(v, -1, nullptr));
    EXPECT_EQ("the object is not a class instance", LastError());
}

TEST_F(SqApiTest, ClassUserDataSizeGivesEachInstanceABlock) {
    ASSERT_EQ(SQ_OK, sq_newclass(v, SQFalse));
    // Each instance created afterwards gets a 16-byte block, which sq_getinstanceup returns.
    ASSERT_EQ(SQ_OK, sq_setclassudsize(v, -1, 16));
    ASSERT_EQ(SQ_OK, sq_createinstance(v, -1));
    SQUserPointer up = nullptr;
    ASSERT_EQ(SQ_OK, sq_getinstanceup(v, -1, &up, nullptr));
    ASSERT_NE(nullptr, up);
    memset(up, 0xAB, 16);
    // Once an instance exists the class is locked and its user-data size can no longer change; -2
    // is the class below the instance.
    EXPECT_EQ(SQ_ERROR, sq_setclassudsize(v, -2, 8));
    EXPECT_EQ("the class is locked", LastError());
}

// ---------------------------------------------------------------- parameter checks

SQInteger ReturnSecond(HSQUIRRELVM vm) {
    // Pushes a copy of position 2, the first argument after this, and returns it.
    sq_push(vm, 2);
    return 1;
}

TEST_F(SqApiTest, ParameterChecksRejectWrongCountsAndTypes) {
    // 2 means exactly this plus one argument, a negative count such as -2 means at least that
    // many, and SQ_MATCHTYPEMASKSTRING takes the count from the mask, two for ".t|a".
    Register("exactly2", ReturnSecond, 2, nullptr);
    Register("atleast2", ReturnSecond, -2, nullptr);
    Register("numbers", ReturnSecond, -2, ".n|s");
    Register("masked", ReturnSecond, SQ_MATCHTYPEMASKSTRING, ".t|a");
    struct Case {
        const char* source;
        const char* result;
    } cases[] = {
        {"print(exactly2(1));", "1"},
        {"exactly2();", "wrong number of parameters"},
        {"exactly2(1, 2);", "wrong number of parameters"},
        {"print(atleast2(1, 2, 3));", "1"},
        {"atleast2();", "wrong number of parameters"},
        {"print(numbers(\"s\"));", "s"},
        {"numbers(null);", "parameter 1 has an invalid type 'null' ; expected: 'integer|float|string'"},
        {"print(typeof masked([]));", "array"},
        {"masked({}, 1);", "wrong number of parameters"},
        {"masked(1);", "parameter 1 has an invalid type 'integer' ; expected: 'table|array'"},
    };
    for (const Case& c : cases) {
        g_output.clear();
        // A case that runs is checked by what it printed; one that fails, by the last error.
        if (SQ_SUCCEEDED(Run(c.source)))
            EXPECT_EQ(c.result, g_output) << c.source;
        else
            EXPECT_EQ(c.result, LastError()) << c.source;
    }
}

TEST_F(SqApiTest, InvalidTypemasksAreRefused) {
    sq_newclosure(v, ReturnSecond, 0);
    // 'q' is no type letter, and a mask ending in '|' is incomplete; both are refused.
    EXPECT_EQ(SQ_ERROR, sq_setparamscheck(v, 2, ".q"));
    EXPECT_EQ("invalid typemask", LastError());
    EXPECT_EQ(SQ_ERROR, sq_setparamscheck(v, 2, ".t|"));
    sq_pushinteger(v, 1);
    EXPECT_EQ(SQ_ERROR, sq_setparamscheck(v, 2, "."));
    EXPECT_EQ("native closure expected", LastError());
}

// ---------------------------------------------------------------- slots and debug information

TEST_F(SqApiTest, SlotOperationsFollowTheLanguageRules) {
    sq_newtable(v);
    sq_pushstring(v, "k", -1);
    sq_pushinteger(v, 1);
    // sq_newslot pops key and value, leaving only the table.
    ASSERT_EQ(SQ_OK, sq_newslot(v, -3, SQFalse));
    ASSERT_EQ(1, sq_gettop(v));
    sq_pushstring(v, "missing", -1);
    sq_pushinteger(v, 2);
    // sq_set only changes a slot that exists, so the missing key fails.
    EXPECT_EQ(SQ_ERROR, sq_set(v, -3));
    EXPECT_EQ(3, sq_gettop(v));  // nothing popped on failure
    sq_pop(v, 2);
    sq_pushnull(v);
    sq_pushinteger(v, 1);
    EXPECT_EQ(SQ_ERROR, sq_newslot(v, -3, SQFalse));
    EXPECT_EQ("null is not a valid key", LastError());
    sq_pop(v, 2);
    sq_pushstring(v, "k", -1);
    // pushval true pushes the deleted value, which the next lines read.
    ASSERT_EQ(SQ_OK, sq_deleteslot(v, -2, SQTrue));
    SQInteger old;
    sq_getinteger(v, -1, &old);
    EXPECT_EQ(1, old);
    sq_pop(v, 1);
    sq_pushstring(v, "k", -1);
    // With pushval false a missing key still fails, and the stack is back to the table alone.
    EXPECT_EQ(SQ_ERROR, sq_deleteslot(v, -2, SQFalse));
    EXPECT_EQ("the index 'k' does not exist", LastError());
    EXPECT_EQ(1, sq_gettop(v));
}

TEST_F(SqApiTest, NextIteratesTablesInNodeOrder) {
    ASSERT_EQ(SQ_OK, Run("::t <- {}; foreach (k in [\"k0\",\"k1\",\"k2\",\"k3\"]) ::t[k] <- 1;"));
    sq_pushroottable(v);
    sq_pushstring(v, "t", -1);
    ASSERT_EQ(SQ_OK, sq_get(v, -2));
    // A null iterator starts the walk; each sq_next pushes a key and a value, popped before the
    // next step.
    sq_pushnull(v);
    std::string order;
    while (SQ_SUCCEEDED(sq_next(v, -2))) {
        const SQChar* k;
        sq_getstring(v, -2, &k);
        order += k;
        order += " ";
        sq_pop(v, 2);
    }
    // The order follows the table's node layout, not the order of insertion.
    EXPECT_EQ("k1 k0 k3 k2 ", order);
}

TEST_F(SqApiTest, StackInfosDescribeNativeAndScriptFrames) {
    static std::string frames;
    Register("where", [](HSQUIRRELVM vm) -> SQInteger {
        SQStackInfos si;
        for (SQInteger level = 0; SQ_SUCCEEDED(sq_stackinfos(vm, level, &si)); level++) {
            frames += std::string(si.funcname ? si.funcname : "null") + "@" + (si.source ? si.source : "null") +
                      ":" + std::to_string(si.line) + " ";
        }
        return 0;
    }, 0, nullptr);
    ASSERT_EQ(SQ_OK, Run("function f() {\n  where();\n}\nf();"));
    EXPECT_EQ("where@NATIVE:-1 f@test:2 main@test:4 ", frames);
}
TEST_F(SqApiTest, MemberHandlesReadAndWriteFieldsAndMethods) {
    ASSERT_EQ(SQ_OK, Run("class P { x = 1; static s = 2; function m() { return x; } } ::p <- P();"));
    sq_pushroottable(v);
    sq_pushstring(v, "P", -1);
    ASSERT_EQ(SQ_OK, sq_get(v, -2));
    HSQMEMBERHANDLE field, method;
    sq_pushstring(v, "x", -1);
    // sq_getmemberhandle pops the key and leaves the class at -2 for the next lookup.
    ASSERT_EQ(SQ_OK, sq_getmemberhandle(v, -2, &field));
    sq_pushstring(v, "m", -1);
    ASSERT_EQ(SQ_OK, sq_getmemberhandle(v, -2, &method));
    EXPECT_EQ(SQFalse, field._static);
    // Methods count as static members, unlike the field x.
    EXPECT_EQ(SQTrue, method._static);
    sq_pushstring(v, "nope", -1);
    EXPECT_EQ(SQ_ERROR, sq_getmemberhandle(v, -2, &field));
    EXPECT_EQ("wrong index", LastError());
    // A failed lookup leaves its key on the stack, popped here.
    sq_pop(v, 1);
    sq_pushstring(v, "p", -1);
    ASSERT_EQ(SQ_OK, sq_get(v, -3));
    sq_pushinteger(v, 42);
    sq_pushstring(v, "x", -1);
    // The stack is root, P, p, 42, "x": -4 is the class, and the lookup pops "x", so -2 is the
    // instance and -1 the 42 that sq_setbyhandle pops.
    sq_getmemberhandle(v, -4, &field);
    ASSERT_EQ(SQ_OK, sq_setbyhandle(v, -2, &field));
    // Reading back pushes 42 above the instance, which then sits at -2 for the method read.
    ASSERT_EQ(SQ_OK, sq_getbyhandle(v, -1, &field));
    SQInteger x;
    sq_getinteger(v, -1, &x);
    EXPECT_EQ(42, x);
    ASSERT_EQ(SQ_OK, sq_getbyhandle(v, -2, &method));
    EXPECT_EQ(OT_CLOSURE, sq_gettype(v, -1));
    g_output.clear();
    ASSERT_EQ(SQ_OK, Run("print(::p.m());"));
    EXPECT_EQ("42", g_output);
}

TEST_F(SqApiTest, FreeVariablesOfScriptAndNativeClosures) {
    ASSERT_EQ(SQ_OK, Run("local a = 5, b = \"s\"; ::f <- function() { return a + b; };"));
    sq_pushroottable(v);
    sq_pushstring(v, "f", -1);
    ASSERT_EQ(SQ_OK, sq_get(v, -2));
    SQUnsignedInteger nparams, nfree;
    // nparams counts this only; nfree counts a and b.
    ASSERT_EQ(SQ_OK, sq_getclosureinfo(v, -1, &nparams, &nfree));
    EXPECT_EQ(1u, nparams);
    EXPECT_EQ(2u, nfree);
    // sq_getfreevariable pushes the value and returns its name, hence the pop.
    const SQChar* name = sq_getfreevariable(v, -1, 0);
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ("a", name);
    sq_pop(v, 1);
    // Index 2 is past the two free variables.
    EXPECT_EQ(nullptr, sq_getfreevariable(v, -1, 2));
    sq_pushinteger(v, 7);
    // Replaces a with 7, so f now returns 7 + "s".
    ASSERT_EQ(SQ_OK, sq_setfreevariable(v, -2, 0));
    g_output.clear();
    ASSERT_EQ(SQ_OK, Run("print(::f());"));
    EXPECT_EQ("7s", g_output);
    sq_pushinteger(v, 1);
    sq_newclosure(v, ReturnSecond, 1);
    name = sq_getfreevariable(v, -1, 0);
    ASSERT_NE(nullptr, name);
    // Free variables of a native closure have no script name and read as "@NATIVE".
    EXPECT_STREQ("@NATIVE", name);
}

TEST_F(SqApiTest, SuspendedVmIsWokenUpWithAValue) {
    const char* src = "local x = suspend(1); print(\"got \" + x); return 5;";
    ASSERT_EQ(SQ_OK, sq_compilebuffer(v, src, (SQInteger)strlen(src), "t", SQFalse));
    sq_pushroottable(v);
    // The call stops at suspend and hands its argument, 1, back as the result.
    ASSERT_EQ(SQ_OK, sq_call(v, 1, SQTrue, SQFalse));
    EXPECT_EQ(SQ_VMSTATE_SUSPENDED, sq_getvmstate(v));
    SQInteger r;
    sq_getinteger(v, -1, &r);
    EXPECT_EQ(1, r);
    sq_pop(v, 1);
    sq_pushinteger(v, 9);
    // resumedret true passes the pushed 9 as the value suspend returns; retval true leaves the
    // script's return value 5 on top.
    ASSERT_EQ(SQ_OK, sq_wakeupvm(v, SQTrue, SQTrue, SQFalse, SQFalse));
    EXPECT_EQ("got 9", g_output);
    sq_getinteger(v, -1, &r);
    EXPECT_EQ(5, r);
    EXPECT_EQ(SQ_VMSTATE_IDLE, sq_getvmstate(v));
    // Once idle, waking again fails.
    EXPECT_EQ(SQ_ERROR, sq_wakeupvm(v, SQFalse, SQFalse, SQFalse, SQFalse));
    EXPECT_EQ("cannot resume a vm that is not running any code", LastError());
}
// Where the reference crashes or leaves garbage the engine raises an error.
TEST_F(SqApiTest, ReferenceCrashesBecomeErrors) {
    struct Case {
        const char* source;
        const char* error;
    } cases[] = {
        {"local z = 0; return 5 % z;", "modulo by zero"},
        {"local m = -2147483648, d = -1; return m / d;", "integer overflow"},
        {"return array(-1);", "negative size"},
        {"return [1].resize(-1);", "negative size"},
        {"return newthread(print);", "parameter 1 has an invalid type 'function' ; expected: 'closure'"},
        {"function f() { return 1 + f(); } return f();", "stack overflow"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SQ_ERROR, Run(c.source)) << c.source;
        EXPECT_EQ(c.error, LastError()) << c.source;
    }
    g_output.clear();
    // INT_MIN % -1 is no error here: it gives 0.
    ASSERT_EQ(SQ_OK, Run("local m = -2147483648, d = -1; print(m % d);"));
    EXPECT_EQ("0", g_output);
    const SQChar* error = nullptr;
    // An empty pattern is refused with an error text.
    EXPECT_EQ(nullptr, sqstd_rex_compile("", &error));
    EXPECT_STREQ("letter expected", error);
}

TEST_F(SqApiTest, DeeplyNestedSourceIsACompileError) {
    // 5000 levels of parentheses, and below 5000 open braces, are refused as compile errors.
    std::string source = "return " + std::string(5000, '(') + "1" + std::string(5000, ')') + ";";
    EXPECT_EQ(SQ_ERROR, sq_compilebuffer(v, source.c_str(), (SQInteger)source.size(), "deep", SQFalse));
    EXPECT_EQ("nesting too deep", LastError());
    std::string blocks(5000, '{');
    EXPECT_EQ(SQ_ERROR, sq_compilebuffer(v, blocks.c_str(), (SQInteger)blocks.size(), "deep", SQFalse));
    EXPECT_EQ("nesting too deep", LastError());
}
}  // namespace
