/*
 * Builds dialog pages from a table of ControlRow entries and moves their values to and from
 * project fields. ControlRows::Create turns each row into a RowControls subclass chosen by the
 * row's kind, creates its controls on the parent panel with ids taken from one ControlIds counter,
 * and registers an OnSize handler that places each control against the client size, grown to a
 * minimum measured from its font. A row named by another row's enabledBy also gets a command
 * handler on its check id that reruns UpdateEnabled. Load and Save take one vector of FieldRefs
 * per row, in row order, and skip rows given an empty vector; Load ends with UpdateEnabled so
 * dependent rows match the loaded checks. Create must run before Load, Save or UpdateEnabled,
 * which index controls_ by row.
 */
#include "control_rows.h"

#include "child_control.h"
#include "entry_checks.h"
#include "include_path_toggle.h"
#include "rk_control.h"
#include "rk_device_context.h"
#include "rk_dialog.h"
#include "rk_exception.h"
#include "rk_file_dialog.h"
#include "rk_folder_browser_dialog.h"
#include "rk_icon.h"
#include "rk_wide_text.h"
#include "warning_numbers.h"

#include <algorithm>

namespace NemvoDeveloper {

namespace {

// Merges several lambdas into one visitor for std::visit; overload resolution on the alternative's
// type picks the lambda.
template <typename... Functions>
struct Overloaded : Functions... {
    using Functions::operator()...;
};

// The place, grown where it is smaller than the least size the control
// needs.
void MoveTo(RkWindow& control, const Place& place, SIZE least, SIZE client)
{
    // Only width and height are raised to the minimum; x and y stay as placed. A place 100 wide
    // with a least width of 140 is moved at 140.
    control.MoveWindow(place.x.In(client), place.y.In(client), std::max<int>(place.width.In(client), least.cx),
                       std::max<int>(place.height.In(client), least.cy));
}

// The width of the widest text and the height of the font's full cell, in
// the control's own font.
SIZE TextExtent(const RkWindow& control, const std::vector<std::string>& texts)
{
    const RkDeviceContext context = RkDeviceContext::FromWindow(control.GetHandle());
    const HGDIOBJ previous = context.SelectObject(reinterpret_cast<HGDIOBJ>(control.SendMessage(WM_GETFONT)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(context.GetHandle(), &metrics);
    // The height comes from the font alone, and the width starts at 0, so an empty list of texts
    // gives width 0 and only the cell height.
    SIZE extent{0, metrics.tmHeight + metrics.tmExternalLeading};
    for (const std::string& text : texts) {
        const std::wstring wide = RkToWide(text);
        SIZE size{};
        ::GetTextExtentPoint32W(context.GetHandle(), wide.data(), static_cast<int>(wide.size()), &size);
        extent.cx = std::max(extent.cx, size.cx);
    }
    context.SelectObject(previous);
    return extent;
}

// An edit shows its line whole: the font's cell with the pixel the edit
// keeps above and below it, inside the sunken border.
SIZE EditRoom(const RkWindow& edit)
{
    // If the cell is 16 pixels and SM_CYEDGE is 2, the edit needs 16 + 2 + 4 = 22 pixels, taller
    // than a 20-pixel place.
    return {0, TextExtent(edit, {}).cy + 2 + 2 * ::GetSystemMetrics(SM_CYEDGE)};
}

// The caption as a label draws it: "&&" as "&", a single "&" not at all.
std::string DrawnCaption(std::string_view caption)
{
    std::string drawn;
    for (size_t i = 0; i < caption.size(); ++i) {
        // An ampersand with a character after it is dropped and that character kept: "&&" gives
        // "&", "&Open" gives "Open"; a trailing "&" has nothing after it and is kept.
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
        }
        drawn += caption[i];
    }
    return drawn;
}

// A label of one line is as wide as its caption, so that it never breaks
// it; a label placed taller than two lines of text breaks it on purpose.
SIZE LabelRoom(const RkWindow& label, std::string_view caption, int placedHeight)
{
    const SIZE extent = TextExtent(label, {DrawnCaption(caption)});
    // With a 16-pixel cell, a label placed 16 high needs its caption's full width; one placed 32
    // or more demands no width and may wrap.
    return {placedHeight < 2 * extent.cy ? extent.cx : 0, 0};
}

// A drop-down list shows its longest item whole beside the arrow button,
// with the margins of its selection field, inside the sunken border.
SIZE DropDownRoom(const RkWindow& list, const std::vector<std::string>& items)
{
    constexpr int kFieldMargins = 8;
    // Width is the widest item plus the field margins, the scroll-arrow width and both sunken
    // edges; no minimum height is demanded.
    return {TextExtent(list, items).cx + kFieldMargins + ::GetSystemMetrics(SM_CXVSCROLL) +
                2 * ::GetSystemMetrics(SM_CXEDGE),
            0};
}

// A command handler that runs the action when the button is clicked.
RkPanel::CommandHandler OnClick(Rows::Action action)
{
    // The action is moved into the handler; other notification codes are ignored but still
    // reported as handled.
    return [action = std::move(action)](int code, HWND) {
        if (code == BN_CLICKED) {
            action();
        }
        return RkHandled();
    };
}

void LoadList(const RkListBox& list, const std::vector<std::string>& entries)
{
    // Clearing first means loading again replaces entries rather than appending to them.
    list.Clear();
    for (const std::string& entry : entries) {
        list.AddText(entry);
    }
}

std::vector<std::string> ReadList(const RkListBox& list)
{
    std::vector<std::string> entries;
    // Entries come back in the order the list shows them, which for a sorted list box is the
    // sorted order.
    const int count = list.GetCount();
    for (int index = 0; index < count; ++index) {
        entries.push_back(list.GetText(index));
    }
    return entries;
}

// The entry is replaced at its own position and stays selected.
void ReplaceEntry(const RkListBox& list, int index, const std::string& text)
{
    // Deleting then inserting at the same index keeps the entry's position; the Select restores
    // the selection the delete removed.
    list.Delete(index);
    list.InsertText(index, text);
    list.Select(index);
}

void DeleteSelectedEntry(const RkListBox& list)
{
    const int selected = list.GetSelectedIndex();
    // With nothing selected the index is -1 and the list is left alone.
    if (selected >= 0) {
        list.Delete(selected);
    }
}

}  // namespace

// The controls of one row: its label, where it has one, and what its kind
// makes. Each control is placed, enabled and disabled with the row.
class ControlRows::RowControls {
public:
    // row_ refers into ControlRows::rows_, which the shown code never resizes after construction,
    // so the reference stays valid while the ControlRows lives.
    explicit RowControls(const ControlRow& row) : row_(row) {}
    virtual ~RowControls() = default;

