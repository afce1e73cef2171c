/*
 * Tests the RkSquirrel virtual-machine wrapper on its own. The tests cover how compile, runtime,
 * file and slot failures become C++ exceptions with formatted message text, how native closures
 * read their arguments and push results, and how held objects and captured lambdas live. Most
 * tests also check that a failing operation leaves the stack as it found it. The fixture keeps one
 * machine and its native API: Define runs a script into the root table, and CallRoot calls a root
 * function through Call.
 */
#include "rk_squirrel_virtual_machine.h"

#include "rk_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace RkSquirrel;

class VirtualMachineTest : public ::testing::Test {
protected:
    VirtualMachineTest() : vm_(1024), api_(vm_.GetNativeAPI()) {}

    // Runs a script that defines things in the root table.
    void Define(const std::string& script) { vm_.RunString(script, false, "test"); }

    // Calls the root function name with the root table as this.
    void CallRoot(const std::string& name, bool keepResult = false)
    {
        // Call's first lambda pushes the function. The second pushes the arguments, here only the
        // root table as this, and returns how many it pushed.
        vm_.Call([&] { vm_.GetRootPath({name}); },
                 [&] {
                     api_.pushroottable();
                     return 1;
                 },
                 keepResult);
    }

    VirtualMachine vm_;
    NativeAPI api_;
};

TEST_F(VirtualMachineTest, SyntaxErrorIsACompilerException)
{
    try {
        vm_.RunString("local x = ;", false, "broken.nut");
        FAIL();
    } catch (const CompilerException& e) {
        const std::string prefix = "コンパイルエラー\r\nbroken.nut : line = (1) : column = (";
        EXPECT_EQ(e.GetMessageText().substr(0, prefix.size()), prefix);
        EXPECT_NE(e.GetMessageText().find(") : expression expected"), std::string::npos) << e.GetMessageText();
        // The debug text starts with the exception's class name; 38 is the length of that
        // class-name prefix.
        EXPECT_EQ(e.GetDebugText().substr(0, 38), "class RkSquirrel::CompilerException : ");
    }
    // A failed compile leaves nothing behind on the stack.
    EXPECT_EQ(api_.gettop(), 0);
}

TEST_F(VirtualMachineTest, UncaughtErrorCarriesTheCallStackWithLocals)
{
    Define("function inner(t, s, n, b) { local f = 1.5; throw \"boom\"; }\n"
           "function outer() { inner({}, \"text\", 5, true); }\n");
    try {
        CallRoot("outer");
        FAIL();
    } catch (const RuntimeException& e) {
        EXPECT_EQ(e.GetMessage(), "boom");
        const std::string text = e.GetMessageText();
        // The text runs heading, exception text, a blank line, then the call stack. Only the part
        // up to "Call Stack" is compared exactly; the +10 is the length of "Call Stack".
        EXPECT_EQ(text.substr(0, text.find("Call Stack") + 10),
                  "実行時エラー\r\nException [boom]\r\n\r\nCall Stack");
        // The innermost frame comes first, so index 0 is inner and index 1 is its caller outer.
        ASSERT_GE(e.GetCallStack().size(), 2u);
        const CallStackFrame& inner = e.GetCallStack()[0];
        EXPECT_EQ(inner.functionName, "inner");
        EXPECT_EQ(inner.sourceName, "test");
        EXPECT_EQ(inner.line, 1);
        EXPECT_EQ(e.GetCallStack()[1].functionName, "outer");
        std::map<std::string, std::string> locals;
        for (const CallStackLocal& local : inner.locals) {
            locals[local.name] = local.valueText;
        }
        // Locals render by kind: a table as its type name, a string in quotes, and numbers and
        // booleans as literals.
        EXPECT_EQ(locals["t"], "Table");
        EXPECT_EQ(locals["s"], "\"text\"");
        EXPECT_EQ(locals["n"], "5");
        EXPECT_EQ(locals["b"], "true");
        EXPECT_EQ(locals["f"], "1.5");
        // Each frame line reads "[function()] source(line)", and its locals follow on the next
        // line, each in brackets.
        EXPECT_NE(text.find("\r\n[inner()] test(1)\r\n  ["), std::string::npos) << text;
    }
    EXPECT_EQ(api_.gettop(), 0);
}

TEST_F(VirtualMachineTest, ThrownValueThatIsNoStringIsUnknown)
{
    Define("function f() { throw 42; }");
    try {
        CallRoot("f");
        FAIL();
    } catch (const RuntimeException& e) {
        // A thrown value that is not a string gives the message "unknown" instead of a converted
        // value.
        EXPECT_EQ(e.GetMessage(), "unknown");
    }
}

