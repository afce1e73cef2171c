// Pages built from rows, with their real controls: the order and ids the
// rows give the controls, where they stand as the client area changes, how
// every kind of row moves its field to and from its control, what enables
// a row, and the buttons beside the lists.

#include "field_rows.h"
#include "include_path_toggle.h"
#include "rk_dialog.h"
#include "rk_gui_kit.h"
#include "rk_wide_text.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Three values whose stored-name table below lists them in another order than their numbering, so
// the tests can tell an item's place in the table from the value's number.
enum class Shade { Light, Dark, Deep };

}  // namespace

template <>
struct NemvoDeveloper::StoredNames<Shade> {
    // The loading test expects the shade drop-down to show the third text of each entry in this
    // table's order, and saving "濃い" to give Dark, whose number is 1 although it is the table's
    // first entry.
    static const std::vector<StoredName<Shade>>& Table()
    {
        // Offered in another order than the values'.
        static const std::vector<StoredName<Shade>> table = {
            {Shade::Dark, "Dark", "濃い"},
            {Shade::Light, "Light", "薄い"},
            {Shade::Deep, "Deep", "深い"},
        };
        return table;
    }
};

namespace {

using namespace NemvoDeveloper;
using namespace NemvoDeveloper::Rows;

// One field per kind of row; useExtra is also the field that the extra and header rows name as the
// flag that enables them.
struct Sample {
    std::string name;
    bool useExtra = false;
    std::string extra;
    int level = 0;
    bool alternative = false;
    Shade shade = Shade::Light;
    std::string header;
    std::vector<std::string> paths;
    std::vector<std::string> defines;
    std::vector<int> warnings;
};

// The dialog's controls by their place among its children.
enum Position {
    // Indexes count every child that the rows create, labels and buttons included, in the order
    // that the first test lists; the name edit is 1 because its label comes first at 0.
    kNameEdit = 1,
    kExtraLabel = 3,
    kExtraEdit = 4,
    kLevel = 7,
    kAlternative = 8,
    kShade = 10,
    kHeaderLabel = 11,
    kHeader = 12,
    kPaths = 14,
    kDefines = 20,
    kDefineEdit = 21,
    kNumbers = 26,
    kNumberEdit = 27,
};
// The path list's base folder; the list test builds its expected toggled entry with
// ToggleRelativePath and this same folder.
const char* const kFolder = "C:\\p\\proj";

// Every kind of row; the path chooser answers "C:\p\new" for a new entry
// and the entry with "2" added for a changed one.
std::vector<FieldRow<Sample>> SampleRows(int* closed)
{
    // Answers without opening any window: in the list test, Add with an empty entry yields
    // C:\p\new appended at the end, and Change turns C:\p\inc into C:\p\inc2.
    const PathChooser choose = [](RkWindow&, const std::string& entry) -> std::optional<std::string> {
        return entry.empty() ? "C:\\p\\new" : entry + "2";
    };
    // A row without a Place gets no label: the check box and the close button carry their text
    // themselves, and the empty-captioned alternative row puts its combo box right after the level
    // combo. Rectangles written with W or H are the ones that the places test sees move; with a
    // 500-wide client, W - 80 gives the name edit its width of 420.
    return {
        {"名前", Place{4, 8, 60, 16}, &Sample::name, Edit{}, {70, 4, W - 80, 20}},
        {"追加を使う", {}, &Sample::useExtra, Check{}, {4, 30, 150, 20}},
        {"追加", Place{4, 60, 60, 16}, &Sample::extra, BrowseEdit{"すべて(*.*)", "*.*", {W - 50, 56, 46, 20}},
         {70, 56, W - 124, 20}, &Sample::useExtra},
        {"レベル", Place{4, 88, 60, 16}, &Sample::level, Choice{{"低", "中", "高"}}, {70, 84, 100, 80}},
        {"", {}, &Sample::alternative, Choice{{"いいえ", "はい"}}, {180, 84, 100, 80}},
        {"濃さ", Place{4, 114, 60, 16}, Enumeration<&Sample::shade>(), Choice{}, {70, 110, 100, 80}},
        {"ヘッダ", Place{4, 140, 60, 16}, &Sample::header,
         EditableChoice{[] { return std::vector<std::string>{"a.h", "b.h"}; }}, {70, 136, 150, 100}, &Sample::useExtra},
        {"パス", Place{4, 166, 60, 16}, &Sample::paths, PathList{choose, [] { return std::string(kFolder); }},
         {4, 184, W - 72, 100}},
        {"定義", Place{4, 290, 60, 16}, &Sample::defines, TextList{}, {4, 308, W - 172, 100}},
        {"番号", Place{4, 414, 60, 16}, &Sample::warnings, NumberList{}, {4, 432, 128, 60}},
        {"閉じる", {}, {}, Button{[closed] { ++*closed; }}, {W - 60, H - 24, 56, 20}},
    };
}

// A resizable modeless dialog whose Created hook builds the rows and then sets the 500×520 client
// size that the places test starts from.
class RowsDialog : public RkDialogModeless {
public:
    explicit RowsDialog(int* closed) : rows_(SampleRows(closed)) {}

