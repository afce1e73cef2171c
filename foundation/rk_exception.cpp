/*
 * Builds the debug texts that exceptions give to the error log. Each text starts with the class
 * name from RkClassName. Each class then appends the data it holds, such as a source position, a
 * call name with its value, a system message or a cause class.
 */
#include "rk_exception.h"

#include "rk_os.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

std::string RkClassName(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the unique_ptr frees it with std::free.
    // When demangling fails, status is nonzero and the raw type name is used instead.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return std::string("class ") + (status == 0 && demangled ? demangled.get() : type.name());
}

std::string RkException::GetDebugText() const
{
    return RkClassName(typeid(*this));
}

std::string RkSourcePosition::ToText() const
{
    return std::string(module) + "(" + std::to_string(line) + ")";
}

std::string RkSystemCallException::GetDebugText() const
{
    return RkClassName(typeid(*this)) + " : " + position_.ToText() + "," + callName_ + "(" + std::to_string(value_) +
           ")";
}

std::string RkWindowsSystemCallException::GetDebugText() const
{
    // Adds the operating system's text for the error code to the base text.
    return RkSystemCallException::GetDebugText() + "," + GetSystemMessageText();
}

std::string RkInvalidOperationException::GetDebugText() const
{
    return RkClassName(typeid(*this)) + " : " + RkClassName(GetCauseClass());
}

std::string RkGetSystemMessageText(int errorCode)
{
    return RkOs::GetSystemMessageText(errorCode);
}