TEST_F(VirtualMachineTest, MissingFileIsAFileExecutionException)
{
    RkTest::TemporaryDirectory directory;
    const std::string path = directory / "missing.nut";
    try {
        vm_.DoFile(path, false);
        FAIL();
    } catch (const FileExecutionException& e) {
        EXPECT_EQ(e.GetPath(), path);
        // The message names the path after a fixed heading; there is no call stack because nothing
        // ran.
        EXPECT_EQ(e.GetMessageText(), "ファイル実行エラー\r\nfile  : " + path);
    }
    EXPECT_EQ(api_.gettop(), 0);
}

TEST_F(VirtualMachineTest, DoFileRunsAndKeepsTheResult)
{
    RkTest::TemporaryDirectory directory;
    const std::string path = directory / "answer.nut";
    RkTest::WriteBytes(path, "value <- 6;\nreturn value * 7;\n");
    // With true, the script's return value stays on the stack. Root slots the script assigned also
    // persist after the run.
    vm_.DoFile(path, true);
    EXPECT_EQ(api_.gettop(), 1);
    EXPECT_EQ(vm_.GetInteger(), 42);
    api_.poptop();
    vm_.GetRootPath({"value"});
    EXPECT_EQ(vm_.GetInteger(), 6);
}

TEST_F(VirtualMachineTest, SlotErrors)
{
    // NewSlot on an array fails. The array is left in place, which gives a stack top of 1.
    api_.newarray(0);
    try {
        vm_.NewSlot("x", 1);
        FAIL();
    } catch (const ObjectHasNotSlotException& e) {
        EXPECT_EQ(e.GetMessageText(), "非スロット持オブジェクトエラー\r\nactual  : Array");
    }
    EXPECT_EQ(api_.gettop(), 1);
    api_.poptop();

    api_.newtable();
    vm_.NewSlot("present", 1);
    try {
        vm_.GetField("x");
        FAIL();
    } catch (const GetOperationException& e) {
        // The key text gives the key's type and value, for a string key and an integer key alike.
        EXPECT_EQ(e.GetMessageText(), "get 操作エラー\r\nkey  : string : x");
    }
    try {
        vm_.GetField(3);
        FAIL();
    } catch (const GetOperationException& e) {
        EXPECT_EQ(e.GetMessageText(), "get 操作エラー\r\nkey  : integer : 3");
    }
    // Failed GetField calls leave the table on the stack, so a later lookup on it still works.
    EXPECT_EQ(api_.gettop(), 1);
    vm_.GetField("present");
    EXPECT_EQ(vm_.GetInteger(), 1);
}

TEST_F(VirtualMachineTest, NativeAPIErrorsReachTheScriptAsCallbackErrors)
{
    // NewRootSlot runs the lambda to push the value it stores under the name, here a native
    // closure.
    vm_.NewRootSlot("broken", [&] {
        vm_.NewClosure(
            [](VirtualMachine& machine) {
                machine.GetNativeAPI().pushinteger(1);
                machine.GetNativeAPI().get(1);  // the root table has no slot 1
                return 0;
            },
            "broken");
    });
    Define("function probe() { try { broken(); } catch (e) { return e; } return \"no error\"; }");
    CallRoot("probe", true);
    // A failing native API call inside a closure reaches the script as a catchable error whose
    // text starts with the API name. The 26 is the length of "Error in callback: sq_get:".
    EXPECT_EQ(vm_.GetString().substr(0, 26), "Error in callback: sq_get:");
}

// An error a native function stored and the script then caught is not
// reported for the next, unrelated failure of a compile, call or file run.
TEST_F(VirtualMachineTest, CaughtErrorsAreNotReportedLater)
{
    vm_.NewRootSlot("fails", [&] {
        // Throwing from a native closure stores an error that tolerant's catch swallows before
        // each failure below.
        vm_.NewClosure([](VirtualMachine&) -> int { throw RuntimeException("stale", {}); }, "fails");
    });
    Define("function tolerant() { try { fails(); } catch (e) {} }");
    RkTest::TemporaryDirectory directory;
    const std::string missing = directory / "missing.nut";
    const std::function<void()> failures[] = {
        [&] { vm_.DoFile(missing, false); },
        [&] { vm_.RunString("local x = ;", false, "broken.nut"); },
        [&] { vm_.RunString("throw \"fresh\";", false, "thrower.nut"); },
    };
    // Each failure that follows a caught error must report its own cause (the path, the file name
    // or "fresh") and not "stale".
    for (const auto& fail : failures) {
        CallRoot("tolerant");
        try {
            fail();
            ADD_FAILURE() << "no exception";
        } catch (const FileExecutionException& e) {
            EXPECT_EQ(e.GetPath(), missing);
        } catch (const CompilerException& e) {
            EXPECT_NE(e.GetMessageText().find("broken.nut"), std::string::npos);
        } catch (const RuntimeException& e) {
            EXPECT_EQ(e.GetMessage(), "fresh");
        }
    }
    EXPECT_EQ(api_.gettop(), 0);
}

