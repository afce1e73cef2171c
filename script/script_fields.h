#pragma once
// Saved records as script values, field by field as their table says:
// strings, bools and ints as themselves, enumerations as their numbers,
// lists as arrays. Fields without a script name are left out.

#include "record_field.h"
#include "rk_squirrel_virtual_machine.h"

namespace NemvoDeveloper {

// Pushes one field's value.
class ScriptFieldPusher {
public:
    explicit ScriptFieldPusher(RkSquirrel::VirtualMachine& vm) : vm_(vm) {}

    void operator()(const std::string& value) const;
    void operator()(bool value) const;
    void operator()(int value) const;
    void operator()(const ConstEnumerationRef& value) const;
    void operator()(const std::vector<std::string>& items) const;
    void operator()(const std::vector<int>& items) const;

private:
    RkSquirrel::VirtualMachine& vm_;
};

// Reads one field from the value on top of the stack; a value of the wrong
// type fails as the guarded engine call does.
class ScriptFieldReader {
public:
    explicit ScriptFieldReader(RkSquirrel::VirtualMachine& vm) : vm_(vm) {}

    void operator()(std::string& value) const;
    void operator()(bool& value) const;
    void operator()(int& value) const;
    void operator()(const EnumerationRef& value) const;
    void operator()(std::vector<std::string>& items) const;
    void operator()(std::vector<int>& items) const;

private:
    RkSquirrel::VirtualMachine& vm_;
};

enum class SlotMode {
    kNew,     // declares the slots (class members, new tables)
    kAssign,  // assigns slots that exist (an instance's members)
};

// The record's fields as slots of the table, class or instance on top of
// the stack.
template <typename Record>
void PushFieldsAsSlots(RkSquirrel::VirtualMachine& vm, const Record& record, const FieldTable<Record>& fields,
                       SlotMode mode)
{
    for (const RecordField<Record>& field : fields) {
        if (field.scriptName == nullptr) {
            continue;
        }
        const auto pushValue = [&] { field.Visit(record, ScriptFieldPusher(vm)); };
        if (mode == SlotMode::kNew) {
            vm.NewSlot(field.scriptName, pushValue);
        } else {
            vm.Set(field.scriptName, pushValue);
        }
    }
}

// Every script-visible field from the slot of its name of the value on top
// of the stack. A missing slot throws GetOperationException.
template <typename Record>
void ReadFieldsFromSlots(RkSquirrel::VirtualMachine& vm, Record& record, const FieldTable<Record>& fields)
{
    for (const RecordField<Record>& field : fields) {
        if (field.scriptName == nullptr) {
            continue;
        }
        const RkSquirrel::StackRestorer restorer(vm.GetNativeAPI());
        vm.GetField(field.scriptName);
        field.Visit(record, ScriptFieldReader(vm));
    }
}

}  // namespace NemvoDeveloper
