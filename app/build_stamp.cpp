/*
 * Turns the compiler's fixed-width build date into year/month/day and puts a label before it,
 * leaving the time as it came; MonthNumber serves BuildDateText, which BuildStampText wraps.
 */
#include "build_stamp.h"

#include <array>

namespace NemvoDeveloper {

namespace {

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string MonthNumber(std::string_view abbreviation)
{
    for (size_t i = 0; i < kMonths.size(); ++i) {
        if (kMonths[i] == abbreviation) {
            const size_t month = i + 1;
            // Month index 2 ("Mar") gives month 3, written as '0' '3'; "Dec" gives '1' '2'.
            return {static_cast<char>('0' + month / 10), static_cast<char>('0' + month % 10)};
        }
    }
    return "??";
}

}  // namespace

std::string BuildDateText(std::string_view compilerDate)
{
    // "Mmm dd yyyy": the fields have fixed places.
    constexpr size_t kLength = 11;
    // Any other length comes back unchanged, so an unexpected date is still shown rather than cut
    // apart.
    if (compilerDate.size() != kLength) {
        return std::string(compilerDate);
    }
    std::string day(compilerDate.substr(4, 2));
    // Days below 10 are blank-padded: "Mar  8 2018" gives " 8", which becomes "08".
    if (day[0] == ' ') {
        day[0] = '0';
    }
    // The year is read at offset 7 and the month from offsets 0 to 2: "Mar  8 2018" becomes
    // 2018/03/08.
    return std::string(compilerDate.substr(7, 4)) + "/" + MonthNumber(compilerDate.substr(0, 3)) + "/" + day;
}

std::string BuildStampText(std::string_view compilerDate, std::string_view compilerTime)
{
    return "Build at : " + BuildDateText(compilerDate) + " " + std::string(compilerTime);
}

}  // namespace NemvoDeveloper
