#pragma once
// The general container window: routes the commands, notifications and
// notify-by-position menu commands of its children to handlers registered
// per control id (or per menu), and offers typed registrations for the
// messages that windows commonly handle.

#include "rk_window.h"

#include <shellapi.h>

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

class RkMenuItem;

// Ordered lists of handlers, one list per key. A message is offered to the
// handlers of its key in the order of registration until one answers
// Handled.
template <class Key, class Handler>
class RkHandlerTable {
public:
    void Add(Key key, Handler handler) { lists_[key].push_back(std::move(handler)); }
    void Clear(Key key) { lists_[key].clear(); }
    void Remove(Key key) { lists_.erase(key); }
    bool HasList(Key key) const { return lists_.count(key) != 0; }

    // The first Handled answer; none when no handler answers or the key has
    // no list.
    template <class... Arguments>
    std::optional<RkWindow::WMResult> Offer(Key key, Arguments... arguments) const
    {
        auto found = lists_.find(key);
        if (found == lists_.end()) {
            return std::nullopt;
        }
        // A handler may register or clear handlers of its own key: walk a copy.
        const std::vector<Handler> handlers = found->second;
        for (const Handler& handler : handlers) {
            const RkWindow::WMResult result = handler(arguments...);
            if (result.kind == RkWindow::WMResult::Handled) {
                return result;
            }
        }
        return std::nullopt;
    }

private:
    std::unordered_map<Key, std::vector<Handler>> lists_;
};

class RkPanel : public RkWindow {
public:
    using CommandHandler = std::function<WMResult(int code, HWND control)>;
    using NotifyHandler = std::function<WMResult(NMHDR* header)>;
    using MenuHandler = std::function<WMResult(RkMenuItem item)>;
    using SizeHandler = std::function<WMResult(UINT type, int width, int height)>;
    using SizingHandler = std::function<WMResult(int edge, RECT& rect)>;
    using SimpleHandler = std::function<WMResult()>;
    using MouseMoveHandler = std::function<WMResult(WPARAM keys, int x, int y)>;
    using DropFilesHandler = std::function<WMResult(HDROP drop)>;

    // forwardUnhandled: commands and notifications that no handler of this
    // panel takes go on to the parent.
    explicit RkPanel(bool forwardUnhandled);

    DWORD GetStyle() const override { return 0; }
    DWORD GetExtendedStyle() const override { return 0; }
    const char* GetClassName() const override { return "RKPANEL"; }

    void AddCommandHandler(int id, CommandHandler handler);
    void ClearCommandHandlers(int id);
    void AddNotifyHandler(UINT_PTR id, NotifyHandler handler);
    void ClearNotifyHandlers(UINT_PTR id);
    void AddMenuHandler(HMENU menu, MenuHandler handler);
    void ClearMenuHandlers(HMENU menu);
    void RemoveMenuHandlers(HMENU menu);

    void OnSize(SizeHandler handler, bool chain = false);
    void OnSizing(SizingHandler handler, bool chain = false);
    void OnPaint(SimpleHandler handler, bool chain = false);
    void OnClose(SimpleHandler handler, bool chain = false);
    void OnDestroy(SimpleHandler handler, bool chain = false);
    void OnMouseMove(MouseMoveHandler handler, bool chain = false);
    void OnDropFiles(DropFilesHandler handler, bool chain = false);

    // Sizing handlers that keep the window's height (or width) while the
    // user drags its edges.
    SizingHandler FixedHeightSizing();
    SizingHandler FixedWidthSizing();

protected:
    bool CreatedInternal() override;
    // The dispatchers of the three tables, registered by CreatedInternal.
    WMResult DispatchCommand(WPARAM wparam, LPARAM lparam);
    WMResult DispatchNotify(WPARAM wparam, LPARAM lparam);
    WMResult DispatchMenuCommand(WPARAM wparam, LPARAM lparam);

private:
    WMResult Unhandled() const;

    bool forwardUnhandled_;
    RkHandlerTable<int, CommandHandler> commandHandlers_;
    RkHandlerTable<UINT_PTR, NotifyHandler> notifyHandlers_;
    RkHandlerTable<HMENU, MenuHandler> menuHandlers_;
};
