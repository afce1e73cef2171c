// How fluid the project tree stays in a large project, under Wine, timed
// from outside: moving a file down and up through a folder of 1,000 files
// (each command sent as its tool bar button sends it, answered when it has
// run), and dragging a file over a tree of 10,000 items and dropping it.
// Prints figures; never fails on them.

#include "nd_e2e_support.h"
#include "rk_stopwatch.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace RkDriver;
using namespace NdE2e;

constexpr int kMoveFiles = 1000;
constexpr int kDragFiles = 9000;

// Folder "move" with 1,000 files, folder "drag" with 9,000 files.
std::string LargeProject()
{
    std::string text = "[Project]\r\nName=large\r\n";
    int element = 0;
    for (const auto& [folder, count] : {std::pair{"move", kMoveFiles}, std::pair{"drag", kDragFiles}}) {
        const int folderElement = ++element;
        text += "Element" + std::to_string(folderElement) + "=" + folder + "\t0\t0\r\n";
        for (int file = 0; file < count; ++file) {
            text += "Element" + std::to_string(++element) + "=" + folder + "\\f" + std::to_string(file) +
                    ".cpp\t1\t" + std::to_string(folderElement) + "\r\n";
        }
    }
    return text + "[Structure0]\r\nName=Debug\r\n";
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Report(const char* what, const std::vector<double>& milliseconds)
{
    std::printf("%-48s n %5zu  median %6.2f ms  max %6.2f ms\n", what, milliseconds.size(), Median(milliseconds),
                *std::max_element(milliseconds.begin(), milliseconds.end()));
}

// Sends the command and waits until it has run, as a button press does.
double TimeCommand(const Window& main, int command)
{
    const RkStopwatch stopwatch;
    ::SendMessageW(main.Handle(), WM_COMMAND, static_cast<WPARAM>(command), 0);
    return stopwatch.Milliseconds();
}

}  // namespace

int main()
{
    SessionOptions options = NdE2e::Options("[NemvoDeveloper]\r\nTestMode=0\r\n", "large.nmp");
    options.files.emplace_back("large.nmp", LargeProject());
    options.startTimeout = 60000;
    Session session(std::move(options));
    const Window main = session.MainWindow();
    WaitUntil([&] { return main.Text() == "large - Nemvo Derivezez"; }, "the large project", 60000);
    const TreeView tree = NdE2e::Tree(main);
    const HWND treeWindow = tree.GetWindow().Handle();

    // What a message costs that the program answers at once: the part of
    // each figure below that is only the way there and back.
    std::vector<double> roundTrip;
    for (int step = 0; step < 100; ++step) {
        const RkStopwatch stopwatch;
        ::SendMessageW(main.Handle(), WM_NULL, 0, 0);
        roundTrip.push_back(stopwatch.Milliseconds());
    }

    // Down through the whole folder, then up again.
    const TreeItem move = tree.Item({"large", "move"});
    // Selecting alone, as each move ends: the tool bars and menus follow.
    std::vector<double> select;
    for (int file = 0; file < 100; ++file) {
        const RkStopwatch stopwatch;
        ::SendMessageW(treeWindow, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(move.children[file].handle));
        select.push_back(stopwatch.Milliseconds());
    }
    tree.EnsureVisible(move.children.front().handle);
    ::SendMessageW(treeWindow, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(move.children.front().handle));
    std::vector<double> down;
    std::vector<double> up;
    for (int step = 1; step < kMoveFiles; ++step) {
        down.push_back(TimeCommand(main, kMoveDown));
    }
    for (int step = 1; step < kMoveFiles; ++step) {
        up.push_back(TimeCommand(main, kMoveUp));
    }
    const std::vector<std::string> order = tree.Item({"large", "move"}).ChildLabels();
    if (order.front() != "move\\f0.cpp" || order.size() != kMoveFiles) {
        std::printf("the moves did not bring the file back: %s first\n", order.front().c_str());
        return 1;
    }

    // A file dragged row by row over the open folder of 9,000 files, then
    // dropped onto the folder "move".
    tree.EnsureVisible(tree.Item({"large", "drag"}).children.front().handle);
    std::vector<double> over;
    std::vector<double> drop;
    {
        MouseDrag drag(tree.ItemPoint({"large", "drag", "drag\\f0.cpp"}));
        for (int file = 1; file < 12; ++file) {
            const POINT at = tree.ItemPoint({"large", "drag", "drag\\f" + std::to_string(file) + ".cpp"});
            const RkStopwatch stopwatch;
            drag.MoveTo(at);
            over.push_back(stopwatch.Milliseconds());
        }
        drag.MoveTo(tree.ItemPoint({"large", "move"}));
        // Drop returns once the program has handled the release; reading
        // the tree back takes longer than the drop itself.
        const RkStopwatch stopwatch;
        drag.Drop();
        drop.push_back(stopwatch.Milliseconds());
    }
    if (tree.Item({"large", "move"}).ChildLabels().front() != "drag\\f0.cpp") {
        std::printf("the drop did not move the file into the folder\n");
        return 1;
    }

    std::printf("NemvoDeveloper.exe under Wine, project tree of %d items\n", 3 + kMoveFiles + kDragFiles);
    Report("a message answered at once (the way there and back)", roundTrip);
    Report("select the next file", select);
    Report("move down one step in a folder of 1,000 files", down);
    Report("move up one step in a folder of 1,000 files", up);
    Report("drag over the next row (mouse steps included)", over);
    Report("drop onto a folder", drop);
    // The moves left the project modified; nothing of it is kept.
    session.Kill();
    return 0;
}