    DWORD GetStyle() const override { return WS_CAPTION | WS_THICKFRAME; }
    bool Created() override
    {
        // The rows are created before the client size is set; the places test expects the 500×520
        // positions right after the dialog is shown.
        rows_.Create(*this);
        SetClientSize(500, 520, false);
        return true;
    }

    // Gives the tests the rows through which a Sample is loaded into the controls and saved back.
    FieldRows<Sample>& Fields() { return rows_; }

private:
    FieldRows<Sample> rows_;
};

// Each test gets a freshly shown dialog that the destructor ends; closed_ counts presses of the
// close button.
class FieldRowsTest : public ::testing::Test {
protected:
    // closed_ is declared before dialog_, so it already exists when dialog_'s constructor hands
    // its address to the button row.
    FieldRowsTest() : dialog_(&closed_)
    {
        dialog_.ShowDialog(nullptr);
        // The dialog is shown after ShowDialog so that clicks, picks and placements act on visible
        // controls.
        dialog_.Show();
        window_ = RkGui::Window(dialog_);
    }
    ~FieldRowsTest() override { dialog_.EndDialog(0); }

    // Takes a direct child by creation index as listed in Position; at throws if the dialog has
    // fewer children.
    RkGui::Window At(Position position) const { return window_.Children().at(position); }

    // The child's rectangle in the dialog's client area.
    RECT PlaceOf(const RkGui::Window& child) const
    {
        // Rect is in screen coordinates; MapWindowPoints from the desktop (nullptr) into the
        // dialog converts the RECT as its two corner points.
        RECT rect = child.Rect();
        ::MapWindowPoints(nullptr, window_.Handle(), reinterpret_cast<POINT*>(&rect), 2);
        // Returned as x, y, width and height in RECT's fields, e.g. the name edit's {70, 4, 420,
        // 20}, to match the Case tables.
        return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }

