// The output box in a real window: line breaks, text from worker threads,
// the text limit, the double-click on a compiler message, the walk from
// message to message, the counts of the messages and finding text.

#include "output_edit.h"
#include "rk_form.h"
#include "rk_gui_kit.h"
#include "rk_wide_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using NemvoDeveloper::OutputEdit;
using NemvoDeveloper::OutputEditPanel;

class OutputForm : public RkForm {
public:
    bool Created() override
    {
        SetText("出力テスト");
        SetPositionSize(100, 100, 640, 400);
        panel_.Create(CreateParameter(this));
        panel_.MoveWindow(0, 0, GetClientWidth(), GetClientHeight());
        panel_.Show();
        return true;
    }

    OutputEdit& Box() { return panel_.GetOutputEdit(); }

private:
    OutputEditPanel panel_;
};

struct ShownForm : OutputForm {
    ShownForm()
    {
        Create(CreateParameter());
        Show();
        RkGui::Pump();
    }
};

std::wstring WideText(const OutputEdit& box)
{
    const auto length = static_cast<size_t>(box.SendMessage(WM_GETTEXTLENGTH));
    std::wstring text(length + 1, L'\0');
    box.SendMessage(WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return text;
}

// A point inside the first characters of a line, in the box's client area.
LPARAM LinePosition(const OutputEdit& box, int line)
{
    const LRESULT index = box.SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line));
    const auto position = static_cast<DWORD>(box.SendMessage(EM_POSFROMCHAR, static_cast<WPARAM>(index)));
    return MAKELPARAM(LOWORD(position) + 3, HIWORD(position) + 3);
}

TEST(OutputEditTest, ShowsEveryLineBreakOnceAsCrLf)
{
    struct Case {
        std::vector<std::string> pieces;
        std::string shown;
    };
    const Case cases[] = {
        {{"a\nb"}, "a\r\nb"},
        {{"a\r\nb"}, "a\r\nb"},
        {{"a\r", "\nb"}, "a\r\nb"},
        {{"a\r", "b"}, "a\rb"},
        {{"日本語の行\n", "表示\r", "\n"}, "日本語の行\r\n表示\r\n"},
    };
    ShownForm form;
    for (const Case& c : cases) {
        form.Box().Clear();
        for (const std::string& piece : c.pieces) {
            form.Box().AppendText(piece);
        }
        // A CR held at the end shows once the next text comes.
        form.Box().AppendText("|");
        EXPECT_EQ(form.Box().GetText(), c.shown + "|") << c.shown;
    }
    // Emptying the box forgets a held CR.
    form.Box().AppendText("x\r");
    form.Box().Clear();
    form.Box().AppendText("\ny");
    EXPECT_EQ(form.Box().GetText(), "\r\ny");
}

TEST(OutputEditTest, TextFromWorkerThreadsArrivesWhole)
{
    constexpr int kLines = 100;
    ShownForm form;
    std::atomic<int> done{0};
    std::vector<std::thread> workers;
    for (int worker = 0; worker < 2; ++worker) {
        workers.emplace_back([&form, &done, worker] {
            for (int i = 0; i < kLines; ++i) {
                form.Box().AppendText(std::to_string(worker) + ":" + std::to_string(i) + "\n");
            }
            ++done;
        });
    }
    // The text a worker gives last may still wait in a posted message when
    // the worker is done.
    const auto lineCount = [&form] {
        const std::string text = form.Box().GetText();
        return std::count(text.begin(), text.end(), '\n');
    };
    EXPECT_TRUE(RkGui::RunMessageLoopUntil([&] { return done == 2 && lineCount() == 2 * kLines; }, 120000));
    for (std::thread& worker : workers) {
        worker.join();
    }
    // Each worker's lines in its order, none torn.
    const std::string text = form.Box().GetText();
    for (const std::string worker : {"0", "1"}) {
        size_t at = 0;
        for (int i = 0; i < kLines; ++i) {
            const std::string line = "\r\n" + worker + ":" + std::to_string(i) + "\r\n";
            const size_t found = ("\r\n" + text).find(line, at);
            ASSERT_NE(found, std::string::npos) << line;
            at = found + line.size() - 2;
        }
    }
}

