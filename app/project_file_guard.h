#pragma once
// The guard around reading and writing a project file: a file that is
// missing, malformed or refused by the system becomes a message with the
// caption of its box and a false result; other errors pass on.

#include <functional>
#include <string>

namespace NemvoDeveloper {

using ErrorShower = std::function<void(const std::string& text, const std::string& caption)>;

bool GuardProjectFile(const std::function<void()>& action, const ErrorShower& show);

}  // namespace NemvoDeveloper
