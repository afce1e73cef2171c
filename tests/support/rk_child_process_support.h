#pragma once
// What the tests of processes, pipes and threads need: our own test child
// (tools/rk_test_child) and counts of what this process holds.

#include <cstddef>
#include <string>
#include <string_view>

namespace RkTest {

// The test child program, in the program's own path form.
std::string TestChildPath();

// Bytes as the child's out= and err= actions take them: every byte that is
// not a letter or digit as %HH, so that no shell or runtime quoting applies.
std::string ChildText(std::string_view bytes);

// Open handles (Windows) or file descriptors (POSIX) of this process.
size_t CountOpenHandles();
size_t CountThreads();

}  // namespace RkTest