    std::vector<std::string> Items(const RkGui::Window& list) const
    {
        std::vector<std::string> items;
        // The CB_ or LB_ messages are chosen by window class, so one helper reads both drop-downs
        // and list boxes.
        const bool combo = list.ClassName() == "ComboBox";
        const auto count = ::SendMessageW(list.Handle(), combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            wchar_t text[256] = {};
            ::SendMessageW(list.Handle(), combo ? CB_GETLBTEXT : LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            items.push_back(RkFromWide(text));
        }
        return items;
    }

    int Selected(const RkGui::Window& combo) const
    {
        // CB_GETCURSEL gives -1 when nothing is selected, which the choice test relies on.
        return static_cast<int>(::SendMessageW(combo.Handle(), CB_GETCURSEL, 0, 0));
    }

    int closed_ = 0;
    RowsDialog dialog_;
    RkGui::Window window_;
};

TEST_F(FieldRowsTest, ControlsComeInRowOrderAndTheNumberedOnesCountFromTheFirstId)
{
    // Only buttons and the define list carry ids, counted up from 10001 in row order; labels,
    // edits, combo boxes and the other two list boxes have 0. The toggle's caption holds both of
    // its states on two lines.
    const std::vector<std::tuple<std::string, int, std::string>> expected = {
        {"Static", 0, "名前"},     {"Edit", 0, ""},           {"Button", 10001, "追加を使う"},
        {"Static", 0, "追加"},     {"Edit", 0, ""},           {"Button", 10002, "参照..."},
        {"Static", 0, "レベル"},   {"ComboBox", 0, ""},       {"ComboBox", 0, ""},
        {"Static", 0, "濃さ"},     {"ComboBox", 0, ""},       {"Static", 0, "ヘッダ"},
        {"ComboBox", 0, ""},       {"Static", 0, "パス"},     {"ListBox", 0, ""},
        {"Button", 10003, "追加"},   {"Button", 10004, "変更"},   {"Button", 10005, "削除"},
        {"Button", 10006, "相対化\n絶対化"},                  {"Static", 0, "定義"},
        {"ListBox", 10007, ""},      {"Edit", 0, ""},           {"Button", 10008, "追加"},
        {"Button", 10009, "変更"},   {"Button", 10010, "削除"},   {"Static", 0, "番号"},
        {"ListBox", 0, ""},        {"Edit", 0, ""},           {"Button", 10011, "追加"},
        {"Button", 10012, "削除"},   {"Button", 10013, "閉じる"},
    };
    std::vector<std::tuple<std::string, int, std::string>> shown;
    for (const RkGui::Window& child : window_.Children()) {
        // Texts of edits and combo boxes are left out, since they hold field values rather than
        // captions.
        const bool hasItems = child.ClassName() == "ComboBox" || child.ClassName() == "Edit";
        shown.emplace_back(child.ClassName(), child.Id(), hasItems ? "" : child.Text());
    }
    EXPECT_EQ(shown, expected);
    // 10013 is the last button, the close row, whose click runs the lambda that increments
    // closed_.
    window_.Child(10013).Click();
    EXPECT_EQ(closed_, 1);
}

TEST_F(FieldRowsTest, PlacesCountFromTheClientEdges)
{
    // One control's expected x, y, width and height at the first client size and after the resize.
    struct Case {
        std::string what;
        RkGui::Window control;
        RECT at500x520;  // x, y, width, height
        RECT at640x600;
    };
    // Going from 500×520 to 640×600, controls placed from the right edge shift by 140 (browse 450
    // → 590), the path list grows by 140 (428 → 568), the close button also drops by 80 (496 →
    // 576), and the number column, placed from the left only, stays.
    const Case cases[] = {
        {"edit", At(kNameEdit), {70, 4, 420, 20}, {70, 4, 560, 20}},
        {"browse", window_.Child(10002), {450, 56, 46, 20}, {590, 56, 46, 20}},
        {"path list", At(kPaths), {4, 184, 428, 100}, {4, 184, 568, 100}},
        {"toggle", window_.Child(10006), {436, 268, 60, 36}, {576, 268, 60, 36}},
        {"text edit", At(kDefineEdit), {336, 308, 148, 20}, {476, 308, 148, 20}},
        {"change text", window_.Child(10009), {336, 364, 60, 24}, {476, 364, 60, 24}},
        {"number edit", At(kNumberEdit), {144, 432, 60, 20}, {144, 432, 60, 20}},
        {"delete number", window_.Child(10012), {144, 492, 60, 24}, {144, 492, 60, 24}},
        {"button", window_.Child(10013), {440, 496, 56, 20}, {580, 576, 56, 20}},
    };
    // A pointer to a Case member lets one lambda check either size; the control's name goes into
    // any failure message.
    const auto expectPlaces = [&](RECT Case::*place) {
        for (const Case& c : cases) {
            const RECT shown = PlaceOf(c.control);
            const RECT wanted = c.*place;
            // RECT has no ==, so the four fields are compared through std::tie.
            EXPECT_EQ(std::tie(shown.left, shown.top, shown.right, shown.bottom),
                      std::tie(wanted.left, wanted.top, wanted.right, wanted.bottom))
                << c.what;
        }
    };
    expectPlaces(&Case::at500x520);
    // Only the client size changes here; the controls are expected at their new places with no
    // further call.
    dialog_.SetClientSize(640, 600, false);
    expectPlaces(&Case::at640x600);
}

TEST_F(FieldRowsTest, EveryKindShowsItsFieldAndStoresWhatTheUserChanged)
{
    // Every field differs from its default, and the name contains quotes to show that text passes
    // through unchanged.
    Sample sample{"名前 \"表\"", true, "C:\\x.txt", 2, true, Shade::Deep, "b.h",
                  {"..\\inc", "C:\\p\\lib"}, {"WIN32", "_DEBUG"}, {4996, 100}};
    dialog_.Fields().Load(sample);

    EXPECT_EQ(At(kNameEdit).Text(), "名前 \"表\"");
    EXPECT_TRUE(window_.Child(10001).IsChecked());
    EXPECT_EQ(At(kExtraEdit).Text(), "C:\\x.txt");
    // Level 2 selects the third item, and alternative true selects index 1 of the two-item choice.
    EXPECT_EQ(Selected(At(kLevel)), 2);
    EXPECT_EQ(Selected(At(kAlternative)), 1);
    // The enumeration's captions in the table's order.
    EXPECT_EQ(Items(At(kShade)), (std::vector<std::string>{"濃い", "薄い", "深い"}));
    EXPECT_EQ(At(kShade).Text(), "深い");
    EXPECT_EQ(Items(At(kHeader)), (std::vector<std::string>{"a.h", "b.h"}));
    EXPECT_EQ(At(kHeader).Text(), "b.h");
    EXPECT_EQ(Items(At(kPaths)), sample.paths);
    EXPECT_EQ(Items(At(kDefines)), sample.defines);
    // Numbers in text order.
    EXPECT_EQ(Items(At(kNumbers)), (std::vector<std::string>{"100", "4996"}));

    At(kNameEdit).ReplaceText("別の名前");
    // The click turns the loaded check off, so useExtra saves as false while the disabled extra
    // edit still saves its new text.
    window_.Child(10001).Click();
    At(kExtraEdit).ReplaceText("D:\\y.txt");
    At(kLevel).Pick(0);
    At(kAlternative).Pick(0);
    // Picking the first item saves Dark (number 1), so the choice maps through the table entry,
    // not through the item index.
    At(kShade).Pick("濃い");
    ::SetWindowTextW(At(kHeader).Handle(), L"typed.h");

    // A default Sample, so every expected value can only come from the controls.
    Sample saved;
    dialog_.Fields().Save(saved);
    EXPECT_EQ(saved.name, "別の名前");
    EXPECT_FALSE(saved.useExtra);
    EXPECT_EQ(saved.extra, "D:\\y.txt");
    EXPECT_EQ(saved.level, 0);
    EXPECT_FALSE(saved.alternative);
    EXPECT_EQ(saved.shade, Shade::Dark);
    EXPECT_EQ(saved.header, "typed.h");
    EXPECT_EQ(saved.paths, sample.paths);
    EXPECT_EQ(saved.defines, sample.defines);
    // The numbers come back in the list's text order, 100 before 4996, not in the loaded order.
    EXPECT_EQ(saved.warnings, (std::vector<int>{100, 4996}));
}

TEST_F(FieldRowsTest, AChoiceWithoutTheValueLeavesTheFieldAsItIs)
{
    Sample sample;
    sample.level = 7;
    // Level 7 is beyond the three items, and 9 has no entry in the shade table.
    sample.shade = static_cast<Shade>(9);
    dialog_.Fields().Load(sample);
    // Neither value has an item, so both drop-downs show no selection; Save then leaves both
    // fields as they were.
    EXPECT_EQ(Selected(At(kLevel)), -1);
    EXPECT_EQ(Selected(At(kShade)), -1);
    dialog_.Fields().Save(sample);
    EXPECT_EQ(sample.level, 7);
    EXPECT_EQ(sample.shade, static_cast<Shade>(9));
}

TEST_F(FieldRowsTest, ACheckBoxEnablesItsRowsWithTheirLabels)
{
    // The controls of the two rows that name useExtra, labels included; the next list holds
    // controls of rows with no enabling field.
    const std::vector<RkGui::Window> enabled = {
        At(kExtraLabel), At(kExtraEdit), window_.Child(10002), At(kHeaderLabel),
        At(kHeader)};
    const std::vector<RkGui::Window> always = {At(kNameEdit), At(kLevel), window_.Child(10003)};
    const auto expectEnabled = [&](bool expected, const std::string& when) {
        for (const RkGui::Window& control : enabled) {
            // Text names the failing control; it is empty for the edits.
            EXPECT_EQ(control.IsEnabled(), expected) << when << ": " << control.Text();
        }
        for (const RkGui::Window& control : always) {
            EXPECT_TRUE(control.IsEnabled()) << when;
        }
    };
    Sample sample;
    dialog_.Fields().Load(sample);
    expectEnabled(false, "loaded unchecked");
    // Clicking without a Load shows that enabling follows the box as the user changes it.
    window_.Child(10001).Click();
    expectEnabled(true, "checked by the user");
    window_.Child(10001).Click();
    expectEnabled(false, "unchecked by the user");
    sample.useExtra = true;
    dialog_.Fields().Load(sample);
    expectEnabled(true, "loaded checked");
}

TEST_F(FieldRowsTest, TheButtonsBesideTheListsEditTheirEntries)
{
    Sample sample;
    sample.paths = {"C:\\p\\inc", "..\\lib"};
    dialog_.Fields().Load(sample);
    const RkGui::Window paths = At(kPaths);
    // Add with no selection appends the chooser's answer for an empty entry.
    window_.Child(10003).Click();
    paths.Pick(0);
    window_.Child(10004).Click();
    paths.Pick(1);
    // The toggle changes only the selected entry, index 1, and leaves it selected.
    window_.Child(10006).Click();
    EXPECT_EQ(Items(paths), (std::vector<std::string>{"C:\\p\\inc2", ToggleRelativePath("..\\lib", kFolder),
                                                      "C:\\p\\new"}));
    EXPECT_EQ(static_cast<int>(::SendMessageW(paths.Handle(), LB_GETCURSEL, 0, 0)), 1) << "stays selected";
    paths.Pick(0);
    // Deleting the selected first entry leaves two of the three.
    window_.Child(10005).Click();
    EXPECT_EQ(Items(paths).size(), 2u);

    const RkGui::Window defines = At(kDefines);
    const RkGui::Window defineEdit = At(kDefineEdit);
    // WIN32 twice, an empty text and win32: the list keeps WIN32 once, adds no empty entry and
    // keeps win32 apart, so duplicates are matched with case.
    for (const char* text : {"WIN32", "WIN32", "", "win32"}) {
        defineEdit.ReplaceText(text);
        window_.Child(10008).Click();
    }
    EXPECT_EQ(Items(defines), (std::vector<std::string>{"WIN32", "win32"}));
    defines.Pick(1);
    EXPECT_EQ(defineEdit.Text(), "win32") << "the selected entry shows in the edit";
    defineEdit.ReplaceText("WIN32");
    // Changing the entry to a text already listed leaves the list as it was.
    window_.Child(10009).Click();
    EXPECT_EQ(Items(defines), (std::vector<std::string>{"WIN32", "win32"})) << "an entry already listed";
    defineEdit.ReplaceText("_DEBUG");
    window_.Child(10009).Click();
    EXPECT_EQ(Items(defines), (std::vector<std::string>{"WIN32", "_DEBUG"}));
    // The selection is still index 1, so Delete removes _DEBUG.
    window_.Child(10010).Click();
    EXPECT_EQ(Items(defines), (std::vector<std::string>{"WIN32"}));

    const RkGui::Window numbers = At(kNumbers);
    const RkGui::Window numberEdit = At(kNumberEdit);
    // The numbers 4996, 100 and 100, then an empty text: the list shows 100, 100, 4996, so numbers
    // keep duplicates, skip the empty text and sort as text.
    for (const char* text : {"4996", "100", "100"}) {
        numberEdit.ReplaceText(text);
        window_.Child(10011).Click();
    }
    numberEdit.ReplaceText("");
    window_.Child(10011).Click();
    EXPECT_EQ(Items(numbers), (std::vector<std::string>{"100", "100", "4996"}));
    numbers.Pick(0);
    // Deleting the first 100 leaves one 100, and the saved warnings are 100 and 4996.
    window_.Child(10012).Click();

    dialog_.Fields().Save(sample);
    EXPECT_EQ(sample.defines, (std::vector<std::string>{"WIN32"}));
    EXPECT_EQ(sample.warnings, (std::vector<int>{100, 4996}));
}

// Rows placed too small for their text in the dialog's font: the edit grows
// to the font's full cell inside its border, the drop-down to its longest
// item, which then ends before the arrow button, and a label of one line to
// its caption.
class TightDialog : public RkDialogModeless {
public:
    // Rows without fields: an edit 10 high, a 60-wide choice whose second item is long, and a
    // one-line label 40 wide; the second label, 40 high, stays 40 wide.
    TightDialog()
        : rows_({
              {"閉じる", {}, Button{[] {}}, {4, 4, 60, 20}},
              {"", {}, Edit{}, {4, 30, 100, 10}},
              {"", {}, Choice{{"短い", "ダイナミックリンクライブラリ"}}, {4, 50, 60, 80}},
              {"ファイルパス(&F):", Place{4, 80, 40, 16}, Label{}},
              // Placed for two lines: it breaks its caption.
              {"ファイルパス(&F):", Place{150, 80, 40, 40}, Label{}},
          })
    {
    }

