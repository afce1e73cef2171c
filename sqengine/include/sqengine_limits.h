/* Limits a host can put on the scripts it runs (not part of the reference
 * interface). */
#ifndef SQENGINE_LIMITS_H
#define SQENGINE_LIMITS_H
#include "squirrel.h"

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif
/* Every call and every backward jump uses up one unit; at zero the running
 * script fails with "instruction budget exhausted". Negative: no limit.
 * Shared by the VM and all its threads. */
SQUIRREL_API void sqe_setinstructionbudget(HSQUIRRELVM v, SQInteger budget);
/* Largest single string or array the scripts may create; larger requests
 * fail with "out of memory". */
SQUIRREL_API void sqe_setmaxallocation(HSQUIRRELVM v, size_t bytes);
#ifdef __cplusplus
}
#endif
#endif