    void Create(RkPanel& parent, ControlIds& ids, bool enablesOthers)
    {
        // The label is added first, so placed_.back() is its entry when its least size is set, and
        // it is placed and enabled with the row.
        if (row_.label) {
            Add(parent, label_, 0, row_.caption, *row_.label);
            placed_.back().least = LabelRoom(label_, row_.caption, row_.label->height.pixels);
        }
        // The subclass adds its own controls after the label.
        CreateControls(parent, ids, enablesOthers);
    }

    void Place(SIZE client) const
    {
        for (const Placed& placed : placed_) {
            MoveTo(*placed.control, placed.place, placed.least, client);
        }
    }

    // Virtual so a row can react to being enabled or disabled beyond the controls themselves.
    virtual void SetEnabled(bool enabled)
    {
        for (const Placed& placed : placed_) {
            placed.control->SetEnabled(enabled);
        }
    }

    // Rows that hold no value keep these no-op defaults.
    virtual void Load(const std::vector<FieldRef>&) {}
    virtual void Save(const std::vector<FieldRef>&) const {}
    // The id of the check box that enables other rows.
    virtual int GetCheckId() const { return 0; }
    // Only a row with a check box overrides this; any other enabler reports unchecked, so the rows
    // it enables are disabled by UpdateEnabled.
    virtual bool IsChecked() const { return false; }

protected:
    virtual void CreateControls(RkPanel& parent, ControlIds& ids, bool enablesOthers) = 0;

