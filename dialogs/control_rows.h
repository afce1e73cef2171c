#pragma once
// Every dialog and page builds its controls from one table of rows: each row
// is a control (with its label, where it has one), its kind, its place and
// the row whose check box enables it. Walking the table creates the controls
// in row order (the order of the tab key and of the platform's child list),
// numbers the ones the dialog reaches by id, places them whenever the
// client area changes size, and moves the bound fields to and from them
// (field_rows.h ties the rows to a record's fields).
//
//     ControlRows rows({
//         {"名前", Place{8, 14, 32, 16}, Rows::Control{&name_}, {40, 10, W - 430, 20}},
//         {"OK", {}, Rows::Button{[this] { Accept(); }}, {W - 196, H - 26, 88, 22}},
//     });
//     rows.Create(*this);  // the button gets id 10001

#include "record_field.h"
#include "rk_panel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace NemvoDeveloper {

// A coordinate or size in client pixels: a number, or the client width or
// height less a number (W - 148).
struct Length {
    constexpr Length(int pixels) : pixels(pixels) {}
    constexpr Length(int pixels, int widths, int heights) : pixels(pixels), widths(widths), heights(heights) {}

    int In(SIZE client) const { return pixels + widths * client.cx + heights * client.cy; }

    int pixels;
    int widths = 0;
    int heights = 0;
};

constexpr Length operator+(Length a, Length b)
{
    return {a.pixels + b.pixels, a.widths + b.widths, a.heights + b.heights};
}

struct ClientWidth {};
struct ClientHeight {};

constexpr Length operator-(ClientWidth, int pixels)
{
    return {-pixels, 1, 0};
}

constexpr Length operator-(ClientHeight, int pixels)
{
    return {-pixels, 0, 1};
}

// A control's rectangle: x, y, width, height.
struct Place {
    Length x;
    Length y;
    Length width;
    Length height;

    Length Right() const { return x + width; }
};

// One field of a record as a control sees it while loading or saving.
using FieldRef = std::variant<std::monostate, std::string*, bool*, int*, EnumerationRef, std::vector<std::string>*,
                              std::vector<int>*>;

// The kinds of row. A row's caption is its label's text (at the label's
// place) or, for check boxes and buttons, the control's own.
namespace Rows {

inline constexpr ClientWidth W;
inline constexpr ClientHeight H;
// Room for "参照..." and the like in the program's font.
inline constexpr int kSmallButtonWidth = 46;

using Action = std::function<void()>;
// A path chosen starting at the entry ("" for a new one); none when the
// choice is cancelled.
using PathChooser = std::function<std::optional<std::string>(RkWindow& owner, const std::string& entry)>;
using PathTransform = std::function<std::string(const std::string& path)>;

// The caption alone, at the label's place.
struct Label {};

// A text field (string).
struct Edit {};

// A text field (string) with a "参照..." button that chooses an existing
// file with an open-file dialog of one filter, starting at the text; the
// chosen path, as keep makes it, replaces the text.
struct BrowseEdit {
    const char* filterName;
    const char* pattern;
    Place button;
    PathTransform keep = nullptr;
};

// A check box (bool). One that enables other rows gets an id.
struct Check {};

// A drop-down list of values by their captions: the numbers of an
// enumeration, or of an int (0, 1, ... without numbers), or false and true
// of a bool. field_rows.h lists an enumeration's own choices when a row
// gives no captions. No selection leaves the field as it is.
struct Choice {
    std::vector<std::string> captions;
    std::vector<int> numbers{};
};

// A combo box whose text is the field (string) and whose list offers the
// items, made when the row is created.
struct EditableChoice {
    std::function<std::vector<std::string>()> items;
};

// A list of paths (strings) with buttons beside it: "追加" and "変更" choose
// a path, "削除", and "相対化/絶対化", which switches the selected entry
// between its absolute form and its form relative to the folder.
struct PathList {
    PathChooser choose;
    std::function<std::string()> folder;
};

// A list of texts (strings) with an edit and "追加", "変更", "削除": the
// selected entry shows in the edit; only a new, non-empty text is added or
// put in place of the selected entry.
struct TextList {};

// A sorted list of numbers (ints) with a digits-only edit, "追加" and
// "削除"; the list shows them as texts and what does not convert back is
// dropped.
struct NumberList {};

// What a dialog's button also answers: Enter presses the default button;
// Escape, Alt+F4 and the close box press the cancel button.
enum class ButtonRole { Plain, Default, Cancel };

// A push button that runs the action when clicked; the owner's own
// button, when it enables and disables it.
struct Button {
    Action action;
    RkWindow* window = nullptr;
    ButtonRole role = ButtonRole::Plain;
};

// A control the owner keeps and handles itself, created and placed with the
// rows; numbered when the owner reaches it by id.
struct Control {
    RkWindow* window;
    bool numbered = false;
};

// The button that chooses an icon (path string and index int fields) and a
// preview of the icon drawn beside it while the row is enabled. absolute
// gives the file of a path as stored or chosen, stored how a chosen path is
// kept.
struct IconFile {
    PathTransform absolute;
    PathTransform stored;
};

}  // namespace Rows

