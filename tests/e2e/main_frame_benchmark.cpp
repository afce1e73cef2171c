// How fast the program starts and opens a large project, under Wine, timed
// from outside as a user waits for it. Prints figures; never fails on them.

#include "nd_e2e_support.h"
#include "rk_stopwatch.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace RkDriver;

// Each figure is gathered over this many separate sessions; Report prints their minimum, median
// and maximum, so one slow run shows in the maximum and barely moves the median.
constexpr int kRuns = 5;
// 100 folders of 100 files each give 1 + 100 × (1 + 100) = 10,101 tree items with the root, the
// count the open waits for.
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

// Element numbers run on across folders and files alike. Each file line carries the number of its
// folder's element as its third field, and each folder line carries 0 there. For folder 0, element
// 1 is the folder and elements 2 to 101 are its files, each ending "\t1\t1".
std::string LargeProject()
{
    std::string text = "[Project]\r\nName=large\r\n";
    int element = 0;
    for (int folder = 0; folder < kFolders; ++folder) {
        const int folderElement = ++element;
        text += "Element" + std::to_string(folderElement) + "=folder" + std::to_string(folder) + "\t0\t0\r\n";
        for (int file = 0; file < kFilesPerFolder; ++file) {
            text += "Element" + std::to_string(++element) + "=src\\f" + std::to_string(folder) + "_" +
                    std::to_string(file) + ".cpp\t1\t" + std::to_string(folderElement) + "\r\n";
        }
    }
    return text + "[Structure0]\r\nName=Debug\r\n";
}

// Takes the values by copy, so sorting leaves the caller's order alone. It needs at least one
// value; for five it returns the third smallest.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Report(const char* what, const std::vector<double>& milliseconds)
{
    std::printf("%-52s min %7.1f ms  median %7.1f ms  max %7.1f ms\n", what,
                *std::min_element(milliseconds.begin(), milliseconds.end()), Median(milliseconds),
                *std::max_element(milliseconds.begin(), milliseconds.end()));
}

int TreeItemCount(const Window& main)
{
    // TVM_GETCOUNT counts every item in the tree, collapsed ones included, so the figure does not
    // depend on what is expanded.
    return static_cast<int>(::SendMessageW(NdE2e::Tree(main).GetWindow().Handle(), TVM_GETCOUNT, 0, 0));
}

}  // namespace

int main()
{
    const std::string settings = "[NemvoDeveloper]\r\nTestMode=0\r\n";
    std::vector<double> start;
    std::vector<double> open;
    for (int run = 0; run < kRuns; ++run) {
        SessionOptions options = NdE2e::Options(settings);
        options.files.emplace_back("large.nmp", LargeProject());
        // The first start warms the prefix and the file cache; the second is timed.
        Session session(std::move(options));
        session.Close();
        // Started before Restart, so the figure includes creating the process as well as showing
        // the window.
        const RkStopwatch started;
        session.Restart("");
        const Window main = WaitForTopLevel(session.ProcessId(), NdE2e::MainWindowMatch(), 60000);
        start.push_back(started.Milliseconds());

        main.Activate();
        PressKeys("Ctrl+O");
        const Window dialog = session.WaitForWindow({.className = "#32770", .text = "開く"});
        // The path is typed before the stopwatch starts, so the figure covers only the open itself
        // and filling the tree.
        dialog.Wait({.className = "Edit"}).SetText(session.PathOf("large.nmp"));
        dialog.Activate();
        const RkStopwatch opening;
        PressKeys("Enter");
        WaitUntil([&] { return TreeItemCount(main) == 1 + kFolders * (1 + kFilesPerFolder); }, "the large tree", 60000);
        open.push_back(opening.Milliseconds());
        session.Close();
    }
    std::printf("NemvoDeveloper.exe under Wine, %d runs each\n", kRuns);
    Report("start until the main window is shown", start);
    Report("open 10,000 files in 100 folders until the tree shows", open);
    return 0;
}