TEST(OutputEditTest, AtTheLimitTheOldestWholeLinesGo)
{
    ShownForm form;
    // Lines of 1000 characters with their numbers: "00001 xxx...x" CR LF.
    const auto line = [](int number) {
        char head[8];
        std::snprintf(head, sizeof head, "%05d ", number);
        return std::string(head) + std::string(992, 'x') + "\r\n";
    };
    const int count = static_cast<int>(OutputEdit::kTextLimit / 1000) + 600;
    for (int number = 1; number <= count; number += 8) {
        std::string piece;
        for (int i = number; i < number + 8 && i <= count; ++i) {
            piece += line(i);
        }
        form.Box().AppendText(piece);
    }
    form.Box().AppendText("\r\nSuccess End. (1.00 sec)");
    const std::wstring text = WideText(form.Box());
    EXPECT_LE(text.size(), OutputEdit::kTextLimit);
    EXPECT_GT(text.size(), OutputEdit::kTextLimit / 2);
    const std::string narrow = RkFromWide(text);
    EXPECT_TRUE(narrow.ends_with(line(count) + "\r\nSuccess End. (1.00 sec)"));
    // It starts with a whole line, and every line from there on is there.
    const int first = std::atoi(narrow.substr(0, 5).c_str());
    ASSERT_GT(first, 1);
    std::string expected;
    for (int number = first; number <= count; ++number) {
        expected += line(number);
    }
    EXPECT_EQ(narrow, expected + "\r\nSuccess End. (1.00 sec)");

    // One text longer than the box keeps its newest whole lines.
    std::string huge;
    for (int number = 1; number <= count; ++number) {
        huge += line(number);
    }
    form.Box().AppendText(huge + "end");
    const std::string kept = form.Box().GetText();
    EXPECT_LE(WideText(form.Box()).size(), OutputEdit::kTextLimit);
    EXPECT_TRUE(kept.ends_with(line(count) + "end"));
    EXPECT_EQ(kept.size() % line(1).size(), 3u);
}

TEST(OutputEditTest, ADoubleClickOnAMessageLineJumpsToItsPlace)
{
    ShownForm form;
    OutputEdit& box = form.Box();
    std::vector<std::pair<std::string, int>> jumps;
    box.AppendText("src\\main.cpp(12): error C2065\n  x.cpp(3) : error\nmain.cpp(12,5): warning\n\nC:\\p\\a.c:30: warning");
    box.SendMessage(EM_SETSEL, 2, 2);

    // Without a jump handler nothing happens, and the box's own word
    // selection does not run either.
    box.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, LinePosition(box, 0));
    DWORD start = 0;
    DWORD end = 0;
    box.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, end);

    box.SetJumpHandler([&jumps](const std::string& file, int line) { jumps.emplace_back(file, line); });
    for (int line = 0; line < 5; ++line) {
        box.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, LinePosition(box, line));
    }
    EXPECT_EQ(jumps, (std::vector<std::pair<std::string, int>>{{"src\\main.cpp", 12}, {"x.cpp", 3}, {"C:\\p\\a.c", 30}}));
}

// Line numbers beyond 65535: the box answers where the mouse is with only
// 16 bits of the line number.
TEST(OutputEditTest, ADoubleClickFarDownTheBoxFindsItsLine)
{
    ShownForm form;
    OutputEdit& box = form.Box();
    std::string text;
    for (int number = 1; number <= 70000; ++number) {
        text += "f.c(" + std::to_string(number) + ")\n";
    }
    box.AppendText(text);
    std::vector<int> lines;
    box.SetJumpHandler([&lines](const std::string&, int line) { lines.push_back(line); });
    const int first = static_cast<int>(box.SendMessage(EM_GETFIRSTVISIBLELINE));
    ASSERT_GT(first, 65536);
    box.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, LinePosition(box, first + 1));
    EXPECT_EQ(lines, std::vector<int>{first + 2});
}