    // Creates a control of the row, with the id (0: none) and the caption.
    void Add(RkPanel& parent, RkWindow& control, int id, std::string_view caption, const NemvoDeveloper::Place& place)
    {
        CreateChild(parent, control, id, caption);
        // placed_ keeps a raw pointer to the control, so the control must outlive this row; least
        // starts at 0 by 0, which never grows the place.
        placed_.push_back({&control, place});
    }

    // Creates an edit of the row, at least as tall as its line needs.
    void AddEdit(RkPanel& parent, RkWindow& edit, int id, const NemvoDeveloper::Place& place)
    {
        Add(parent, edit, id, {}, place);
        // Runs after Add so that placed_.back() is the edit's entry.
        placed_.back().least = EditRoom(edit);
    }

    // Creates a drop-down list of the row with the items, at least as wide
    // as its longest item needs.
    void AddDropDown(RkPanel& parent, RkComboBox& list, const NemvoDeveloper::Place& place,
                     const std::vector<std::string>& items)
    {
        Add(parent, list, 0, {}, place);
        for (const std::string& item : items) {
            list.AddText(item);
        }
        // The minimum width is measured once from these items; text added to the list later is not
        // counted.
        placed_.back().least = DropDownRoom(list, items);
    }

    // A numbered button of the row that runs the action when clicked.
    void AddButton(RkPanel& parent, ControlIds& ids, RkWindow& button, std::string_view caption,
                   const NemvoDeveloper::Place& place, Rows::Action action)
    {
        // The id comes from the counter shared by all rows, and the click handler is registered on
        // the parent under it.
        const int id = ids.Take();
        Add(parent, button, id, caption, place);
        parent.AddCommandHandler(id, OnClick(std::move(action)));
    }

    // The caption when it is the control's own, not a label's.
    std::string_view OwnCaption() const { return row_.label ? std::string_view() : std::string_view(row_.caption); }

    template <typename Kind>
    const Kind& GetKind() const
    {
        // std::get throws bad_variant_access when the row's kind is another alternative;
        // MakeRowControls picks each class by that kind, so each subclass asks for its own.
        return std::get<Kind>(row_.kind);
    }

    const ControlRow& row_;

private:
    struct Placed {
        RkWindow* control;
        NemvoDeveloper::Place place;
        SIZE least{};
    };

    RkStatic label_;
    std::vector<Placed> placed_;
};

namespace {

using RowControls = ControlRows::RowControls;

class LabelRow : public RowControls {
public:
    using RowControls::RowControls;

private:
    // Only the label, created by RowControls::Create, belongs to this row.
    void CreateControls(RkPanel&, ControlIds&, bool) override {}
};

class EditRow : public RowControls {
public:
    using RowControls::RowControls;

    // The row's one field must hold a std::string pointer; at(0) throws on an empty vector, which
    // ControlRows::Load never passes.
    void Load(const std::vector<FieldRef>& fields) override { edit_.SetText(*std::get<std::string*>(fields.at(0))); }
    void Save(const std::vector<FieldRef>& fields) const override
    {
        *std::get<std::string*>(fields.at(0)) = edit_.GetText();
    }

protected:
    // Id 0: the edit gets no command handler.
    void CreateControls(RkPanel& parent, ControlIds&, bool) override { AddEdit(parent, edit_, 0, row_.place); }

