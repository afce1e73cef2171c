#pragma once
// Values that the INI layer must read back byte for byte: among them those
// that reading would change (blanks at an end, one pair of equal quotes
// around), which are written in one more pair of double quotes.

inline const char* const kValuesThatMustRoundTrip[] = {
    "\"@@file@@\"", "'@@file@@'", "\"hello world\"", "\"X\"", " lead", "trail ", " both ", "\t0\t0", "0\t0\t",
    "\"", "'", "\"\"", "''", "\"a'", "a\"b\"", "\" x \"", "  \"q\"  ", "x\"", "表示\\ソ ", "plain", "",
    "\v\fedges\f\v", "　wide　",
};
