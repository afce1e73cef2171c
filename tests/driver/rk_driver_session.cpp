// Programs under test: started in a folder of their own, watched, closed or
// killed, and their files kept when a test fails.

#include "rk_driver_internal.h"

#include "rk_os.h"
#include "rk_path.h"
#include "rk_wide_text.h"

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <sstream>

namespace RkDriver {

namespace {

// Copies the file into the folder under its own file name and replaces a file already there,
// because bFailIfExists is FALSE. Any error throws Failure.
void CopyInto(const std::string& file, const std::string& folder)
{
    if (!::CopyFileW(RkToWide(file).c_str(), RkToWide(folder + "\\" + GetFileName(file)).c_str(), FALSE)) {
        throw Failure("cannot copy " + file + " into " + folder);
    }
}

}  // namespace

// ------------------------------------------------------------------ Process

Process Process::Start(const std::string& program, std::string_view arguments, const std::string& folder)
{
    // The program path is quoted so that a path with spaces stays one argument. The arguments
    // follow after a single space, and only when there are some.
    std::wstring commandLine = RkToWide("\"" + program + "\"" + (arguments.empty() ? "" : " " + std::string(arguments)));
    // An empty folder falls back to the program's own directory. If that is empty too,
    // CreateProcessW gets null and the child starts in the caller's current directory.
    const std::wstring workingFolder = RkToWide(folder.empty() ? GetDirectoryPart(program) : folder);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION information{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &information)) {
        throw Failure("cannot start " + program + " (error " + std::to_string(::GetLastError()) + ")");
    }
    ::CloseHandle(information.hThread);
    Process process;
    process.handle_ = information.hProcess;
    process.id_ = information.dwProcessId;
    return process;
}

// The source is left with a null handle and id 0, so its destructor neither kills nor closes
// anything.
Process::Process(Process&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), id_(std::exchange(other.id_, 0))
{
}