    RkEdit edit_;
};

class BrowseEditRow : public EditRow {
public:
    using EditRow::EditRow;

private:
    void CreateControls(RkPanel& parent, ControlIds& ids, bool enablesOthers) override
    {
        EditRow::CreateControls(parent, ids, enablesOthers);
        const Rows::BrowseEdit& browse = GetKind<Rows::BrowseEdit>();
        // The lambda keeps references to the parent and to the kind stored in the row, so both
        // must outlive the button.
        AddButton(parent, ids, button_, "参照...", browse.button, [this, &parent, &browse] {
            RkOpenFileDialog dialog;
            dialog.AddFilter(browse.filterName, {browse.pattern});
            // The dialog starts from whatever the edit holds.
            dialog.SetFileName(edit_.GetText());
            if (dialog.Show(&parent)) {
                // When keep is set it rewrites the chosen name before it is shown; otherwise the
                // full name from the dialog is used.
                edit_.SetText(browse.keep ? browse.keep(dialog.GetFileName()) : dialog.GetFileName());
            }
        });
    }

    RkButton button_;
};

class CheckRow : public RowControls {
public:
    using RowControls::RowControls;

    void Load(const std::vector<FieldRef>& fields) override { check_.SetChecked(*std::get<bool*>(fields.at(0))); }
    void Save(const std::vector<FieldRef>& fields) const override { *std::get<bool*>(fields.at(0)) = check_.IsChecked(); }
    int GetCheckId() const override { return check_.GetId(); }
    bool IsChecked() const override { return check_.IsChecked(); }

private:
    void CreateControls(RkPanel& parent, ControlIds& ids, bool enablesOthers) override
    {
        // Only a check box that enables other rows is numbered, since only it needs a command
        // handler.
        Add(parent, check_, enablesOthers ? ids.Take() : 0, OwnCaption(), row_.place);
    }

    RkCheckBox check_;
};

// What a choice stands for: an int, false and true of a bool, or an
// enumeration's number.
int NumberOf(const FieldRef& field)
{
    // A bool counts as 0 or 1; any other alternative of FieldRef throws bad_variant_access.
    return std::visit(Overloaded{
                          [](int* value) { return *value; },
                          [](bool* value) { return *value ? 1 : 0; },
                          [](const EnumerationRef& value) { return value.GetNumber(); },
                          [](const auto&) -> int { throw std::bad_variant_access(); },
                      },
                      field);
}

void SetNumber(const FieldRef& field, int number)
{
    // Any nonzero number stores true into a bool field.
    std::visit(Overloaded{
                   [number](int* value) { *value = number; },
                   [number](bool* value) { *value = number != 0; },
                   [number](const EnumerationRef& value) { value.SetNumber(number); },
                   [](const auto&) { throw std::bad_variant_access(); },
               },
               field);
}

class ChoiceRow : public RowControls {
public:
    using RowControls::RowControls;

    void Load(const std::vector<FieldRef>& fields) override
    {
        // The field's value is looked up among the item values: with numbers_ {0, 2, 5}, value 2
        // selects item 1 and value 3 selects -1, clearing the selection.
        const auto found = std::find(numbers_.begin(), numbers_.end(), NumberOf(fields.at(0)));
        list_.Select(found == numbers_.end() ? -1 : static_cast<int>(found - numbers_.begin()));
    }

    void Save(const std::vector<FieldRef>& fields) const override
    {
        // With no item selected the field is left as it was.
        const int selected = list_.GetSelectedIndex();
        if (selected >= 0) {
            SetNumber(fields.at(0), numbers_.at(static_cast<size_t>(selected)));
        }
    }

private:
    void CreateControls(RkPanel& parent, ControlIds&, bool) override
    {
        const Rows::Choice& choice = GetKind<Rows::Choice>();
        AddDropDown(parent, list_, row_.place, choice.captions);
        for (size_t i = 0; i < choice.captions.size(); ++i) {
            // Without explicit numbers each item stands for its index: three captions give {0, 1,
            // 2}; explicit numbers must be at least as many as the captions, or at() throws.
            numbers_.push_back(choice.numbers.empty() ? static_cast<int>(i) : choice.numbers.at(i));
        }
    }

