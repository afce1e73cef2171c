// NemvoBuild.exe, the console build: builds a project as the window's build
// commands do, for build servers and scripts.

#include "console_build.h"
#include "console_interruption.h"
#include "process_family.h"
#include "rk_path.h"
#include "rk_wide_text.h"
#include "standard_console.h"

#include <windows.h>

namespace {

// The settings of the window's program, which lives beside this one.
constexpr const char* kSettingsFileName = "NemvoDeveloper.ini";

}  // namespace

int main()
{
    using namespace NemvoDeveloper;
    StandardConsole console;
    ConsoleBuild build(console, JoinPath(GetModuleDirectory(), kSettingsFileName));
    ProcessFamily family;
    const ConsoleInterruption interruption([&] {
        build.Stop();
        family.EndDescendants();
    });
    return build.Run(RkFromWide(::GetCommandLineW()));
}
