#pragma once
// What the user and the error log learn of a failure that no step of its own
// expected. Reporting never fails in turn: a log that cannot be written is
// skipped, since the box matters more than the log.

#include <exception>
#include <string>

namespace NemvoDeveloper {

struct FailureBox {
    std::string caption;
    std::string text;
};

// Writes the time and the failure's debug text to the error log of the
// settings file, when it can be written.
void LogFailure(const std::exception& failure) noexcept;

// The box of a failure that ends the program.
FailureBox FailureEndingTheProgram(const std::exception& failure);
// The box of a failure that ends one command; the program goes on.
FailureBox FailureEndingACommand(const std::exception& failure);

}  // namespace NemvoDeveloper
