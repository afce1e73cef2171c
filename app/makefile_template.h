/*
 * Declares the nmake template text that ComposeMakefile parses and fills.
 */
#pragma once

namespace NemvoDeveloper {

extern const char* const kMakefileTemplate;

}  // namespace NemvoDeveloper