    RkScrollingDropDownList list_;
    // The value of each item.
    std::vector<int> numbers_;
};

class EditableChoiceRow : public RowControls {
public:
    using RowControls::RowControls;

    // The text is free, so a value not among the items is still shown and saved.
    void Load(const std::vector<FieldRef>& fields) override { combo_.SetText(*std::get<std::string*>(fields.at(0))); }
    void Save(const std::vector<FieldRef>& fields) const override
    {
        *std::get<std::string*>(fields.at(0)) = combo_.RkWindow::GetText();
    }

private:
    void CreateControls(RkPanel& parent, ControlIds&, bool) override
    {
        Add(parent, combo_, 0, {}, row_.place);
        for (const std::string& item : GetKind<Rows::EditableChoice>().items()) {
            combo_.AddText(item);
        }
    }

    RkEditableComboBox combo_;
};

// The lists of strings: loaded and saved in list order.
class StringListRow : public RowControls {
public:
    using RowControls::RowControls;

    void Load(const std::vector<FieldRef>& fields) override
    {
        // Subclasses only say which list box holds the entries; loading and saving are shared
        // here.
        LoadList(List(), *std::get<std::vector<std::string>*>(fields.at(0)));
    }
    void Save(const std::vector<FieldRef>& fields) const override
    {
        *std::get<std::vector<std::string>*>(fields.at(0)) = ReadList(List());
    }

protected:
    virtual const RkListBox& List() const = 0;
};

class PathListRow : public StringListRow {
public:
    using StringListRow::StringListRow;

private:
    const RkListBox& List() const override { return list_; }

    void CreateControls(RkPanel& parent, ControlIds& ids, bool) override
    {
        const Rows::PathList& kind = GetKind<Rows::PathList>();
        Add(parent, list_, 0, {}, row_.place);
        // The buttons stand 4 pixels right of the list, stacked at offsets 0, 28, 56 and 84; the
        // toggle is 36 high for its two-line caption.
        const Length column = row_.place.Right() + 4;
        const auto button = [&](RkWindow& control, const char* caption, int top, int height, Rows::Action action) {
            AddButton(parent, ids, control, caption, {column, row_.place.y + top, 60, height}, std::move(action));
        };
        button(add_, "追加", 0, 24, [this, &parent, &kind] {
            // An empty starting entry is passed for Add; a cancelled choice adds nothing, and no
            // duplicate check is made here.
            if (const auto path = kind.choose(parent, "")) {
                list_.AddText(*path);
            }
        });
        button(change_, "変更", 28, 24, [this, &parent, &kind] {
            const int selected = list_.GetSelectedIndex();
            if (selected >= 0) {
                // The chooser starts from the selected entry, and its answer replaces that entry
                // in place.
                if (const auto path = kind.choose(parent, list_.GetText(selected))) {
                    ReplaceEntry(list_, selected, *path);
                }
            }
        });
        button(delete_, "削除", 56, 24, [this] { DeleteSelectedEntry(list_); });
        button(toggle_, "相対化\n絶対化", 84, 36, [this, &kind] {
            const int selected = list_.GetSelectedIndex();
            if (selected >= 0) {
                // Toggles the selected entry between relative and absolute against the folder the
                // kind supplies.
                ReplaceEntry(list_, selected, ToggleRelativePath(list_.GetText(selected), kind.folder()));
            }
        });
    }

    RkTwoScrollListBox list_;
    RkButton add_;
    RkButton change_;
    RkButton delete_;
    RkMultiLineButton toggle_;
};

class TextListRow : public StringListRow {
public:
    using StringListRow::StringListRow;

private:
    const RkListBox& List() const override { return list_; }

