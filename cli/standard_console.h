#pragma once
// The process's own standard handles as the console build's console.

#include "console_build.h"

namespace NemvoDeveloper {

class StandardConsole : public Console {
public:
    void WriteOutput(std::string_view bytes) override;
    void WriteError(std::string_view bytes) override;
    // Shows the prompt on the standard error only when a person types the
    // answer: a build server's log gets no question nobody answers.
    std::string AskLine(const std::string& prompt) override;
};

}  // namespace NemvoDeveloper
