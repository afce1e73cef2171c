// Reading and writing whole files: a missing file is not an unreadable one,
// and a failed write says which step failed and by which call.

#include "rk_os.h"

#include "rk_test_support.h"

#include <gtest/gtest.h>

namespace {

using Step = RkOs::WriteFileException::Step;

// A missing file, even one whose folder is missing too, yields nullopt rather than an exception,
// and an existing file comes back byte for byte with its CRLF intact.
TEST(RkOsTest, MissingFilesReadAsNothing)
{
    RkTest::TemporaryDirectory directory;
    EXPECT_EQ(RkOs::ReadFile(directory / "missing.txt"), std::nullopt);
    EXPECT_EQ(RkOs::ReadFile(directory / "no folder\\missing.txt"), std::nullopt);
    RkTest::WriteBytes(directory / "a.txt", "a\r\nb");
    EXPECT_EQ(RkOs::ReadFile(directory / "a.txt"), "a\r\nb");
}

TEST(RkOsTest, AFolderIsAnUnreadableFile)
{
    RkTest::TemporaryDirectory directory;
    const std::string folder = directory / "x.nmp";
    RkTest::MakeDirectory(folder);
    // Opening a folder as a file makes ReadFile throw; the exception carries the path, the failing
    // call and its code, and its debug text ends with the path.
    try {
        RkOs::ReadFile(folder);
        FAIL() << "no exception";
    } catch (const RkOs::ReadFileException& e) {
        EXPECT_EQ(e.GetPath(), folder);
        EXPECT_STREQ(e.GetCallName(), "::CreateFile");
        EXPECT_EQ(e.GetErrorCode(), 5);  // ERROR_ACCESS_DENIED
        EXPECT_NE(e.GetSystemMessageText(), "FormatMessage error.");
        const std::string debug = e.GetDebugText();
        EXPECT_EQ(debug.substr(debug.size() - folder.size()), folder);
    }
}

TEST(RkOsTest, FailedWritesNameTheirStep)
{
    RkTest::TemporaryDirectory directory;
    RkTest::MakeDirectory(directory / "folder");
    struct Case {
        std::string path;
        Step step;
        const char* callName;
    };
    // The first path fails at creation because its folder is missing. The second fails only at the
    // final move onto an existing folder, so the step reported is kWrite, with the move call
    // named.
    const Case cases[] = {
        {directory / "no folder\\a.txt", Step::kCreate, "::CreateFile"},
        {directory / "folder", Step::kWrite, "::MoveFileEx"},
    };
    for (const Case& c : cases) {
        try {
            RkOs::WriteFileAtomically(c.path, "text");
            ADD_FAILURE() << c.path << ": no exception";
        } catch (const RkOs::WriteFileException& e) {
            EXPECT_EQ(e.GetStep(), c.step) << c.path;
            EXPECT_STREQ(e.GetCallName(), c.callName) << c.path;
            EXPECT_STREQ(e.GetFileName(), "rk_os");
            EXPECT_NE(e.GetErrorCode(), 0);
        }
    }
    // Neither failure leaves a temporary file behind: the directory holds only the folder, and the
    // folder stays empty.
    EXPECT_EQ(RkTest::ListDirectory(directory.Path()), std::vector<std::string>{"folder"});
    EXPECT_TRUE(RkTest::ListDirectory(directory / "folder").empty());
}

}  // namespace
