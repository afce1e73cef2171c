#pragma once
// Control rows tied to the fields of a record: a row names the field (or,
// for an icon, the path and index fields) its control shows, so loading and
// saving a page is one walk over its rows. An enumeration's choice lists the
// enumeration's own captions.
//
//     FieldRows<Settings::ExternalProgram> rows({
//         {"名前：", Place{8, 8, 84, 20}, &Program::Name, Rows::Edit{}, {98, 4, W - 110, 20}},
//         {"結果をタブに出力する。", {}, &Program::UseOutputEdit, Rows::Check{}, {8, 136, 200, 20}},
//         {"標準入力ダイアログを使用する。", {}, &Program::UseInputDialog, Rows::Check{}, {8, 160, 240, 20},
//          &Program::UseOutputEdit},
//     });

#include "control_rows.h"
#include "record_field.h"

#include <concepts>

namespace NemvoDeveloper {

// The fields a row shows: none, one, or two.
template <typename Record>
class RowFields {
public:
    using Member = typename RecordField<Record>::Member;

    RowFields() noexcept = default;
    template <typename M>
        requires std::constructible_from<Member, M>
    RowFields(M member) : members_{Member(member)}
    {
    }
    RowFields(Member first, Member second) : members_{std::move(first), std::move(second)} {}

    std::vector<FieldRef> In(Record& record) const
    {
        std::vector<FieldRef> fields;
        for (const Member& member : members_) {
            RecordField<Record>{nullptr, nullptr, member}.Visit(record, [&fields](auto&& value) {
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, EnumerationRef>) {
                    fields.emplace_back(value);
                } else {
                    fields.emplace_back(&value);
                }
            });
        }
        return fields;
    }

    bool Holds(bool Record::*flag) const
    {
        return std::any_of(members_.begin(), members_.end(), [flag](const Member& member) {
            const auto* held = std::get_if<bool Record::*>(&member);
            return held != nullptr && *held == flag;
        });
    }

    // The enumeration of the first field; null when it is none.
    const EnumerationAccess* GetEnumeration() const
    {
        const auto* enumeration = members_.empty() ? nullptr : std::get_if<EnumerationMember<Record>>(&members_[0]);
        return enumeration != nullptr ? enumeration->access : nullptr;
    }

private:
    std::vector<Member> members_;
};

template <typename Record>
struct FieldRow {
    std::string caption;
    std::optional<Place> label{};
    RowFields<Record> field{};
    RowKind kind{};
    Place place{0, 0, 0, 0};
    // The check box field whose row enables this one.
    bool Record::*enabledBy = nullptr;
};

template <typename Record>
class FieldRows {
public:
    explicit FieldRows(const std::vector<FieldRow<Record>>& rows) : controls_(ControlRowsOf(rows))
    {
        for (const FieldRow<Record>& row : rows) {
            fields_.push_back(row.field);
        }
    }

    // See ControlRows::Create.
    void Create(RkPanel& parent) { controls_.Create(parent); }
    void Create(RkPanel& parent, ControlIds& ids) { controls_.Create(parent, ids); }
    void Load(Record& record) { controls_.Load(FieldsIn(record)); }
    void Save(Record& record) const { controls_.Save(FieldsIn(record)); }

private:
    static std::vector<ControlRow> ControlRowsOf(const std::vector<FieldRow<Record>>& rows)
    {
        std::vector<ControlRow> controlRows;
        for (const FieldRow<Record>& row : rows) {
            ControlRow& added = controlRows.emplace_back(row.caption, row.label, row.kind, row.place);
            auto* choice = std::get_if<Rows::Choice>(&added.kind);
            if (choice != nullptr && choice->captions.empty() && row.field.GetEnumeration() != nullptr) {
                for (const EnumerationChoice& item : row.field.GetEnumeration()->getChoices()) {
                    choice->captions.push_back(item.caption);
                    choice->numbers.push_back(item.number);
                }
            }
            if (row.enabledBy != nullptr) {
                const auto enabler = std::find_if(rows.begin(), rows.end(), [&row](const FieldRow<Record>& other) {
                    return other.field.Holds(row.enabledBy);
                });
                added.enabledBy = static_cast<size_t>(enabler - rows.begin());
            }
        }
        return controlRows;
    }

    std::vector<std::vector<FieldRef>> FieldsIn(Record& record) const
    {
        std::vector<std::vector<FieldRef>> fields;
        for (const RowFields<Record>& field : fields_) {
            fields.push_back(field.In(record));
        }
        return fields;
    }

    std::vector<RowFields<Record>> fields_;
    ControlRows controls_;
};

}  // namespace NemvoDeveloper
