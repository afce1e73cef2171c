/*
 * Interprets the test script line by line for the make tool double. "when" lines decide whether
 * the commands after them apply; the rest write to standard output or error, wait, start a program
 * beside the double, or set the exit code. Each text goes out through RkDouble::WriteOut, and
 * split and megabytes shape how the reader receives the bytes. Bad numbers and unknown commands
 * throw ScriptError, prefixed with the script's file and line.
 */
#include "nmake_script.h"

#include "rk_double_support.h"
#include "rk_os.h"
#include "rk_path.h"
#include "rk_process.h"
#include "rk_string.h"

#include <windows.h>

#include <cstdio>
#include <thread>

namespace RkFakeMake {

namespace {

constexpr size_t kLineBytes = 64;
constexpr int kUntilPoll = 10;
constexpr size_t kWriteBytes = 64 * 1024;
// 1024 * 1024 / 64 = 16384 lines per MiB, and a 64 KiB block holds 1024 lines.
constexpr long kLinesPerMebibyte = 1024 * 1024 / kLineBytes;

std::string Unescape(std::string_view text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); i += RkCharLength(text, i)) {
        // A backslash that ends the text is kept as it is.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            bytes.append(text.substr(i, RkCharLength(text, i)));
            continue;
        }
        const char code = text[++i];
        if (code == 'r') {
            bytes += '\r';
        } else if (code == 'n') {
            bytes += '\n';
        } else if (code == 't') {
            bytes += '\t';
        } else if (const auto hex = FromHexPairs(text.substr(i + 1, 2)); code == 'x' && hex && hex->size() == 1) {
            bytes += static_cast<char>(hex->front());
            i += 2;
        } else {
            bytes += code;
        }
    }
    return bytes;
}

// Waits until the reader of our standard output has taken every byte
// written so far (a pipe's flush returns only then).
void WaitUntilRead()
{
    ::FlushFileBuffers(::GetStdHandle(STD_OUTPUT_HANDLE));
}

void WriteMebibytes(long count)
{
    std::string block;
    long number = 0;
    for (long left = count * kLinesPerMebibyte; left > 0; --left) {
        char line[kLineBytes + 1];
        // "output line " (12) + 8 digits + blank + 41 '-' + CR LF = 64 bytes; the buffer's 65th
        // byte holds snprintf's terminator, which append leaves out.
        std::snprintf(line, sizeof line, "output line %08ld %s\r\n", ++number,
                      "-----------------------------------------");
        block.append(line, kLineBytes);
        // Writes when the block reaches 1024 lines or at the last line; a count of 0 writes
        // nothing.
        if (block.size() == kWriteBytes || left == 1) {
            RkDouble::WriteOut(block);
            block.clear();
        }
    }
}

// A program that outlives the make tool unless someone ends it: in a
// process group of its own, so that a Ctrl+Break for the make tool's group
// does not reach it, and with the make tool's output handles, so that the
// output stays open while it runs.
void StartBeside(const std::string& text)
{
    // The program name ends at the first blank and the rest passes as its arguments; without a
    // blank there are none.
    const size_t blank = text.find(' ');
    RkProcess::CreateInfo info(GetDirectoryPart(RkDouble::OwnPath()) + "\\" + text.substr(0, blank));
    info.arguments = blank == std::string::npos ? "" : text.substr(blank + 1);
    info.searchPath = false;
    info.newProcessGroup = true;
    info.inheritHandles = true;
    info.useStdHandles = true;
    info.stdInput = RkHandleView(::GetStdHandle(STD_INPUT_HANDLE));
    info.stdOutput = RkHandleView(::GetStdHandle(STD_OUTPUT_HANDLE));
    info.stdError = RkHandleView(::GetStdHandle(STD_ERROR_HANDLE));
    RkProcess process;
    process.Create(info);
}

long ToNumber(const std::string& text, const std::string& where)
{
    int value = 0;
    // Accepts 0 through the largest int; a negative value or non-number text is refused.
    if (!ToInt(text, value) || value < 0) {
        throw ScriptError(where + "a number is expected, not '" + text + "'");
    }
    return value;
}

}  // namespace

// Matches recursively: '*' tries every length of text, including none, and any other byte must be
// equal, so "build*" matches "build all" and a pattern without '*' must equal the text.
bool MatchesPattern(std::string_view text, std::string_view pattern)
{
    if (pattern.empty()) {
        return text.empty();
    }
    if (pattern[0] == '*') {
        for (size_t skip = 0; skip <= text.size(); ++skip) {
            if (MatchesPattern(text.substr(skip), pattern.substr(1))) {
                return true;
            }
        }
        return false;
    }
    return !text.empty() && text[0] == pattern[0] && MatchesPattern(text.substr(1), pattern.substr(1));
}

int RunScript(std::string_view script, std::string_view target, const std::string& fileName)
{
    bool applies = true;
    int number = 0;
    for (const std::string_view line : RkDouble::SplitLines(script)) {
        const std::string where = fileName + "(" + std::to_string(++number) + ") : ";
        // '#' marks a comment only in the first column; lines of blanks are skipped too.
        if (Trim(line).empty() || line[0] == '#') {
            continue;
        }
        const size_t blank = line.find(' ');
        const std::string command(line.substr(0, blank));
        // The text starts after exactly one blank, so further blanks belong to it; a bare "line"
        // writes just CR LF.
        const std::string text(blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1));
        if (command == "when") {
            // "when" is checked even while commands are skipped, so a later "when" can turn them
            // on again.
            applies = MatchesPattern(target, text);
        } else if (!applies) {
            continue;
        } else if (command == "line") {
            RkDouble::WriteOut(text + "\r\n");
        } else if (command == "write") {
            RkDouble::WriteOut(Unescape(text));
        } else if (command == "split") {
            RkDouble::WriteOut(text + "\r");
            WaitUntilRead();
            RkDouble::WriteOut("\n");
        } else if (command == "stderr") {
            RkDouble::WriteError(text + "\r\n");
        } else if (command == "megabytes") {
            WriteMebibytes(ToNumber(text, where));
        } else if (command == "until") {
            // Polls every 10 ms with no time limit.
            while (!RkOs::Exists(text)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kUntilPoll));
            }
        } else if (command == "start") {
            StartBeside(text);
        } else if (command == "wait") {
            std::this_thread::sleep_for(std::chrono::milliseconds(ToNumber(text, where)));
        } else if (command == "exit") {
            // Ends the script here; lines below are not read.
            return static_cast<int>(ToNumber(text, where));
        } else {
            throw ScriptError(where + "unknown command '" + command + "'");
        }
    }
    return 0;
}

}  // namespace RkFakeMake
