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

class RkException : public std::domain_error {
public:
    RkException() : std::domain_error("RkException") {}
    virtual std::string GetDebugText() const;
};

class RkInternalException : public RkException {
public:
    RkInternalException(const char* fileName, int line) : fileName_(fileName), line_(line) {}
    const char* GetFileName() const { return fileName_; }
    int GetLine() const { return line_; }
    std::string GetDebugText() const override;

private:
    const char* fileName_;
    int line_;
};

class RkSystemCallException : public RkException {
public:
    RkSystemCallException(const char* callName, int value, const char* fileName, int line)
        : callName_(callName), value_(value), fileName_(fileName), line_(line) {}
    const char* GetCallName() const { return callName_; }
    int GetValue() const { return value_; }
    const char* GetFileName() const { return fileName_; }
    int GetLine() const { return line_; }
    std::string GetDebugText() const override;

private:
    const char* callName_;
    int value_;
    const char* fileName_;
    int line_;
};

class RkWindowsSystemCallException : public RkSystemCallException {
public:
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
