// Menus of another process: read by the probe library inside the program,
// chosen with real keys. The probe's client is here too.

#include "rk_driver_internal.h"

#include "rk_driver_probe_protocol.h"
#include "rk_wide_text.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <type_traits>

namespace RkDriver {

using Internal::AskProbe;
using Internal::Describe;

namespace {

// Loaded once per process; the library stays loaded and its hook procedure is looked up by name.
// When loading fails, the statics stay null and every call throws again.
HOOKPROC ProbeHook()
{
    static HMODULE probe = ::LoadLibraryW(RkToWide(HostPath(RK_DRIVER_PROBE_DLL)).c_str());
    static auto hook = reinterpret_cast<HOOKPROC>(
        probe == nullptr ? nullptr : reinterpret_cast<void*>(::GetProcAddress(probe, RkDriverProbe::kHookName)));
    if (hook == nullptr) {
        throw Failure("cannot load the probe library " + HostPath(RK_DRIVER_PROBE_DLL));
    }
    return hook;
}

// Deleters that let unique_ptr release the mapping handle, the mapped view and the hook on every
// exit path, failures included.
struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
struct ViewUnmapper {
    void operator()(const void* view) const { ::UnmapViewOfFile(view); }
};
struct Unhooker {
    void operator()(HHOOK hook) const { ::UnhookWindowsHookEx(hook); }
};

}  // namespace

std::string Internal::AskProbe(const Window& window, uint32_t query)
{
    static uint32_t queries = 0;
    // The mapping name is unique per query: this process's id in the high 32 bits and a running
    // count in the low 32, e.g. process 0x1234's third query gives 0x0000123400000003.
    const uint64_t parameter = (static_cast<uint64_t>(::GetCurrentProcessId()) << 32) | ++queries;
    // The test creates the shared memory and maps it read-only; the probe inside the program
    // writes the Reply into it.
    const std::unique_ptr<void, HandleCloser> mapping(::CreateFileMappingW(
        INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, RkDriverProbe::kMappingSize,
        RkDriverProbe::MappingName(parameter).c_str()));
    const std::unique_ptr<const RkDriverProbe::Reply, ViewUnmapper> reply(
        mapping ? static_cast<const RkDriverProbe::Reply*>(::MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0))
                : nullptr);
    if (!reply) {
        throw Failure("cannot make the probe's shared memory");
    }
    const HOOKPROC hookProc = ProbeHook();
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(hookProc), &module);
    const std::unique_ptr<std::remove_pointer_t<HHOOK>, Unhooker> hook(
        ::SetWindowsHookExW(WH_CALLWNDPROC, hookProc, module, window.ThreadId()));
    DWORD_PTR ignored = 0;
    if (!hook || !::SendMessageTimeoutW(window.Handle(), ::RegisterWindowMessageW(RkDriverProbe::kMessageName), query,
                                        static_cast<LPARAM>(parameter), SMTO_NORMAL, kTimeout, &ignored) ||
        reply->answered == 0) {
        throw Failure("the probe did not answer for " + Describe(window.Handle()));
    }
    // The string is built before the hook, view and mapping are released, since the return value
    // is constructed before locals are destroyed.
    return std::string(reply->text, reply->length);
}

namespace {

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream stream(line);
    // getline yields no empty field after a trailing separator, so a missing caption only shortens
    // the list.
    while (std::getline(stream, field, RkDriverProbe::kFieldSeparator)) {
        fields.push_back(field);
    }
    return fields;
}

// Fields are: record tag, depth, position, id, flag letters and an optional caption.
MenuItem ParseItem(const std::vector<std::string>& fields)
{
    MenuItem item;
    item.position = std::stoi(fields.at(2));
    item.id = static_cast<int>(std::stoul(fields.at(3)));
    const std::string& flags = fields.at(4);
    item.separator = flags.find('S') != std::string::npos;
    item.hasSubmenu = flags.find('P') != std::string::npos;
    // G works by presence the other way round: an item is enabled unless G appears.
    item.enabled = flags.find('G') == std::string::npos;
    item.checked = flags.find('C') != std::string::npos;
    item.radio = flags.find('R') != std::string::npos;
    item.highlighted = flags.find('H') != std::string::npos;
    item.caption = fields.size() > 5 ? fields[5] : std::string();
    return item;
}

