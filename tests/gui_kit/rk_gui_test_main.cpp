// main() of every GUI test program: the test bodies run on this, the UI
// thread. Windows left over by a test are destroyed after it, so that its
// forms' quit messages and leftover dialogs do not reach the next test.

#include "rk_gui_kit.h"
#include "rk_window.h"

#include <gtest/gtest.h>

namespace {

class LeftoverWindowCleaner : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { RkGui::DestroyThreadWindows(); }
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InitializeFramework();
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftoverWindowCleaner);
    return RUN_ALL_TESTS();
}
