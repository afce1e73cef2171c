/* The system library. */
#ifndef SQSTD_SYSTEMLIB_H
#define SQSTD_SYSTEMLIB_H
#include "squirrel.h"
#ifdef __cplusplus
extern "C" {
#endif
/* Adds the system library; unlike the io and math libraries it returns SQInteger rather than
   SQRESULT. */
SQUIRREL_API SQInteger sqstd_register_systemlib(HSQUIRRELVM v);
#ifdef __cplusplus
}
#endif
#endif
