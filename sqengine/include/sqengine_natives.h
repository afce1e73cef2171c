/* Native functions the VM may run without a call frame (not part of the
 * reference interface). */
#ifndef SQENGINE_NATIVES_H
#define SQENGINE_NATIVES_H
#include "squirrel.h"

#ifdef __cplusplus
extern "C" {
#endif
typedef double (*SQFLOATFUNCTION)(double);
/* Tells that the native closure at idx does nothing but push f of its one
 * number argument as a float (and fail on anything else). A script call of
 * it with one number then runs f directly, without a call frame; every other
 * call goes through the closure's own function as before. */
SQUIRREL_API SQRESULT sqe_setfloatfunction(HSQUIRRELVM v, SQInteger idx, SQFLOATFUNCTION f);
#ifdef __cplusplus
}
#endif
#endif
