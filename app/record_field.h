#pragma once
// One table per saved record (a structure, an external program, a
// compiler's settings): each field's INI key, script name, kind and member.
// The project and settings files, the values the scripts see, the script
// class members and what is read back from scripts all walk the same table,
// so adding a field is one line of it. The defaults are the record's own:
// readers leave a field alone when its key is missing.
//
//     for (const auto& field : Settings::ExternalProgram::Fields()) {
//         field.Visit(program, visitor);  // visitor(std::string&), (bool&), (int&), (const EnumerationRef&), ...
//     }

#include "stored_names.h"

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace NemvoDeveloper {

// The kinds of field, in the order of the alternatives of RecordField::Member.
enum class FieldKind { kString, kBool, kInt, kEnumeration, kStringList, kIntList };

// A value of an enumeration as the user chooses it.
struct EnumerationChoice {
    int number;
    const char* caption;
};

// Reads and writes one enumeration field of some record type.
struct EnumerationAccess {
    std::string (*getName)(const void* record);
    bool (*setName)(void* record, const std::string& name);
    int (*getNumber)(const void* record);
    void (*setNumber)(void* record, int number);
    // Every value, in the order it is offered.
    std::vector<EnumerationChoice> (*getChoices)();
};

// An enumeration field of one record, seen through its stored names (files)
// and its numbers (scripts, lists of choices).
class ConstEnumerationRef {
public:
    ConstEnumerationRef(const void* record, const EnumerationAccess& access) : record_(record), access_(&access) {}
    // "" when the value has no stored name.
    std::string GetName() const { return access_->getName(record_); }
    int GetNumber() const { return access_->getNumber(record_); }

protected:
    const void* record_;
    const EnumerationAccess* access_;
};

class EnumerationRef : public ConstEnumerationRef {
public:
    EnumerationRef(void* record, const EnumerationAccess& access) : ConstEnumerationRef(record, access) {}
    // False, and the field unchanged, when no value has that name.
    bool SetName(const std::string& name) const { return access_->setName(const_cast<void*>(record_), name); }
    void SetNumber(int number) const { access_->setNumber(const_cast<void*>(record_), number); }
};

template <typename Record>
struct EnumerationMember {
    const EnumerationAccess* access;
};

namespace Detail {

template <typename T>
struct MemberPointer;

template <typename R, typename M>
struct MemberPointer<M R::*> {
    using Record = R;
    using Type = M;
};

}  // namespace Detail

// The enumeration member of a record, for a field table:
// Enumeration<&Project::Structure::TargetKind>().
template <auto member>
EnumerationMember<typename Detail::MemberPointer<decltype(member)>::Record> Enumeration()
{
    using Record = typename Detail::MemberPointer<decltype(member)>::Record;
    using Enum = typename Detail::MemberPointer<decltype(member)>::Type;
    static constexpr EnumerationAccess access{
        [](const void* record) { return ToStoredName(static_cast<const Record*>(record)->*member); },
        [](void* record, const std::string& name) {
            const auto value = FromStoredName<Enum>(name);
            if (value) {
                static_cast<Record*>(record)->*member = *value;
            }
            return value.has_value();
        },
        [](const void* record) { return static_cast<int>(static_cast<const Record*>(record)->*member); },
        [](void* record, int number) { static_cast<Record*>(record)->*member = static_cast<Enum>(number); },
        [] {
            std::vector<EnumerationChoice> choices;
            for (const StoredName<Enum>& entry : StoredNames<Enum>::Table()) {
                choices.push_back({static_cast<int>(entry.value), entry.caption});
            }
            return choices;
        },
    };
    return {&access};
}

template <typename Record>
struct RecordField {
    using Member = std::variant<std::string Record::*, bool Record::*, int Record::*, EnumerationMember<Record>,
                                std::vector<std::string> Record::*, std::vector<int> Record::*>;

    const char* iniKey;      // nullptr: the record is not kept in files
    const char* scriptName;  // nullptr: scripts do not see the field
    Member member;

    FieldKind GetKind() const { return static_cast<FieldKind>(member.index()); }

    // Calls visitor with the record's field: std::string&, bool&, int&,
    // const EnumerationRef&, std::vector<std::string>& or std::vector<int>&.
    template <typename Visitor>
    void Visit(Record& record, Visitor&& visitor) const
    {
        VisitField(record, visitor);
    }

    // The same with const references and a const ConstEnumerationRef&.
    template <typename Visitor>
    void Visit(const Record& record, Visitor&& visitor) const
    {
        VisitField(record, visitor);
    }

private:
    // SomeRecord is Record or const Record.
    template <typename SomeRecord, typename Visitor>
    void VisitField(SomeRecord& record, Visitor& visitor) const
    {
        using Reference = std::conditional_t<std::is_const_v<SomeRecord>, ConstEnumerationRef, EnumerationRef>;
        std::visit(
            [&](const auto& pointer) {
                if constexpr (std::is_same_v<std::decay_t<decltype(pointer)>, EnumerationMember<Record>>) {
                    visitor(Reference(&record, *pointer.access));
                } else {
                    visitor(record.*pointer);
                }
            },
            member);
    }
};

template <typename Record>
using FieldTable = std::vector<RecordField<Record>>;

}  // namespace NemvoDeveloper
