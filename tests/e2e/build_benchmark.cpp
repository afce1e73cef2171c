// How the build commands perform under Wine, timed from outside: tool
// output flowing through the runner into the compile-result box (with how
// long the main window keeps a message waiting meanwhile), and how soon
// make on a large project starts the make tool. Prints figures; never fails
// on them.

#include "nd_e2e_support.h"
#include "rk_stopwatch.h"
#include "rk_wide_text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace RkDriver;
using namespace NdE2e;

// Each benchmark repeats this many times; with five sorted values, Median picks the one at index
// 2.
constexpr int kRuns = 5;
// The fake make tool's script writes this many mebibytes; the speed is reported in decimal
// megabytes.
constexpr int kOutputMebibytes = 5;
constexpr int kFiles = 10000;

const std::string kSettings = "[NemvoDeveloper]\r\nTestMode=0\r\n[Compiler]\r\nMakeCommandPathX86=nmake.exe\r\n";

SessionOptions BenchmarkOptions()
{
    SessionOptions options = NdE2e::Options(kSettings, "hello\\hello.nmp");
    options.tools = {HostPath(RK_E2E_TOOL_RK_FAKE_NMAKE), HostPath(RK_E2E_TOOL_RK_ECHO_TARGET)};
    return options;
}

// Element1 is the src folder, so the 10,000 files take Element2 to Element10001; for example, file
// 0 becomes "Element2=src\f0.cpp". One Debug structure for X86 follows them.
std::string LargeProject()
{
    std::string text = "[Project]\r\nName=large\r\nElement1=src\t0\t0\r\n";
    for (int file = 0; file < kFiles; ++file) {
        text += "Element" + std::to_string(file + 2) + "=src\\f" + std::to_string(file) + ".cpp\t1\t1\r\n";
    }
    return text + "[Structure0]\r\nName=Debug\r\nPlatform=X86\r\nOutputDirectoryName=Debug\r\nTargetName=large.exe\r\n";
}

// Sorts a copy and takes the element at size / 2, which is the upper of the two middle values for
// an even count. The vector must not be empty, as Report also requires.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Report(const char* what, const char* unit, const std::vector<double>& values)
{
    std::printf("%-60s min %8.1f  median %8.1f  max %8.1f %s\n", what, *std::min_element(values.begin(), values.end()),
                Median(values), *std::max_element(values.begin(), values.end()), unit);
}

bool MakeEnabled(const Window& main)
{
    return NdE2e::MainToolBar(main).Button(kMake).Enabled();
}

// Milliseconds the main window takes to answer a message.
double AnswerTime(const Window& main)
{
    // WM_NULL does nothing, so the time measured is how long the window's thread takes to get to
    // the message. The 10000 ms timeout caps one reading at about ten seconds.
    const RkStopwatch asked;
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(main.Handle(), WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
    return asked.Milliseconds();
}

// The seconds of the result line that ends the box's text.
double ResultSeconds(const Window& main)
{
    const std::string text = main.Wait({.id = kTabWindow}).Wait({.className = "Edit"}).Text();
    // Parses from after the last '(' up to the first character that is not part of a number; for
    // example, "(2.5 sec)" gives 2.5. Text without '(' gives 0.
    const size_t open = text.rfind('(');
    return open == std::string::npos ? 0 : std::atof(text.c_str() + open + 1);
}

void OutputThroughTheBox()
{
    Session session(BenchmarkOptions());
    const Window main = session.MainWindow(60000);
    WaitUntil([&] { return main.Text() == "hello - Nemvo Derivezez"; }, "the project");
    RkTest::WriteBytes(session.PathOf("nmake-script.txt"), "when build\nmegabytes " + std::to_string(kOutputMebibytes) + "\n");
    std::vector<double> speeds;
    std::vector<double> longestAnswers;
    for (int run = 0; run < kRuns; ++run) {
        main.PostCommand(kMake);
        // Waiting for Make to turn disabled first keeps the loop below from ending at once if the
        // build has not started yet.
        WaitUntil([&] { return !MakeEnabled(main); }, "the build to start", 60000);
        double longest = 0;
        while (!MakeEnabled(main)) {
            longest = std::max(longest, AnswerTime(main));
            ::Sleep(5);
        }
        const double seconds = ResultSeconds(main);
        // 5 MiB is 5 × 1.048576 = 5.24288 MB, so a 2-second result gives about 2.62 MB/s. A
        // missing result line gives 0 seconds and records a speed of 0.
        speeds.push_back(seconds > 0 ? kOutputMebibytes * 1.048576 / seconds : 0);
        longestAnswers.push_back(longest);
    }
    session.Close(60000);
    Report("5 MiB of output through the runner into the box", "MB/s", speeds);
    Report("longest answer of the main window meanwhile", "ms", longestAnswers);
}

void MakeOnALargeProject()
{
    SessionOptions options = BenchmarkOptions();
    options.files.emplace_back("large\\large.nmp", LargeProject());
    options.arguments = "large\\large.nmp";
    Session session(std::move(options));
    const Window main = session.MainWindow(60000);
    WaitUntil([&] { return main.Text() == "large - Nemvo Derivezez"; }, "the project", 60000);
    std::vector<double> untilStarted;
    for (int run = 0; run < kRuns; ++run) {
        ::DeleteFileW(RkToWide(session.PathOf("nmake-log.txt")).c_str());
        const RkStopwatch made;
        main.PostCommand(kMake);
        while (!session.FileExists("nmake-log.txt")) {
            ::Sleep(1);
        }
        untilStarted.push_back(made.Milliseconds());
        // The build must end before the next run, or its Make command would find the command
        // disabled.
        WaitUntil([&] { return MakeEnabled(main); }, "the build to end", 60000);
    }
    session.Close(60000);
    Report("make on 10,000 files until the make tool starts", "ms", untilStarted);
}

}  // namespace

int main()
{
    std::printf("NemvoDeveloper.exe under Wine, %d runs each\n", kRuns);
    OutputThroughTheBox();
    MakeOnALargeProject();
    return 0;
}