    void CreateControls(RkPanel& parent, ControlIds& ids, bool) override
    {
        // The list takes a numbered id so its selection changes can be handled.
        const int listId = ids.Take();
        Add(parent, list_, listId, {}, row_.place);
        parent.AddCommandHandler(listId, [this](int code, HWND) {
            if (code == LBN_SELCHANGE) {
                // Selecting an entry copies it into the edit so Change starts from it.
                edit_.SetText(list_.GetSelectedText());
            }
            return RkHandled();
        });
        const Length column = row_.place.Right() + 4;
        // The edit heads the column, and the buttons start 28 pixels below it.
        AddEdit(parent, edit_, 0, {column, row_.place.y, 148, 20});
        const auto button = [&](RkButton& control, const char* caption, int top, Rows::Action action) {
            AddButton(parent, ids, control, caption, {column, row_.place.y + top, 60, 24}, std::move(action));
        };
        button(add_, "追加", 28, [this] {
            const std::string text = edit_.GetText();
            // Add and Change both go through IsNewEntry against the current list.
            if (IsNewEntry(ReadList(list_), text)) {
                list_.AddText(text);
            }
        });
        button(change_, "変更", 56, [this] {
            const int selected = list_.GetSelectedIndex();
            const std::string text = edit_.GetText();
            if (selected >= 0 && IsNewEntry(ReadList(list_), text)) {
                ReplaceEntry(list_, selected, text);
            }
        });
        button(delete_, "削除", 84, [this] { DeleteSelectedEntry(list_); });
    }

    RkTwoScrollListBox list_;
    RkEdit edit_;
    RkButton add_;
    RkButton change_;
    RkButton delete_;
};

class NumberListRow : public RowControls {
public:
    using RowControls::RowControls;

    void Load(const std::vector<FieldRef>& fields) override
    {
        // Numbers are shown as text and parsed back from the list's text when saved.
        LoadList(list_, WarningNumberTexts(*std::get<std::vector<int>*>(fields.at(0))));
    }
    void Save(const std::vector<FieldRef>& fields) const override
    {
        *std::get<std::vector<int>*>(fields.at(0)) = ParseWarningNumbers(ReadList(list_));
    }

private:
    void CreateControls(RkPanel& parent, ControlIds& ids, bool) override
    {
        Add(parent, list_, 0, {}, row_.place);
        // The column here stands 12 pixels right of the list rather than 4.
        const Length column = row_.place.Right() + 12;
        AddEdit(parent, edit_, 0, {column, row_.place.y, 60, 20});
        // The edit keeps its text, and a number already listed is added again.
        AddButton(parent, ids, add_, "追加", {column, row_.place.y + 32, 60, 24}, [this] {
            const std::string text = edit_.GetText();
            if (!text.empty()) {
                list_.AddText(text);
            }
        });
        AddButton(parent, ids, delete_, "削除", {column, row_.place.y + 60, 60, 24},
                  [this] { DeleteSelectedEntry(list_); });
    }

    RkSortedListBox list_;
    RkNumberEdit edit_;
    RkButton add_;
    RkButton delete_;
};

class ButtonRow : public RowControls {
public:
    using RowControls::RowControls;

private:
    void CreateControls(RkPanel& parent, ControlIds& ids, bool) override
    {
        const Rows::Button& button = GetKind<Rows::Button>();
        // A button window kept by the row's kind is used when given; otherwise the row's own
        // button.
        RkWindow& control = button.window != nullptr ? *button.window : button_;
        AddButton(parent, ids, control, OwnCaption(), row_.place, button.action);
        // A role only means something to a dialog.
        if (auto* dialog = dynamic_cast<RkDialog*>(&parent)) {
            if (button.role == Rows::ButtonRole::Default) {
                dialog->SetDefaultButton(control);
            } else if (button.role == Rows::ButtonRole::Cancel) {
                dialog->SetCancelButton(control);
            }
        }
    }

    RkButton button_;
};

class KeptControlRow : public RowControls {
public:
    using RowControls::RowControls;

private:
    void CreateControls(RkPanel& parent, ControlIds& ids, bool) override
    {
        const Rows::Control& control = GetKind<Rows::Control>();
        // Only a control marked numbered takes an id from the shared counter.
        const int id = control.numbered ? ids.Take() : 0;
        // Edits also get the minimum height their line needs; other controls keep their place as
        // given.
        if (dynamic_cast<RkEdit*>(control.window) != nullptr) {
            AddEdit(parent, *control.window, id, row_.place);
        } else {
            Add(parent, *control.window, id, OwnCaption(), row_.place);
        }
    }
};

class IconFileRow : public RowControls {
public:
    using RowControls::RowControls;

