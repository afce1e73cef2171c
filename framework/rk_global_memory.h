#pragma once
// Movable global memory, the platform's currency for clipboard and
// drag-and-drop data: freed when it goes, unless release() hands it over.

#include <windows.h>

#include <memory>

struct RkGlobalFree {
    void operator()(HGLOBAL memory) const { ::GlobalFree(memory); }
};

using RkGlobalMemory = std::unique_ptr<void, RkGlobalFree>;