TEST_F(VirtualMachineTest, NativeFunctionsSeeThisAndTheirArguments)
{
    vm_.NewRootSlot("add", [&] {
        vm_.NewClosure(
            [](VirtualMachine& machine) {
                // Index 1 is this, so the script's two arguments sit at 2 and 3: add(2, 40) gives
                // 2 + 40 = 42.
                const int sum = machine.GetInteger(2) + machine.GetInteger(3);
                machine.GetNativeAPI().pushinteger(sum);
                return 1;
            },
            "add");
    });
    Define("result <- add(2, 40);");
    vm_.GetRootPath({"result"});
    EXPECT_EQ(vm_.GetInteger(), 42);
}

TEST_F(VirtualMachineTest, TheFunctionCopyDiesWithItsClosure)
{
    auto token = std::make_shared<int>(0);
    {
        VirtualMachine machine(1024);
        // The lambda's capture shares the token. The count is 2 while the closure exists and drops
        // back to 1 once the closure is popped and the machine is gone.
        machine.NewClosure([token](VirtualMachine&) { return 0; }, "");
        EXPECT_EQ(token.use_count(), 2);
        machine.GetNativeAPI().poptop();
    }
    EXPECT_EQ(token.use_count(), 1);
}

TEST_F(VirtualMachineTest, HeldObjectsOutliveTheStack)
{
    Define("function make() { return { v = \"kept\" }; }");
    CallRoot("make", true);
    // The held Object keeps the table alive after the pop, so it can be pushed again and read.
    const Object held = vm_.GetObject();
    api_.poptop();
    EXPECT_EQ(held.GetType(), OT_TABLE);
    vm_.PushObject(held);
    vm_.GetField("v");
    EXPECT_EQ(vm_.GetString(), "kept");
    // Empties the stack of the table and the string the reads left.
    api_.settop(0);
}

TEST_F(VirtualMachineTest, ArraysAndPaths)
{
    Define("a <- { b = [ \"x\", \"y\", \"z\" ] };");
    std::vector<std::string> items;
    // The second lambda is called once per element with that element readable on top. The stack is
    // back to 0 afterwards.
    vm_.ForEachArrayElement([&] { vm_.GetRootPath({"a", "b"}); }, [&](int) { items.push_back(vm_.GetString()); });
    EXPECT_EQ(items, (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(api_.gettop(), 0);
    // PushOnlyLast keeps only the last value the lambda pushed: 1 and 2 go in, and only 2 remains.
    vm_.PushOnlyLast([&] {
        api_.pushinteger(1);
        api_.pushinteger(2);
    });
    EXPECT_EQ(api_.gettop(), 1);
    EXPECT_EQ(vm_.GetInteger(), 2);
}

TEST(RkSquirrelTest, TypeTagsAndNames)
{
    // TypeTag gives one tag per type, equal for the same type and distinct across types.
    EXPECT_EQ(TypeTag<int>(), TypeTag<int>());
    EXPECT_NE(TypeTag<int>(), TypeTag<double>());
    EXPECT_EQ(GetTypeName(OT_WEAKREF), "WeakReferrence");
    EXPECT_EQ(GetTypeName(OT_BOOL), "Boolean");
    EXPECT_EQ(ObjectTypeException(OT_STRING, OT_CLOSURE).GetMessageText(),
              "オブジェクトタイプエラー\r\nactual  : String\r\nrequire : Closure");
    EXPECT_EQ(NativeAPIException("sq_get", "m").GetMessageText(), "ネイティブ関数のエラー\r\nfunction : sq_get : m");
    EXPECT_EQ(InternalException("rk_squirrel_virtual_machine", 41).GetMessageText(),
              "内部エラー\r\nfile : rk_squirrel_virtual_machine(41)");
    EXPECT_EQ(Exception().GetMessageText(), "エラー");
    // RequireType throws ObjectTypeException when the two types differ.
    EXPECT_THROW(RequireType(OT_TABLE, OT_ARRAY), ObjectTypeException);
}

}  // namespace
