// What the string library needs of the regular expressions beyond the
// C interface, which measures subjects up to their first NUL.
#pragma once
#include "sqstdstring.h"

namespace sqstd {

// Whether the pattern matches the whole of [begin, end), NUL bytes included.
bool RexMatchRange(SQRex* exp, const SQChar* begin, const SQChar* end);

}  // namespace sqstd
