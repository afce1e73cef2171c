// The io and system libraries take file names as CP932 text: names with
// Japanese characters (including a trail byte 0x5C, as in 表 and ソ) must
// reach the file system intact.
#include "rk_os.h"
#include "rk_test_support.h"
#include "sqstdio.h"
#include "sqstdsystem.h"
#include "squirrel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test gets a fresh VM whose root table already holds the io and system libraries; TearDown
// closes it, so no state carries from one test to the next.
class SqFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        v = sq_open(1024);
        sq_pushroottable(v);
        sqstd_register_iolib(v);
        sqstd_register_systemlib(v);
        // Pops the root table pushed above, which leaves the stack empty again before any test
        // runs.
        sq_pop(v, 1);
    }
    void TearDown() override { sq_close(v); }

    // A file name as scripts give it to the engine: the operating system's form.
    void SetPath(const char* name, const std::string& path) {
#ifdef _WIN32
        // On Windows the name goes through unchanged; on other platforms RkOs::ToPosixPath
        // converts it first.
        SetGlobal(name, path);
#else
        SetGlobal(name, RkOs::ToPosixPath(path));
#endif
    }
    // The stack becomes root, key, value, so sq_newslot at -3 targets the root table. The explicit
    // length means the bytes are taken as given, with no strlen scan.
    void SetGlobal(const char* name, const std::string& value) {
        sq_pushroottable(v);
        sq_pushstring(v, name, -1);
        sq_pushstring(v, value.data(), (SQInteger)value.size());
        sq_newslot(v, -3, SQFalse);
        sq_pop(v, 1);
    }
    // Returns the script's string result, "compile error", or "error: " followed by the last
    // error. In both call branches, popping 2 removes the closure and whatever the call left on
    // top: the return value or the error fetched by sq_getlasterror.
    std::string Run(const std::string& source) {
        if (SQ_FAILED(sq_compilebuffer(v, source.data(), (SQInteger)source.size(), "test", SQFalse)))
            return "compile error";
        sq_pushroottable(v);
        std::string result;
        if (SQ_SUCCEEDED(sq_call(v, 1, SQTrue, SQFalse))) {
            const SQChar* s = "";
            // A non-string return leaves s at "", so Run yields an empty string.
            if (SQ_SUCCEEDED(sq_getstring(v, -1, &s))) result = s;
            sq_pop(v, 2);
        } else {
            sq_getlasterror(v);
            const SQChar* s = "?";
            sq_getstring(v, -1, &s);
            result = std::string("error: ") + s;
            sq_pop(v, 2);
        }
        return result;
    }

    HSQUIRRELVM v = nullptr;
};

TEST_F(SqFilesTest, JapaneseFileNamesWorkInEveryFileFunction) {
    RkTest::TemporaryDirectory dir;
    std::string written = dir / "表示ソフト.txt";
    std::string renamed = dir / "日本語の名前.txt";
    std::string script = dir / "スクリプト.nut";
    SetPath("written", written);
    SetPath("renamed", renamed);
    SetPath("script", script);

    // writen with 'b' writes each character of "abc" as one byte, so ReadBytes on the host side
    // must see exactly the three bytes.
    EXPECT_EQ("ok", Run("local f = file(written, \"wb\");"
                        "foreach (c in \"abc\") f.writen(c, 'b');"
                        "f.close(); return \"ok\";"));
    EXPECT_EQ("abc", RkTest::ReadBytes(written));

    EXPECT_EQ("ok", Run("rename(written, renamed); return \"ok\";"));
    EXPECT_EQ("abc", RkTest::ReadBytes(renamed));
    // After the rename the old name is gone, so file() throws, and the catch returns its message
    // as the script's result.
    EXPECT_EQ("cannot open file", Run("try { file(written, \"r\"); } catch (e) return e;"));

    // dofile passes no extra arguments, so vargv.len() is 0 and the script returns "ran 0".
    RkTest::WriteBytes(script, "return \"ran \" + vargv.len();");
    EXPECT_EQ("ran 0", Run("return dofile(script);"));
    // loadfile compiles the source, then writeclosuretofile overwrites the same name with the
    // compiled closure. The next loadfile must read that form back under the Japanese name.
    EXPECT_EQ("ok", Run("writeclosuretofile(script, loadfile(script)); return \"ok\";"));
    EXPECT_EQ("ran 0", Run("return loadfile(script)();"));

    EXPECT_EQ("removed", Run("remove(renamed); remove(script); return \"removed\";"));
    // The file was removed on the line above, so the error goes uncaught and Run's error branch
    // reports it.
    EXPECT_EQ("error: remove() failed", Run("remove(renamed);"));
}

}  // namespace
