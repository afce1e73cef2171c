// The executable's entry point.

#include "application.h"
#include "rk_wide_text.h"
#include "rk_window.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int)
{
    // The framework is initialized before the application runs with the converted command line.
    InitializeFramework();
    return NemvoDeveloper::RunApplication(RkFromWide(arguments));
}
