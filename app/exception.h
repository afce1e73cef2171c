#pragma once
// The application's own errors. Besides the debug text each knows a one-line
// summary and the user message that message boxes show.

#include "rk_exception.h"
#include "rk_process.h"

#include <string>
#include <vector>

namespace NemvoDeveloper {

class Exception : public RkException {
public:
    virtual std::string GetSummaryText() const = 0;
    virtual std::string GetMessageText() const = 0;

protected:
    // The summary, then the detail lines, joined by CR LF.
    std::string ComposeMessage(const std::vector<std::string>& details) const;
};

class WithFilePathException {
public:
    explicit WithFilePathException(std::string path) : path_(std::move(path)) {}
    const std::string& GetPath() const { return path_; }

private:
    std::string path_;
};

class InternalException : public RkInternalExceptionOf<Exception> {
public:
    using RkInternalExceptionOf<Exception>::RkInternalExceptionOf;
    std::string GetSummaryText() const override;
    std::string GetMessageText() const override;
};

class FileNotExistException : public Exception, public WithFilePathException {
public:
    explicit FileNotExistException(std::string path) : WithFilePathException(std::move(path)) {}
    std::string GetDebugText() const override;
    std::string GetSummaryText() const override;
    std::string GetMessageText() const override;
};

class ProjectFileFormatException : public Exception, public WithFilePathException {
public:
    ProjectFileFormatException(std::string path, std::string key)
        : WithFilePathException(std::move(path)), key_(std::move(key)) {}
    const std::string& GetKey() const { return key_; }
    std::string GetDebugText() const override;
    std::string GetSummaryText() const override;
    std::string GetMessageText() const override;

private:
    std::string key_;
};

// A child process that could not be started: what was to be started and the
// Windows error code of the failed start.
class ProcessCreateException : public Exception {
public:
    ProcessCreateException(RkProcess::CreateInfo createInfo, int errorCode)
        : createInfo_(std::move(createInfo)), errorCode_(errorCode) {}
    const RkProcess::CreateInfo& GetCreateInfo() const { return createInfo_; }
    int GetErrorCode() const { return errorCode_; }
    std::string GetDebugText() const override;
    std::string GetSummaryText() const override;
    std::string GetMessageText() const override;

private:
    RkProcess::CreateInfo createInfo_;
    int errorCode_;
};

class MakeFileCreateException : public Exception {
public:
    explicit MakeFileCreateException(std::string detail) : detail_(std::move(detail)) {}
    const std::string& GetDetail() const { return detail_; }
    std::string GetDebugText() const override;
    std::string GetSummaryText() const override;
    std::string GetMessageText() const override;

private:
    std::string detail_;
};

// What to tell the user of any failure: an application error's user
// message, another library error's debug text, else what() the standard
// exception says.
std::string DescribeError(const std::exception& error);

}  // namespace NemvoDeveloper
