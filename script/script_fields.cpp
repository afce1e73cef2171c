/*
 * Converts single record fields between C++ values and script values. The pusher leaves one value
 * on top of the stack, and the reader overwrites the C++ value with the value on top of the stack.
 * Enumerations travel as their numbers. Lists become arrays that are built one element at a time.
 */
#include "script_fields.h"

namespace NemvoDeveloper {

void ScriptFieldPusher::operator()(const std::string& value) const
{
    vm_.GetNativeAPI().pushstring(value);
}

void ScriptFieldPusher::operator()(bool value) const
{
    vm_.GetNativeAPI().pushbool(value);
}

void ScriptFieldPusher::operator()(int value) const
{
    vm_.GetNativeAPI().pushinteger(value);
}

void ScriptFieldPusher::operator()(const ConstEnumerationRef& value) const
{
    vm_.GetNativeAPI().pushinteger(value.GetNumber());
}

void ScriptFieldPusher::operator()(const std::vector<std::string>& items) const
{
    // The array starts empty. Each ArrayAppend pushes one element through this same pusher and
    // appends it, so the finished array is left on top.
    vm_.GetNativeAPI().newarray(0);
    for (const std::string& item : items) {
        vm_.ArrayAppend([&] { (*this)(item); });
    }
}

void ScriptFieldPusher::operator()(const std::vector<int>& items) const
{
    vm_.GetNativeAPI().newarray(0);
    for (const int item : items) {
        vm_.ArrayAppend([&] { (*this)(item); });
    }
}

void ScriptFieldReader::operator()(std::string& value) const
{
    value = vm_.GetString();
}

void ScriptFieldReader::operator()(bool& value) const
{
    value = vm_.GetBool();
}

void ScriptFieldReader::operator()(int& value) const
{
    value = vm_.GetInteger();
}

void ScriptFieldReader::operator()(const EnumerationRef& value) const
{
    value.SetNumber(vm_.GetInteger());
}

void ScriptFieldReader::operator()(std::vector<std::string>& items) const
{
    // The vector is cleared first, so it ends up holding only the script array's elements. An
    // empty array gives an empty vector.
    items.clear();
    vm_.ForEachArrayElement([this] { vm_.GetNativeAPI().push(-1); }, [&](int) { items.push_back(vm_.GetString()); });
}

void ScriptFieldReader::operator()(std::vector<int>& items) const
{
    items.clear();
    vm_.ForEachArrayElement([this] { vm_.GetNativeAPI().push(-1); }, [&](int) { items.push_back(vm_.GetInteger()); });
}

}  // namespace NemvoDeveloper