// levels[d] points at the list that the next item of depth d goes into; after each item its own
// child list becomes levels[d + 1].
std::vector<Menu> ParseMenus(const std::string& text)
{
    std::vector<Menu> menus;
    // The item lists that the next item of each depth goes into.
    std::vector<std::vector<MenuItem>*> levels;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        if (line == "M") {
            menus.emplace_back();
            // Pointers into an earlier menu are dropped here, since emplace_back may have moved
            // the menus.
            levels = {&menus.back().items};
            continue;
        }
        const std::vector<std::string> fields = Fields(line);
        // Items before the first "M" line have no list to go into and fail here.
        if (fields.size() < 5 || fields[0] != "I" || levels.empty()) {
            throw Failure("the probe's answer cannot be read: " + line);
        }
        const size_t depth = static_cast<size_t>(std::stoi(fields[1]));
        // Trace: after A at depth 0 and A1 at depth 1, an item B at depth 0 cuts levels back to
        // one entry; depth 2 right after a depth-0 item leaves levels one short and throws.
        levels.resize(std::min(levels.size(), depth + 1));
        if (levels.size() != depth + 1) {
            throw Failure("the probe's answer skips a level: " + line);
        }
        std::vector<MenuItem>& list = *levels.back();
        list.push_back(ParseItem(fields));
        // Cutting levels before each push also drops pointers to earlier siblings' child lists
        // before push_back can move those siblings.
        levels.push_back(&list.back().items);
    }
    return menus;
}

// Matches the whole caption or its Label, e.g. "Save\tCtrl+S" is found by "Save"; separators never
// match.
bool CaptionMatches(const MenuItem& item, std::string_view name)
{
    return !item.separator && (item.caption == name || item.Label() == name);
}

std::string JoinPath(std::initializer_list<std::string_view> path)
{
    std::string joined;
    for (std::string_view name : path) {
        // Joins with " > " for failure messages.
        joined += (joined.empty() ? "" : " > ") + std::string(name);
    }
    return joined;
}

// The positions of the items along the path; throws when one is missing or
// disabled.
std::vector<int> EnabledPositions(const std::vector<MenuItem>& items, std::initializer_list<std::string_view> path)
{
    std::vector<int> positions;
    const std::vector<MenuItem>* level = &items;
    // Takes the first match at each level and checks enabled there, so a disabled parent fails
    // even when the item below it is enabled.
    for (std::string_view name : path) {
        const auto found =
            std::find_if(level->begin(), level->end(), [name](const MenuItem& item) { return CaptionMatches(item, name); });
        if (found == level->end()) {
            throw Failure("no menu item " + JoinPath(path));
        }
        if (!found->enabled) {
            throw Failure("the menu item " + JoinPath(path) + " is disabled");
        }
        positions.push_back(found->position);
        level = &found->items;
    }
    return positions;
}

int HighlightedPosition(const std::vector<MenuItem>& items)
{
    const auto found = std::find_if(items.begin(), items.end(), [](const MenuItem& item) { return item.highlighted; });
    // The first highlighted item's position, or -1 when none is.
    return found == items.end() ? -1 : found->position;
}

// The highlighted position in the menu bar (level 0) or in the pop-up at
// that level, -1 when the level shows nothing highlighted or is not open.
int HighlightedAt(const Window& window, bool fromMenuBar, size_t level)
{
    if (fromMenuBar && level == 0) {
        return HighlightedPosition(MenuBar(window).items);
    }
    const std::vector<Menu> popups = OpenPopupMenus(window);
    // With fromMenuBar, pop-up 0 is level 1 because the bar is level 0; each call asks the probe
    // afresh.
    const size_t index = fromMenuBar ? level - 1 : level;
    return index < popups.size() ? HighlightedPosition(popups[index].items) : -1;
}

void PressAndWaitForChange(const Window& window, bool fromMenuBar, size_t level, WORD key)
{
    // Waits for any change, not a given position, so the next key is only pressed after the menu
    // has reacted to this one.
    const int before = HighlightedAt(window, fromMenuBar, level);
    PressKey(key);
    WaitUntil([&] { return HighlightedAt(window, fromMenuBar, level) != before; },
              "the menu highlight to move at level " + std::to_string(level));
}

