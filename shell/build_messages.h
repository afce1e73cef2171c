#pragma once
// What a build's messages give the user beyond its output: F4 and Shift+F4
// walk the compile-result tab's compiler messages and open each in the
// editor, the tab's caption counts the errors and warnings of the last
// build, and build.log keeps that build's output beside its Makefile for
// later and for questions about it.

#include "command_site.h"

#include <string>

namespace NemvoDeveloper {

class OutputEdit;

class BuildMessages {
public:
    explicit BuildMessages(CommandSite& site) : site_(site) {}

    void Register();
    // The tab is about to be cleared for a build: the caption goes back to
    // plain, and the build's log goes into the current structure's output
    // folder.
    void BuildStarting();
    // The build's run has ended and its last output shows.
    void BuildEnded();

private:
    // Enabled while the tab holds a line that names a place.
    void UpdateWalkCommands();
    void Walk(bool forward);
    // A log that cannot be written adds a line to the tab, nothing more.
    void WriteLog();
    OutputEdit& Box();

    CommandSite& site_;
    std::string logPath_;
};

}  // namespace NemvoDeveloper
