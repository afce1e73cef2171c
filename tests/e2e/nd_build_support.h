#pragma once
// What the end-to-end tests of builds share: the make tool double's script
// and the doubles' logs, the compile-result box and its result line.

#include "rk_driver.h"

#include <string>
#include <string_view>
#include <vector>

namespace NdE2e {

// Builds that wait for the test get this long to show their first line.
constexpr int kBuildTimeout = 30000;

// The script the make tool double follows on its next runs.
void WriteMakeScript(const RkDriver::Session& session, const std::string& script);

// The lines a double wrote into its log, without their line breaks.
std::vector<std::string> LogLines(const RkDriver::Session& session, const std::string& name);

// The visible output box: the one of the selected page.
RkDriver::Window OutputBox(const RkDriver::Window& main);

// The box's text without its result line, once the result line is there
// and the build commands are back; the result line must be "\r\n" + kind +
// " End. (" + seconds + " sec)".
std::string WaitForResult(const RkDriver::Window& main, const std::string& kind, int timeout = kBuildTimeout);

// The screen point in the middle of a line's first characters.
POINT LinePoint(const RkDriver::Window& box, int line);

// Activates the main window and presses the keys.
void PressOnMain(const RkDriver::Window& main, std::string_view keys);

}  // namespace NdE2e