    void Load(const std::vector<FieldRef>& fields) override
    {
        // The row uses two fields: the icon's path at 0 and its index at 1.
        path_ = *std::get<std::string*>(fields.at(0));
        index_ = *std::get<int*>(fields.at(1));
        RefreshPreview();
    }

    void Save(const std::vector<FieldRef>& fields) const override
    {
        *std::get<std::string*>(fields.at(0)) = GetKind<Rows::IconFile>().stored(path_);
        *std::get<int*>(fields.at(1)) = index_;
    }

    // The preview shows while the row is enabled, that is while the icon
    // counts.
    void SetEnabled(bool enabled) override
    {
        RowControls::SetEnabled(enabled);
        // The preview is rebuilt only when the enabled state actually changes.
        if (enabled != shown_) {
            shown_ = enabled;
            RefreshPreview();
        }
    }

private:
    void CreateControls(RkPanel& parent, ControlIds& ids, bool) override
    {
        // Kept for the picker's owner and for painting the preview.
        parent_ = &parent;
        AddButton(parent, ids, button_, OwnCaption(), row_.place, [this] { ChooseIcon(); });
        // Returns an empty WMResult when PaintPreview draws nothing.
        parent.OnPaint([this] { return PaintPreview() ? RkHandled() : RkWindow::WMResult{}; });
    }

    void ChooseIcon()
    {
        RkIconPickerDialog picker;
        // The picker starts from the absolute form of the current path and the current index.
        picker.SetPath(GetKind<Rows::IconFile>().absolute(path_));
        picker.SetIndex(index_);
        if (picker.Show(parent_)) {
            path_ = picker.GetPath();
            index_ = picker.GetIndex();
            RefreshPreview();
        }
    }

    void RefreshPreview()
    {
        // Invalidated before the reset, so the old preview is erased on the next paint even when
        // nothing new is loaded.
        parent_->Invalidate();
        preview_.reset();
        if (!shown_) {
            return;
        }
        // Loading always uses the absolute form of the path.
        const std::string path = GetKind<Rows::IconFile>().absolute(path_);
        try {
            // Both sizes are loaded before emplace; if either load throws, preview_ stays empty
            // from the reset above.
            preview_.emplace(RkIcon::FromFile(path, index_, false), RkIcon::FromFile(path, index_, true));
        } catch (const RkWindowsSystemCallException&) {
            // A file without that icon leaves the preview empty.
        }
    }

    // False when there is nothing to draw.
    bool PaintPreview() const
    {
        if (!preview_ || !shown_) {
            return false;
        }
        // The icons are drawn at fixed points of the parent, 16 by 16 and 32 by 32, regardless of
        // where the row is placed.
        const RkPaintContext paint(parent_->GetHandle());
        ::DrawIconEx(paint.GetHandle(), 18, 54, preview_->first.GetHandle(), 16, 16, 0, nullptr, DI_NORMAL);
        ::DrawIconEx(paint.GetHandle(), 18, 74, preview_->second.GetHandle(), 32, 32, 0, nullptr, DI_NORMAL);
        return true;
    }

