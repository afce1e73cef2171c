#pragma once
// Every process that this program starts, and every process those start,
// so that an interrupted build can end them all: the make tool's children
// (compiler, linker) hold the output pipe open after the make tool itself
// has been stopped. The program puts itself into a job object, which the
// processes it starts join by themselves.

#include "rk_handle.h"

namespace NemvoDeveloper {

class ProcessFamily {
public:
    // Without a job (the system refuses one) only the make tool can be
    // stopped.
    ProcessFamily();
    ProcessFamily(const ProcessFamily&) = delete;
    ProcessFamily& operator=(const ProcessFamily&) = delete;

    // Ends every process of the family but this one, also those started
    // while it works.
    void EndDescendants();

private:
    RkHandle job_;
};

}  // namespace NemvoDeveloper
