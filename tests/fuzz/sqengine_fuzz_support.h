// Shared by the engine's fuzz targets: a cap on live heap memory, so a
// script that allocates without end meets "out of memory" instead of
// exhausting the machine.
#pragma once
#include <cstddef>

namespace sqfuzz {
// Turns the cap on (bytes) or off (0) for the allocations that follow.
void LimitMemory(size_t bytes);
}  // namespace sqfuzz