    RkPanel* parent_ = nullptr;
    RkButton button_;
    // As stored, or as the picker answered it.
    std::string path_;
    int index_ = 0;
    bool shown_ = true;
    // Small and large, both or neither.
    std::optional<std::pair<RkIcon, RkIcon>> preview_;
};

template <typename Controls>
std::unique_ptr<RowControls> Make(const ControlRow& row)
{
    return std::make_unique<Controls>(row);
}

std::unique_ptr<RowControls> MakeRowControls(const ControlRow& row)
{
    // One lambda per alternative of the kind; leaving an alternative without one makes std::visit
    // fail to compile.
    return std::visit(Overloaded{
                          [&row](const Rows::Label&) { return Make<LabelRow>(row); },
                          [&row](const Rows::Edit&) { return Make<EditRow>(row); },
                          [&row](const Rows::BrowseEdit&) { return Make<BrowseEditRow>(row); },
                          [&row](const Rows::Check&) { return Make<CheckRow>(row); },
                          [&row](const Rows::Choice&) { return Make<ChoiceRow>(row); },
                          [&row](const Rows::EditableChoice&) { return Make<EditableChoiceRow>(row); },
                          [&row](const Rows::PathList&) { return Make<PathListRow>(row); },
                          [&row](const Rows::TextList&) { return Make<TextListRow>(row); },
                          [&row](const Rows::NumberList&) { return Make<NumberListRow>(row); },
                          [&row](const Rows::Button&) { return Make<ButtonRow>(row); },
                          [&row](const Rows::Control&) { return Make<KeptControlRow>(row); },
                          [&row](const Rows::IconFile&) { return Make<IconFileRow>(row); },
                      },
                      row.kind);
}

}  // namespace

ControlRows::ControlRows(std::vector<ControlRow> rows) : rows_(std::move(rows)) {}

ControlRows::~ControlRows() = default;

void ControlRows::Create(RkPanel& parent)
{
    // A fresh counter when the caller has none to share with other controls.
    ControlIds ids;
    Create(parent, ids);
}

void ControlRows::Create(RkPanel& parent, ControlIds& ids)
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        // A row enables others when any row's enabledBy equals its index; rows with no enabler
        // compare unequal.
        const bool enablesOthers = std::any_of(rows_.begin(), rows_.end(),
                                               [i](const ControlRow& other) { return other.enabledBy == i; });
        // controls_ is filled in row order, so controls_[i] belongs to rows_[i] in every later
        // loop.
        RowControls& controls = *controls_.emplace_back(MakeRowControls(rows_[i]));
        controls.Create(parent, ids, enablesOthers);
        if (enablesOthers) {
            // Any notification from the check box reruns UpdateEnabled over all rows.
            parent.AddCommandHandler(controls.GetCheckId(), [this](int, HWND) {
                UpdateEnabled();
                return RkHandled();
            });
        }
    }
    // Every size change places every row against the new client size.
    parent.OnSize([this](UINT, int width, int height) {
        PlaceAll({width, height});
        return RkHandled();
    });
    const SIZE client = parent.GetClientSize();
    // A parent already sized is placed at once; otherwise the first OnSize does it.
    if (client.cx > 0 && client.cy > 0) {
        PlaceAll(client);
    }
}

void ControlRows::PlaceAll(SIZE client) const
{
    for (const auto& controls : controls_) {
        controls->Place(client);
    }
}

void ControlRows::Load(const std::vector<std::vector<FieldRef>>& fields)
{
    for (size_t i = 0; i < controls_.size(); ++i) {
        // fields is indexed by row, so it needs at least one vector per row or at() throws; an
        // empty vector leaves that row untouched.
        if (!fields.at(i).empty()) {
            controls_[i]->Load(fields[i]);
        }
    }
    // Dependent rows follow the checks just loaded.
    UpdateEnabled();
}

void ControlRows::Save(const std::vector<std::vector<FieldRef>>& fields) const
{
    for (size_t i = 0; i < controls_.size(); ++i) {
        if (!fields.at(i).empty()) {
            controls_[i]->Save(fields[i]);
        }
    }
}

void ControlRows::UpdateEnabled() const
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (const std::optional<size_t> enabler = rows_[i].enabledBy) {
            // Each row with an enabler follows that row's IsChecked; rows without one are never
            // changed here, and an enabler index past the rows throws.
            controls_.at(i)->SetEnabled(controls_.at(*enabler)->IsChecked());
        }
    }
}

}  // namespace NemvoDeveloper