// A Process owns its child. Assigning over it first kills the program it held and closes that
// handle, and only then takes the other's.
Process& Process::operator=(Process&& other) noexcept
{
    if (this != &other) {
        Kill();
        if (handle_ != nullptr) {
            ::CloseHandle(handle_);
        }
        handle_ = std::exchange(other.handle_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

// Kills a program that still runs, so a test that ends or throws early leaves no process behind.
Process::~Process()
{
    Kill();
    if (handle_ != nullptr) {
        ::CloseHandle(handle_);
    }
}

bool Process::IsRunning() const
{
    // A zero wait answers at once. Only WAIT_TIMEOUT counts as running; an exited process, a
    // moved-from object or a failed wait all count as not running.
    return handle_ != nullptr && ::WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Process::WaitForExit(int timeoutMilliseconds) const
{
    // nullopt stands both for "no process" and for "still running when the time ran out". An exit
    // code comes only from a process that has ended.
    if (handle_ == nullptr || ::WaitForSingleObject(handle_, static_cast<DWORD>(timeoutMilliseconds)) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(handle_, &code);
    return code;
}

void Process::Kill()
{
    // A killed program ends with exit code 1. The wait returns once the process has ended, or
    // after kTimeout at most.
    if (IsRunning()) {
        ::TerminateProcess(handle_, 1);
        ::WaitForSingleObject(handle_, static_cast<DWORD>(kTimeout));
    }
}

// ------------------------------------------------------------------ Session

Session::Session(SessionOptions options) : options_(std::move(options))
{
    // Fills the folder before the start, in this order: the program and the tools, then the
    // settings file, then default.nmp, then the extra files. A later file with the same path
    // replaces an earlier one. The program starts only after all of them are in place.
    CopyInto(options_.program, Folder());
    for (const std::string& tool : options_.tools) {
        CopyInto(tool, Folder());
    }
    if (options_.settings) {
        RkTest::WriteBytes(SettingsPath(), *options_.settings);
    }
    if (options_.defaultProject) {
        RkTest::WriteBytes(PathOf("default.nmp"), *options_.defaultProject);
    }
    for (const auto& [relative, bytes] : options_.files) {
        const std::string path = PathOf(relative);
        // A relative path such as data\a.txt gets its directory made before the write.
        RkTest::MakeDirectory(GetDirectoryPart(path));
        RkTest::WriteBytes(path, bytes);
    }
    Start(options_.arguments);
}

Session::~Session()
{
    // The program is killed first, so the files are copied after it has stopped writing them.
    process_.Kill();
    // A failure on its way out as an exception is not recorded yet.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The files go to a folder named Suite.Test after the current test, resolved through
    // ArtifactPath.
    if (test != nullptr && (::testing::Test::HasFailure() || std::uncaught_exceptions() > 0)) {
        try {
            CollectFiles(std::string(test->test_suite_name()) + "." + test->name());
        } catch (const std::exception&) {
            // The test has failed already; its files are a help, not a must.
        }
    }
}

const std::string& Session::Folder() const
{
    return folder_.Path();
}

std::string Session::PathOf(std::string_view relative) const
{
    return folder_ / relative;
}

std::string Session::ProgramPath() const
{
    return PathOf(GetFileName(options_.program));
}

std::string Session::SettingsPath() const
{
    // The settings file has the program's name with the extension ini: prog.exe gives prog.ini in
    // the session folder.
    return ChangeExtension(ProgramPath(), "ini");
}

// The program replaces its files in one step, and a file being written is
// shared with no reader: a read that meets either moment tries again.
std::string Session::ReadFile(std::string_view relative) const
{
    const std::string path = PathOf(relative);
    std::optional<std::string> contents;
    // Retried through WaitFor every 10 ms for up to 2000 ms. Only ReadFileException and an empty
    // result count as "try again"; any other exception passes through at once.
    const auto read = [&] {
        try {
            contents = RkOs::ReadFile(path);
        } catch (const RkOs::ReadFileException&) {
            contents.reset();
        }
        return contents.has_value();
    };
    if (!WaitFor(read, 2000)) {
        throw Failure("cannot read " + path);
    }
    return *contents;
}

bool Session::FileExists(std::string_view relative) const
{
    return RkOs::Exists(PathOf(relative));
}

void Session::Start(std::string_view arguments)
{
    // The old main window is forgotten before the start, so MainWindow looks up the new process's
    // window instead of returning a closed one.
    mainWindow_ = Window();
    // Assigning the new Process kills and closes any previous one, through the move assignment.
    process_ = Process::Start(ProgramPath(), arguments, Folder());
    // With a main window in the options, Start blocks until that window appears. If it does not
    // appear within startTimeout, WaitForTopLevel throws.
    if (options_.mainWindow) {
        MainWindow(options_.startTimeout);
    }
}

Window Session::MainWindow(int timeoutMilliseconds)
{
    // The cached window is used while it exists. Once it is gone, it is looked up again in the
    // current process.
    if (!mainWindow_.Exists()) {
        if (!options_.mainWindow) {
            throw Failure("the session's options name no main window");
        }
        mainWindow_ = WaitForTopLevel(ProcessId(), *options_.mainWindow, timeoutMilliseconds);
    }
    return mainWindow_;
}

Window Session::WaitForWindow(const Match& match, int timeoutMilliseconds) const
{
    return WaitForTopLevel(ProcessId(), match, timeoutMilliseconds);
}

MessageDialog Session::WaitForMessageBox(std::string_view caption, int timeoutMilliseconds) const
{
    // #32770 is the dialog class that standard message boxes use. The caption must match exactly.
    return MessageDialog(WaitForWindow({.className = "#32770", .text = std::string(caption)}, timeoutMilliseconds));
}

DWORD Session::Close(int timeoutMilliseconds)
{
    if (process_.IsRunning()) {
        Window main = mainWindow_;
        if (!main.Exists()) {
            // With no known main window, the first top-level window that TopLevelWindows returns
            // for an empty Match is asked to close instead.
            const std::vector<Window> windows = TopLevelWindows(ProcessId(), {});
            if (!windows.empty()) {
                main = windows.front();
            }
        }
        main.Close();
    }
    const std::optional<DWORD> code = process_.WaitForExit(timeoutMilliseconds);
    if (!code) {
        // The list of windows is taken before the kill, while the windows are still there to
        // describe.
        const std::string present = Internal::DescribeTopLevelWindows(ProcessId());
        process_.Kill();
        throw Failure("the program did not end within " + std::to_string(timeoutMilliseconds) +
                      " ms after it was asked to close; it was killed. Before, " + present);
    }
    return *code;
}

std::optional<DWORD> Session::WaitForExit(int timeoutMilliseconds) const
{
    return process_.WaitForExit(timeoutMilliseconds);
}

void Session::Kill()
{
    process_.Kill();
}

// Refuses while the program runs. The restart reuses the folder as the last run left it, with new
// arguments.
void Session::Restart(std::string_view arguments)
{
    if (process_.IsRunning()) {
        throw Failure("the program still runs");
    }
    Start(arguments);
}

void Session::CollectFiles(std::string_view name) const
{
    // Copies the whole session folder recursively, replacing the files of an earlier copy under
    // the same name.
    const std::string target = ArtifactPath(name);
    RkTest::MakeDirectory(target);
    std::filesystem::copy(RkToWide(Folder()), RkToWide(target),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// ------------------------------------------------------------------ drop records

std::vector<DropRecord> ReadDropRecords(const std::string& logPath)
{
    // Parses "key value" lines. Each "drop" starts a record, and the lines after it fill that
    // latest record. Lines before the first drop and unknown keys are ignored. "format" and "path"
    // can repeat, and "form" keeps its last value. A missing log gives no records. For example,
    // drop, format CF_HDROP, path a.txt gives one record with one format and one path.
    std::vector<DropRecord> records;
    const std::optional<std::string> contents = RkOs::ReadFile(logPath);
    std::istringstream lines(contents.value_or(""));
    std::string line;
    while (std::getline(lines, line)) {
        // Removing the trailing CR makes CRLF logs parse the same as LF logs.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        // A line without a space is all key with an empty value, as "drop" is.
        const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (key == "drop") {
            records.emplace_back();
        } else if (records.empty()) {
            continue;
        } else if (key == "format") {
            records.back().formats.push_back(value);
        } else if (key == "form") {
            records.back().form = value;
        } else if (key == "path") {
            records.back().paths.push_back(value);
        }
    }
    return records;
}

}  // namespace RkDriver
