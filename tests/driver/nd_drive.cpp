// nd_drive: the driver for shell scripts, run under Wine beside the program.
//
//   nd_drive wait <caption start> [timeout ms]              waits for a visible top-level window
//   nd_drive screenshot <caption start> <png> [timeout ms]  waits for it and saves a PNG of it
//   nd_drive desktop <png>                                  saves a PNG of the whole screen
//   nd_drive close <caption start> [timeout ms]             asks the window to close, waits until it is gone
//   nd_drive list                                           lists the visible top-level windows
//
// A PNG path may be a Windows path or a Linux one ("/tmp/x.png"). Texts are
// printed in UTF-8. The exit code is 0 on success, 1 on a timeout or
// failure, 2 on a wrong command line.

#include "rk_driver.h"

#include "rk_test_support.h"
#include "rk_wide_text.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

void Print(const std::string& cp932, FILE* stream = stdout)
{
    const std::wstring wide = RkToWide(cp932);
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr, nullptr);
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

int Usage()
{
    std::fputs("usage: nd_drive wait|screenshot|desktop|close|list ... (see the source's head)\n", stderr);
    return 2;
}

int TimeoutArgument(const std::vector<std::string>& arguments, size_t index)
{
    return index < arguments.size() ? std::stoi(arguments[index]) : RkDriver::kTimeout;
}

RkDriver::Window WaitForCaption(const std::string& start, int timeoutMilliseconds)
{
    return RkDriver::WaitForTopLevel(0, {.textPrefix = start}, timeoutMilliseconds);
}

int Run(const std::vector<std::string>& arguments)
{
    const std::string& command = arguments[0];
    if (command == "wait" && arguments.size() >= 2) {
        Print(WaitForCaption(arguments[1], TimeoutArgument(arguments, 2)).Text());
    } else if (command == "screenshot" && arguments.size() >= 3) {
        const RkDriver::Window window = WaitForCaption(arguments[1], TimeoutArgument(arguments, 3));
        RkTest::WriteBytes(RkDriver::HostPath(arguments[2]), RkDriver::Capture(window).EncodePng());
    } else if (command == "desktop" && arguments.size() >= 2) {
        RkTest::WriteBytes(RkDriver::HostPath(arguments[1]), RkDriver::CaptureDesktop().EncodePng());
    } else if (command == "close" && arguments.size() >= 2) {
        const int timeout = TimeoutArgument(arguments, 2);
        const RkDriver::Window window = WaitForCaption(arguments[1], timeout);
        window.Close();
        RkDriver::WaitUntil([&] { return !window.Exists(); }, "the window to close", timeout);
    } else if (command == "list") {
        for (const RkDriver::Window& window : RkDriver::TopLevelWindows(0)) {
            Print(window.ClassName() + "\t" + std::to_string(window.ProcessId()) + "\t" + window.Text());
        }
    } else {
        return Usage();
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        return Usage();
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(RkFromWide(argv[i]));
    }
    try {
        return Run(arguments);
    } catch (const std::exception& error) {
        Print(std::string("nd_drive: ") + error.what(), stderr);
        return 1;
    }
}
