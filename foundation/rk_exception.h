#pragma once
// The root of every error the program raises. Each class carries the data of
// its failure and renders it as a debug text for the error log.

#include <stdexcept>
#include <string>
#include <typeinfo>

// The qualified class name as the error log shows it: "class " + namespace-
// qualified name, e.g. "class RkCommandLine::OperandCountException".
std::string RkClassName(const std::type_info& type);

// The system's message text for a Windows error code, trailing line break
// included; "FormatMessage error." when the code has no text.
std::string RkGetSystemMessageText(int errorCode);

// A place in the program's source as error texts show it: the bare module
// name (no folder, no extension) and a line.
struct RkSourcePosition {
    const char* module;
    int line;

    // "module(line)"
    std::string ToText() const;
};

// The current line of the module that the source file names in kRkModule.
// Positions that users and the error log have always seen with a fixed line
// are named constants next to the code they identify instead.
#define RK_HERE (RkSourcePosition{kRkModule, __LINE__})

class RkException : public std::domain_error {
public:
    RkException() : std::domain_error("RkException") {}
    virtual std::string GetDebugText() const;
};

// An impossible state met at a place in the source. The library, the
// application and the script wrapper each name their own class over this
// one core (RkInternalException, NemvoDeveloper::InternalException,
// RkSquirrel::InternalException), since each is caught and shown apart.
template <class Base>
class RkInternalExceptionOf : public Base {
public:
    explicit RkInternalExceptionOf(RkSourcePosition position) : position_(position) {}
    RkInternalExceptionOf(const char* fileName, int line) : position_{fileName, line} {}

    const char* GetFileName() const { return position_.module; }
    int GetLine() const { return position_.line; }
    const RkSourcePosition& GetPosition() const { return position_; }

    // CLASS " : " file "(" line ")"
    std::string GetDebugText() const override { return RkClassName(typeid(*this)) + " : " + position_.ToText(); }

private:
    RkSourcePosition position_;
};

class RkInternalException : public RkInternalExceptionOf<RkException> {
public:
    using RkInternalExceptionOf<RkException>::RkInternalExceptionOf;
};

class RkSystemCallException : public RkException {
public:
    RkSystemCallException(const char* callName, int value, RkSourcePosition position)
        : callName_(callName), value_(value), position_(position) {}
    RkSystemCallException(const char* callName, int value, const char* fileName, int line)
        : RkSystemCallException(callName, value, RkSourcePosition{fileName, line}) {}
    const char* GetCallName() const { return callName_; }
    int GetValue() const { return value_; }
    const char* GetFileName() const { return position_.module; }
    int GetLine() const { return position_.line; }
    std::string GetDebugText() const override;

private:
    const char* callName_;
    int value_;
    RkSourcePosition position_;
};

class RkWindowsSystemCallException : public RkSystemCallException {
public:
    RkWindowsSystemCallException(const char* callName, int errorCode, RkSourcePosition position)
        : RkSystemCallException(callName, errorCode, position) {}
    RkWindowsSystemCallException(const char* callName, int errorCode, const char* fileName, int line)
        : RkSystemCallException(callName, errorCode, fileName, line) {}
    int GetErrorCode() const { return GetValue(); }
    std::string GetSystemMessageText() const { return RkGetSystemMessageText(GetErrorCode()); }
    std::string GetDebugText() const override;
};

class RkWithCauseClassException {
public:
    explicit RkWithCauseClassException(const std::type_info& causeClass) : causeClass_(&causeClass) {}
    const std::type_info& GetCauseClass() const { return *causeClass_; }

private:
    const std::type_info* causeClass_;
};

class RkInvalidOperationException : public RkException, public RkWithCauseClassException {
public:
    explicit RkInvalidOperationException(const std::type_info& causeClass)
        : RkWithCauseClassException(causeClass) {}
    std::string GetDebugText() const override;
};