    DWORD GetStyle() const override { return WS_CAPTION; }
    bool Created() override
    {
        rows_.Create(*this);
        SetClientSize(300, 120, false);
        return true;
    }

    // The rows take one field pointer per row at Load, empty for rows without a value.
    ControlRows& Rows() { return rows_; }

private:
    ControlRows rows_;
};

// The leftmost and rightmost columns with dark pixels in the rectangle.
std::pair<int, int> InkColumns(const RkGui::Image& image, const RECT& area)
{
    // The start values are the reverse of any hit, so an area with no dark pixel returns {width,
    // -1}.
    std::pair<int, int> columns{image.width, -1};
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t pixel = image.At(x, y);
            // A pixel is dark when its three 8-bit channels sum below 300; black text gives 0 and
            // a light gray of 200 per channel gives 600.
            if (((pixel >> 16) & 255) + ((pixel >> 8) & 255) + (pixel & 255) < 300) {
                columns = {std::min(columns.first, x), std::max(columns.second, x)};
            }
        }
    }
    return columns;
}

// The font's metrics and the text's extent in the control's font.
std::pair<TEXTMETRICW, SIZE> Measure(const RkGui::Window& control, const std::wstring& text)
{
    TEXTMETRICW metrics{};
    SIZE extent{};
    const HDC context = ::GetDC(control.Handle());
    // The control's font is selected into the window's context before measuring, and the previous
    // object is put back before the context is released.
    const HGDIOBJ previous =
        ::SelectObject(context, reinterpret_cast<HGDIOBJ>(::SendMessageW(control.Handle(), WM_GETFONT, 0, 0)));
    ::GetTextMetricsW(context, &metrics);
    ::GetTextExtentPoint32W(context, text.data(), static_cast<int>(text.size()), &extent);
    ::SelectObject(context, previous);
    ::ReleaseDC(control.Handle(), context);
    return {metrics, extent};
}

