#pragma once
// The order in which Tab and Shift+Tab visit a dialog's controls: the
// visible, enabled windows with WS_TABSTOP in reading order (the order of
// the child lists), a control parent's own children right after it. A
// control parent that is itself a tab stop (a tab control holding its
// pages) is visited before its children; the platform's own order skips it.

#include <windows.h>

// The tab stop after (or before) the given window within the root; the
// first (or last) one when the window is not within the root; null when
// the root has none.
HWND RkNextTabStop(HWND root, HWND from, bool backwards);
