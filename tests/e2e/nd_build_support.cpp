/*
 * Helpers for the build end-to-end tests: they write the make double's script into the session,
 * read a double's log as CRLF-split lines, find the selected page's edit box, wait for and check
 * its result line, map an edit line to a screen point, and send keys to the activated main window.
 */
#include "nd_build_support.h"

#include "nd_e2e_support.h"
#include "rk_test_support.h"

#include <gtest/gtest.h>

#include <cctype>

namespace NdE2e {

void WriteMakeScript(const RkDriver::Session& session, const std::string& script)
{
    RkTest::WriteBytes(session.PathOf("nmake-script.txt"), script);
}

std::vector<std::string> LogLines(const RkDriver::Session& session, const std::string& name)
{
    std::vector<std::string> lines;
    if (!session.FileExists(name)) {
        return lines;
    }
    const std::string log = session.ReadFile(name);
    // When no "\r\n" remains, find gives npos, so substr takes the rest and at jumps to the end;
    // "a\r\nb" gives "a","b", and "a\r\n" gives only "a".
    for (size_t at = 0; at < log.size();) {
        const size_t end = log.find("\r\n", at);
        lines.push_back(log.substr(at, end - at));
        at = end == std::string::npos ? log.size() : end + 2;
    }
    return lines;
}

RkDriver::Window OutputBox(const RkDriver::Window& main)
{
    return main.Wait({.id = kTabWindow}).Wait({.className = "Edit"});
}

std::string WaitForResult(const RkDriver::Window& main, const std::string& kind, int timeout)
{
    std::string text;
    RkDriver::WaitUntil(
        [&] {
            text = OutputBox(main).Text();
            return text.ends_with(" sec)");
        },
        "the result line", timeout);
    // Waiting for Make to be enabled again keeps callers from acting before the build has
    // finished.
    RkDriver::WaitUntil([&] { return MainToolBar(main).Button(kMake).Enabled(); }, "the build commands back");
    const size_t line = text.rfind("\r\n");
    EXPECT_NE(line, std::string::npos) << text;
    const std::string result = text.substr(line + 2);
    const std::string prefix = kind + " End. (";
    EXPECT_TRUE(result.starts_with(prefix)) << result;
    // Seconds with two decimals.
    const std::string seconds = result.substr(prefix.size(), result.size() - prefix.size() - 5);
    const size_t point = seconds.find('.');
    // At least one digit before the point and exactly two after it.
    EXPECT_TRUE(point != std::string::npos && point > 0 && seconds.size() == point + 3) << result;
    for (const char c : seconds) {
        EXPECT_TRUE(c == '.' || std::isdigit(static_cast<unsigned char>(c))) << result;
    }
    return line == std::string::npos ? text : text.substr(0, line);
}

POINT LinePoint(const RkDriver::Window& box, int line)
{
    // EM_POSFROMCHAR packs client x and y into the low and high words; the short casts keep
    // negative values, and +6,+4 moves inside the first characters.
    const LRESULT index = ::SendMessageW(box.Handle(), EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    const auto position = static_cast<DWORD>(::SendMessageW(box.Handle(), EM_POSFROMCHAR, static_cast<WPARAM>(index), 0));
    return box.ClientToScreen(static_cast<short>(LOWORD(position)) + 6, static_cast<short>(HIWORD(position)) + 4);
}

void PressOnMain(const RkDriver::Window& main, std::string_view keys)
{
    main.Activate();
    RkDriver::PressKeys(keys);
}

}  // namespace NdE2e