TEST(FieldRowsFit, ControlsGrowToTheirTextInTheDialogFont)
{
    TightDialog dialog;
    dialog.ShowDialog(nullptr);
    dialog.Show();
    const RkGui::Window window(dialog);
    const RkGui::Window edit = window.Children().at(1);
    const RkGui::Window choice = window.Children().at(2);
    int selected = 1;
    // Only the third row, the choice, gets a field, selecting index 1, the long item.
    dialog.Rows().Load({{}, {}, {&selected}, {}, {}});
    // Pumping messages for 200 ms lets the controls resize and paint before they are measured and
    // captured.
    RkGui::PumpFor(200);

    const TEXTMETRICW metrics = Measure(edit, L"").first;
    const RECT editRect = edit.Rect();
    // The font's cell plus 2 plus an edge above and below: with a 15-pixel cell, no leading and
    // 2-pixel edges this is 15 + 2 + 4 = 21, well over the 10 placed.
    EXPECT_EQ(editRect.bottom - editRect.top,
              metrics.tmHeight + metrics.tmExternalLeading + 2 + 2 * ::GetSystemMetrics(SM_CYEDGE));
    RECT line{};
    ::SendMessageW(edit.Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&line));
    EXPECT_GE(line.bottom - line.top, metrics.tmHeight) << "the edit's line holds the font's cell";

    const RECT label = window.Children().at(3).Rect();
    // Measured without the &, which marks a mnemonic and is not drawn.
    EXPECT_GE(label.right - label.left, Measure(window.Children().at(3), L"ファイルパス(F):").second.cx)
        << "a label of one line is as wide as its caption";
    const RECT twoLines = window.Children().at(4).Rect();
    EXPECT_EQ(twoLines.right - twoLines.left, 40);

    const RkGui::Image image = choice.Capture();
    // The capture is kept as an artifact so that a failure can be inspected.
    image.SavePng(RkGui::ArtifactPath("field_rows_fit_drop_down.png"));
    const int edge = ::GetSystemMetrics(SM_CXEDGE);
    // The x where the arrow button starts: the image width minus the right edge minus the arrow's
    // width.
    const int arrow = image.width - edge - ::GetSystemMetrics(SM_CXVSCROLL);
    // Searched inside the edges and left of the arrow, so only the item's text counts.
    const auto [left, right] = InkColumns(image, {edge, edge + 1, arrow, image.height - edge - 1});
    const LONG textWidth = Measure(choice, L"ダイナミックリンクライブラリ").second.cx;
    // The ink leaves out the bearings at both ends, a few pixels.
    EXPECT_GT(right - left + 1, textWidth - 8) << "the whole item shows";
    EXPECT_LT(right, arrow - 2) << "the item ends before the arrow button";
    dialog.EndDialog(0);
}

}  // namespace