// Walks the open menus to the positions with arrow keys, then presses
// Enter. Level 0 is the menu bar when fromMenuBar is set, else the
// outermost pop-up.
void Walk(const Window& window, bool fromMenuBar, const std::vector<int>& positions)
{
    for (size_t level = 0; level < positions.size(); ++level) {
        const WORD next = fromMenuBar && level == 0 ? VK_RIGHT : VK_DOWN;
        // Presses Right on the bar or Down in a pop-up until the highlight reaches the position,
        // giving up after 101 presses.
        for (int steps = 0; HighlightedAt(window, fromMenuBar, level) != positions[level]; ++steps) {
            if (steps > 100) {
                throw Failure("the menu highlight does not reach position " + std::to_string(positions[level]));
            }
            PressAndWaitForChange(window, fromMenuBar, level, next);
        }
        // The wait is on level + 1, whose highlight reads -1 until the submenu opens.
        if (level + 1 < positions.size()) {
            // Opens the submenu with its first item highlighted.
            PressAndWaitForChange(window, fromMenuBar, level + 1, fromMenuBar && level == 0 ? VK_DOWN : VK_RIGHT);
        }
    }
    // Enter chooses the highlighted item, and the walk ends only once no pop-up is open.
    PressKey(VK_RETURN);
    WaitUntil([&] { return OpenPopupMenus(window).empty(); }, "the menus to close");
}

}  // namespace

std::string MenuItem::Label() const
{
    // Cuts at the first tab or backspace; without either, the whole caption is kept.
    return caption.substr(0, caption.find_first_of("\t\b"));
}

const MenuItem* Menu::Find(std::initializer_list<std::string_view> path) const
{
    // An empty path finds nothing and returns nullptr.
    const MenuItem* found = nullptr;
    const std::vector<MenuItem>* level = &items;
    for (std::string_view name : path) {
        const auto match =
            std::find_if(level->begin(), level->end(), [name](const MenuItem& item) { return CaptionMatches(item, name); });
        if (match == level->end()) {
            return nullptr;
        }
        found = &*match;
        level = &match->items;
    }
    return found;
}

const MenuItem& Menu::Item(std::initializer_list<std::string_view> path) const
{
    const MenuItem* found = Find(path);
    if (found == nullptr) {
        throw Failure("no menu item " + JoinPath(path));
    }
    return *found;
}

namespace {

const MenuItem* FindIdIn(const std::vector<MenuItem>& items, int id)
{
    for (const MenuItem& item : items) {
        // Only command items match; a submenu's own id is skipped, and a parent is tested before
        // its children.
        if (!item.separator && !item.hasSubmenu && item.id == id) {
            return &item;
        }
        if (const MenuItem* found = FindIdIn(item.items, id)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

const MenuItem* Menu::FindId(int id) const
{
    return FindIdIn(items, id);
}

Menu MenuBar(Window topLevel)
{
    std::vector<Menu> menus = ParseMenus(AskProbe(topLevel, RkDriverProbe::kMenuBar));
    // An empty Menu when the probe reports none.
    return menus.empty() ? Menu() : std::move(menus.front());
}

std::vector<Menu> OpenPopupMenus(Window window)
{
    return ParseMenus(AskProbe(window, RkDriverProbe::kPopupMenus));
}

void ChooseMenu(Window topLevel, std::initializer_list<std::string_view> path)
{
    // Positions are resolved before any key is pressed, so a missing or disabled item fails
    // without touching the program.
    const std::vector<int> positions = EnabledPositions(MenuBar(topLevel).items, path);
    // Activation makes the window foreground so the keys below reach it.
    topLevel.Activate();
    // Alt alone selects the first menu of the bar.
    PressKey(VK_MENU);
    WaitUntil([&] { return HighlightedAt(topLevel, true, 0) >= 0; }, "the menu bar to take the keyboard");
    Walk(topLevel, true, positions);
}

void ChoosePopupItem(Window window, std::initializer_list<std::string_view> path)
{
    // The first reported pop-up is taken as level 0 of the walk.
    const std::vector<Menu> popups = OpenPopupMenus(window);
    if (popups.empty()) {
        throw Failure("no pop-up menu is open for " + Describe(window.Handle()));
    }
    Walk(window, false, EnabledPositions(popups.front().items, path));
}

}  // namespace RkDriver
