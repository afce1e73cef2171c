// editor.exe: the editor that tests configure instead of a real one. It
// records how it was started and ends at once, showing no window.
//
// Each start appends one line to editor-log.txt beside the program (named
// after the program: a copy called "my editor.exe" writes
// "my editor-log.txt"):
//     "commandline=" <the whole command line> TAB "folder=" <working folder> CR LF
// The command line is the one the system passed, quotes and all, in CP932.

#include "rk_double_support.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    RkDouble::LogStart();
    return 0;
}
