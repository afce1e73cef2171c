#pragma once
// The read-only box of one output tab: it shows the output of one kind of
// child program, which its tab's channel runs. A double-click on a line that
// names a file and a line number asks the jump handler to open that place.
// It counts the compiler messages as they arrive, and offers copy, select
// all and find by keys and by its context menu.

#include "message_tally.h"
#include "output_channel.h"
#include "output_line_breaks.h"
#include "rk_control.h"
#include "rk_panel.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace NemvoDeveloper {

class OutputEdit : public RkOutputEdit, public OutputView {
public:
    using JumpHandler = std::function<void(const std::string& file, int line)>;
    enum class FindRequest { kOpen, kNext, kPrevious };
    using FindHandler = std::function<void(OutputEdit& box, FindRequest request)>;

    // Characters (UTF-16 units, as the box counts) the box keeps at most.
    static constexpr size_t kTextLimit = 0x200000;

    // Any thread may call these; the box changes on the user-interface
    // thread. Every line break shows as CR LF, also a CR LF whose halves
    // arrive in two texts. At the limit the oldest whole lines go, so the
    // newest output always shows.
    //
    // Text from another thread is collected and shown together, soon after,
    // in the order of the calls: a box that takes output chunk by chunk
    // would keep the window busy with long output. A thread that gets far
    // ahead waits until its text is shown.
    void AppendText(const std::string& text) override;
    void Clear() override;
    void ShowPendingText() override;

    // The selection shows also while another control has the focus: the
    // line that a key opened, the text that the find dialog found.
    DWORD GetStyle() const override { return RkOutputEdit::GetStyle() | ES_NOHIDESEL; }

    // Empty: a double-click does nothing.
    void SetJumpHandler(JumpHandler handler) { jumpHandler_ = std::move(handler); }
    // Selects the next line after the caret's line (or the one before it)
    // that a double-click opens, wrapping around at the ends, scrolls it
    // into view and opens it as the double-click does. False when no line
    // names a place.
    bool OpenNextPlace(bool forward);

    // The compiler messages of what the box got since it was last cleared.
    const MessageTally& GetMessages() const { return messages_; }
    // Called after a clear and when the first line that names a place
    // arrives.
    void SetOnMessagesChanged(std::function<void()> handler) { onMessagesChanged_ = std::move(handler); }

    // What Ctrl+F, F3, Shift+F3 and the context menu ask for.
    void SetFindHandler(FindHandler handler) { findHandler_ = std::move(handler); }
    // Selects the next occurrence after the selection (down) or the one
    // before it, wrapping around at the ends, and scrolls it into view.
    // False when the text does not occur.
    bool SelectOccurrence(const std::wstring& text, bool down, bool matchCase);

    // Moves and sizes the box keeping what it shows: its last line when
    // that showed, else the line at its top, where the user scrolled.
    void MoveKeepingView(int x, int y, int width, int height);

protected:
    bool CreatedInternal() override;

private:
    struct View {
        LRESULT topLine;
        bool showsEnd;
    };

    // None while no whole line fits, as in a minimised window.
    std::optional<View> ReadView() const;
    void ShowView(const View& view) const;
    LRESULT VisibleLineCount() const;
    // Shows the collected text followed by more.
    void ShowPendingText(std::string_view more);
    void Append(std::wstring text);
    // Removes the whole lines that hold the first count characters.
    void DropLeadingLines(size_t count);
    std::string LineAt(int x, int y) const;
    void OnDoubleClick(int x, int y) const;
    std::wstring GetWideText() const;
    // In UTF-16 units, as the box counts.
    struct Selection {
        DWORD start = 0;
        DWORD end = 0;
    };
    Selection GetSelection() const;
    // Selects from the end to the start, so that scrolling shows the start.
    void SelectBackwards(size_t start, size_t end) const;
    void CountMessages(std::string_view text);
    // Runs the action of a key; false for other keys.
    bool OnKey(UINT key);
    void ShowContextMenu(LPARAM position);
    void RunAction(int action);

    JumpHandler jumpHandler_;
    FindHandler findHandler_;
    std::function<void()> onMessagesChanged_;
    MessageTally messages_;
    int lineHeight_ = 1;
    // What the box showed when it last had room for a line.
    View keptView_{0, true};
    OutputLineBreaks lineBreaks_;
    // Text from other threads that is not shown yet, and whether a message
    // to show it is on its way.
    std::mutex pendingLock_;
    std::string pending_;
    bool showPosted_ = false;
};

// A tab page holding one output box on a white background.
class OutputEditPanel : public RkPanel {
public:
    OutputEditPanel() : RkPanel(false) {}
    OutputEdit& GetOutputEdit() { return edit_; }

protected:
    bool CreatedInternal() override;

private:
    OutputEdit edit_;
};

}  // namespace NemvoDeveloper
