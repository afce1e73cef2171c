// echo_target.exe: a small console program that stands for a built target.
// The make tool double copies it to the target path of a build, so the run
// tests start a real program of ours.
//
// At start it appends its start line to <own name>-log.txt beside itself
// (see rk_double_support.h), then writes to standard output, each line
// ended by CR LF:
//     commandline: <the whole command line as the system passed it>
//     argument 1: <first argument, split as the C runtime splits it>
//     argument 2: ...
//     folder: <working folder>
// Then it copies standard input to standard output line by line (LF or
// CR LF in, CR LF out) and ends with exit code 0 at the first empty line or
// at the end of its input. Every text is CP932, so Japanese arguments and
// folders arrive intact.

#include "rk_double_support.h"

#include "rk_os.h"
#include "rk_process.h"

#include <string>

namespace {

void WriteStartReport()
{
    std::string report = "commandline: " + RkDouble::CommandLine() + "\r\n";
    const std::vector<std::string> arguments = RkDouble::Arguments();
    for (size_t i = 0; i < arguments.size(); ++i) {
        report += "argument " + std::to_string(i + 1) + ": " + arguments[i] + "\r\n";
    }
    report += "folder: " + RkOs::CurrentDirectory() + "\r\n";
    RkDouble::WriteOut(report);
}

// Echoes until an empty line; false once the input has ended.
bool EchoLines(std::string& pending)
{
    for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            return false;
        }
        RkDouble::WriteOut(line + "\r\n");
    }
    return true;
}

void EchoInput()
{
    const RkHandleView input = GetStandardInput();
    std::string pending;
    char buffer[4096];
    size_t read = 0;
    while (input.IsValid() && input.Read(buffer, sizeof buffer, read) && read > 0) {
        pending.append(buffer, read);
        if (!EchoLines(pending)) {
            return;
        }
    }
    // A last line without a line break still counts.
    if (!pending.empty()) {
        pending += '\n';
        EchoLines(pending);
    }
}

}  // namespace

int main()
{
    RkDouble::LogStart();
    WriteStartReport();
    EchoInput();
    return 0;
}
