#pragma once
// The script that tells the make tool double what to write and how to end.
// One command per line; blank lines and lines beginning with '#' are
// skipped. TEXT is the rest of the line after the command and one blank.
//
//   when PATTERN   the commands below apply only to a run whose target
//                  matches PATTERN ('*' stands for any text, letters match
//                  exactly); "when *" applies to every run again. Before
//                  the first "when" every command applies.
//   line TEXT      writes TEXT and CR LF in one write
//   write TEXT     writes TEXT in one write, where \r \n \t \\ and \xHH
//                  stand for those bytes
//   split TEXT     writes TEXT and CR, waits until the reader has taken
//                  everything, then writes LF: CR and LF reach the reader
//                  in different reads
//   stderr TEXT    writes TEXT and CR LF to standard error
//   megabytes N    writes N MiB of numbered lines of 64 bytes in writes of
//                  64 KiB: line k (from 1) is "output line ", k in eight
//                  digits, a blank, 41 '-' and CR LF
//   wait MS        sleeps MS milliseconds
//   until FILE     waits until FILE (relative to the working folder) exists
//   start PROGRAM ARGUMENTS
//                  starts PROGRAM (a file beside the make tool) with the
//                  arguments and the make tool's standard handles, in a
//                  process group of its own, and goes on at once
//   exit N         ends the script with exit code N (0 when no exit runs)

#include <stdexcept>
#include <string>
#include <string_view>

namespace RkFakeMake {

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs the commands that apply to the target and returns the exit code.
// Throws ScriptError, naming the file and line, for a line it cannot read.
int RunScript(std::string_view script, std::string_view target, const std::string& fileName);

bool MatchesPattern(std::string_view text, std::string_view pattern);

}  // namespace RkFakeMake
