/*
 * Checks that RkScopeExit runs its action when its scope ends, whether normally or by an
 * exception, and that Dismiss stops the action from running.
 */
#include "rk_scope_exit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

TEST(RkScopeExitTest, RunsOnEveryWayOut)
{
    std::vector<const char*> steps;
    {
        const RkScopeExit undo([&steps] { steps.push_back("undone"); });
        steps.push_back("done");
    }
    try {
        const RkScopeExit undo([&steps] { steps.push_back("undone after throw"); });
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
        steps.push_back("caught");
    }
    // The second action runs while the exception unwinds, so its step comes before the catch
    // block's step.
    EXPECT_EQ(steps, (std::vector<const char*>{"done", "undone", "undone after throw", "caught"}));
}

TEST(RkScopeExitTest, DismissedDoesNothing)
{
    int runs = 0;
    {
        RkScopeExit undo([&runs] { ++runs; });
        undo.Dismiss();
    }
    EXPECT_EQ(runs, 0);
}

}  // namespace
