#pragma once
// The one way for other threads to touch windows. The framework's maps and
// the window objects belong to the user-interface thread (the thread that
// called InitializeFramework); a worker thread that must show a box, append
// output, enable a command or ask the user something hands the whole action
// over to that thread and waits for it:
//
//   RkRunOnUiThread([&] { outputEdit.AppendText(chunk); });
//   RkRunOnUiThread([&] { answer = dialog.ShowDialog(&mainFrame); });
//
// The action runs on the user-interface thread while the worker is blocked,
// so it may use the worker's locals by reference. The user-interface thread
// must be pumping messages (its message loop, a modal dialog, a message box)
// and must not be waiting for the worker itself, or both wait forever.

#include <functional>

// Runs the action on the user-interface thread and returns when it has run.
// Called on that thread, it runs the action directly. An exception thrown
// by the action is thrown again on the calling thread. Throws
// RkInternalException when no thread has called InitializeFramework, and
// RkWindowsSystemCallException ("::SendMessage") when the hand-over window
// is gone (the user-interface thread has ended).
void RkRunOnUiThread(const std::function<void()>& action);

// Whether the calling thread is the user-interface thread.
bool RkIsUiThread();
