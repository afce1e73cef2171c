#pragma once
// The moment the program was built, as the version information shows it.

#include <string>
#include <string_view>

namespace NemvoDeveloper {

// A compiler's build date ("Mar  8 2018": English month, day padded with a
// blank, year) as 2018/03/08. An unknown month is shown as "??".
std::string BuildDateText(std::string_view compilerDate);

// "Build at : " + the date as above + " " + the time ("14:32:04") as it is.
std::string BuildStampText(std::string_view compilerDate, std::string_view compilerTime);

}  // namespace NemvoDeveloper