using RowKind = std::variant<Rows::Label, Rows::Edit, Rows::BrowseEdit, Rows::Check, Rows::Choice,
                             Rows::EditableChoice, Rows::PathList, Rows::TextList, Rows::NumberList, Rows::Button,
                             Rows::Control, Rows::IconFile>;

struct ControlRow {
    std::string caption;
    std::optional<Place> label{};
    RowKind kind{};
    Place place{0, 0, 0, 0};
    // The row of the check box that enables this one.
    std::optional<size_t> enabledBy{};
};

// The rows followed by OK and Cancel in the lower right corner, for
// ControlRow and FieldRow tables alike.
template <typename Row>
std::vector<Row> WithOkCancel(std::vector<Row> rows, Rows::Action ok, Rows::Action cancel,
                              RkWindow* cancelButton = nullptr)
{
    using Rows::H;
    using Rows::W;
    rows.push_back(Row{.caption = "OK",
                       .kind = Rows::Button{std::move(ok), nullptr, Rows::ButtonRole::Default},
                       .place = {W - 196, H - 26, 88, 22}});
    rows.push_back(Row{.caption = "キャンセル",
                       .kind = Rows::Button{std::move(cancel), cancelButton, Rows::ButtonRole::Cancel},
                       .place = {W - 96, H - 26, 88, 22}});
    return rows;
}

// Hands out the ids of the controls reached by id, in the order they are
// created. A dialog whose pages are windows of their own shares one with
// them, so that no two of its controls have the same id.
class ControlIds {
public:
    int Take() { return next_++; }

private:
    int next_ = 10001;
};

class ControlRows {
public:
    explicit ControlRows(std::vector<ControlRow> rows);
    ~ControlRows();
    ControlRows(const ControlRows&) = delete;
    ControlRows& operator=(const ControlRows&) = delete;

    // Creates the controls in the parent, places them now and whenever the
    // parent's client area changes size, and registers their handlers.
    // The numbered controls take their ids from the parent's own counter,
    // or from the one a dialog shares with its pages.
    void Create(RkPanel& parent);
    void Create(RkPanel& parent, ControlIds& ids);
    // The fields of each row, in row order; then the enabling rules.
    void Load(const std::vector<std::vector<FieldRef>>& fields);
    void Save(const std::vector<std::vector<FieldRef>>& fields) const;

    class RowControls;

private:
    void PlaceAll(SIZE client) const;
    void UpdateEnabled() const;

    std::vector<ControlRow> rows_;
    std::vector<std::unique_ptr<RowControls>> controls_;
};

}  // namespace NemvoDeveloper
