#pragma once
// What the test doubles share: where the running program lives, how it was
// started, and the log line each double appends per start.
//
// Every double named <name>.exe keeps its files beside itself:
//   <name>-log.txt   one line per start, appended in one write:
//                    "commandline=" + the command line as the system gave it
//                    + TAB + "folder=" + the working folder + CR LF
// so a test that copies a double into a folder of its own (under any name)
// finds the record of every start there.

#include <string>
#include <string_view>
#include <vector>

namespace RkDouble {

// The running program's path and the same without its extension.
std::string OwnPath();
std::string OwnPathWithoutExtension();

// The command line exactly as the system passed it, in CP932.
std::string CommandLine();

// The command line split as the C runtime splits it, without the program.
std::vector<std::string> Arguments();

// Appends the start line described above to OwnPathWithoutExtension() + "-log.txt".
void LogStart();

// The lines of a text file, LF or CR LF ended, without their breaks.
std::vector<std::string_view> SplitLines(std::string_view text);

// Every byte to standard output or standard error, unbuffered; ends the
// program with exit code 120 when the reader has gone.
void WriteOut(std::string_view bytes);
void WriteError(std::string_view bytes);

}  // namespace RkDouble