// The selection as the box holds it, in UTF-16 units.
std::pair<DWORD, DWORD> Selection(const OutputEdit& box)
{
    DWORD start = 0;
    DWORD end = 0;
    box.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

std::string SelectedText(const OutputEdit& box)
{
    const auto [start, end] = Selection(box);
    return RkFromWide(WideText(box).substr(start, end - start));
}

TEST(OutputEditTest, TheWalkOpensEachMessageLineInTurnAndWrapsAround)
{
    ShownForm form;
    OutputEdit& box = form.Box();
    std::vector<std::pair<std::string, int>> jumps;
    box.SetJumpHandler([&jumps](const std::string& file, int line) { jumps.emplace_back(file, line); });
    EXPECT_FALSE(box.OpenNextPlace(true));
    box.AppendText("plain\r\nsrc\\表.c(3): error C2065: 'x'\r\nLINK : fatal error LNK1181: x.obj\r\n"
                   "b.c(9) : warning C4101: 'y'\r\nError End. (0.25 sec)");
    // From the end the walk starts over at the first message line.
    EXPECT_TRUE(box.OpenNextPlace(true));
    EXPECT_EQ(SelectedText(box), "src\\表.c(3): error C2065: 'x'");
    EXPECT_TRUE(box.OpenNextPlace(true));
    EXPECT_EQ(SelectedText(box), "b.c(9) : warning C4101: 'y'");
    EXPECT_TRUE(box.OpenNextPlace(true));
    EXPECT_TRUE(box.OpenNextPlace(false));
    EXPECT_EQ(SelectedText(box), "b.c(9) : warning C4101: 'y'");
    EXPECT_TRUE(box.OpenNextPlace(false));
    EXPECT_EQ(SelectedText(box), "src\\表.c(3): error C2065: 'x'");
    EXPECT_EQ(jumps, (std::vector<std::pair<std::string, int>>{
                         {"src\\表.c", 3}, {"b.c", 9}, {"src\\表.c", 3}, {"b.c", 9}, {"src\\表.c", 3}}));
    // A click on a line moves where the walk goes on from.
    box.SendMessage(EM_SETSEL, 2, 2);
    EXPECT_TRUE(box.OpenNextPlace(false));
    EXPECT_EQ(jumps.back(), std::make_pair(std::string("b.c"), 9));
    box.Clear();
    EXPECT_FALSE(box.OpenNextPlace(false));
}

TEST(OutputEditTest, CountsTheMessagesAsTheyArriveAndTellsWhenTheyChange)
{
    ShownForm form;
    OutputEdit& box = form.Box();
    int changes = 0;
    box.SetOnMessagesChanged([&changes] { ++changes; });
    box.AppendText("LINK : fatal error LNK1181: x.obj\r\nplain\r\n");
    EXPECT_EQ(changes, 0);
    // A line split between two pieces counts once, when it has come.
    box.AppendText("a.c(1): warn");
    box.AppendText("ing C4101: y\r\na.c(2): error C2065: z\r\n");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(box.GetMessages().HasPlaces());
    EXPECT_EQ(box.GetMessages().GetCounts(), (NemvoDeveloper::MessageCounts{2, 1}));
    // From a worker thread too.
    std::thread([&box] { box.AppendText("b.c(3): error C2143: w\n"); }).join();
    RkGui::PumpUntil([&box] { return box.GetMessages().GetCounts().errors == 3; }, 5000);
    EXPECT_EQ(box.GetMessages().GetCounts(), (NemvoDeveloper::MessageCounts{3, 1}));
    box.Clear();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(box.GetMessages().GetCounts(), (NemvoDeveloper::MessageCounts{}));
    EXPECT_FALSE(box.GetMessages().HasPlaces());
}

TEST(OutputEditTest, FindsTextForwardsAndBackwardsAroundTheEnds)
{
    ShownForm form;
    OutputEdit& box = form.Box();
    box.AppendText("one Apple\r\ntwo apple\r\n日本語のapple\r\n");
    box.SendMessage(EM_SETSEL, 0, 0);
    // Each search goes on from the selection the one before left.
    struct Step {
        std::string text;
        bool down;
        bool matchCase;
        DWORD start;
        std::string selected;
    };
    const Step steps[] = {
        {"apple", true, false, 4, "Apple"},
        {"apple", true, false, 15, "apple"},
        {"apple", true, false, 26, "apple"},
        // Past the last one it starts over; backwards likewise.
        {"apple", true, false, 4, "Apple"},
        {"apple", false, false, 26, "apple"},
        {"apple", false, false, 15, "apple"},
        // Case counts when asked.
        {"Apple", true, true, 4, "Apple"},
        {"Apple", true, true, 4, "Apple"},
        {"語のa", true, true, 24, "語のa"},
    };
    for (const Step& step : steps) {
        EXPECT_TRUE(box.SelectOccurrence(RkToWide(step.text), step.down, step.matchCase)) << step.text;
        EXPECT_EQ(Selection(box).first, step.start) << step.text;
        EXPECT_EQ(SelectedText(box), step.selected) << step.text;
    }
    EXPECT_FALSE(box.SelectOccurrence(L"pear", true, false));
    EXPECT_EQ(SelectedText(box), "語のa");
}

}  // namespace
