// A script that makes reference cycles of every kind a million times: the
// cycle collector must free them, so the number of live objects stays
// bounded however long the loop runs.
#include "squirrel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

SQInteger g_created = 0;
SQInteger g_released = 0;

SQInteger CountRelease(SQUserPointer, SQInteger) {
    g_released++;
    return 0;
}

// Tracked(): an instance whose death is counted.
SQInteger TrackedConstructor(HSQUIRRELVM v) {
    g_created++;
    sq_setreleasehook(v, 1, CountRelease);
    return 0;
}

SQInteger Live(HSQUIRRELVM v) {
    sq_pushinteger(v, g_created - g_released);
    return 1;
}

const char kScript[] = R"(
local maxlive = 0;
for (local i = 0; i < 1000000; i++) {
  local a = {}, b = {};
  a.peer <- b;                       // two tables pointing at each other
  b.peer <- a;
  local f = null;
  f = function() { return f; };      // a closure capturing itself
  a.fn <- f;
  local t = Tracked();
  t.self = t;                        // an instance holding itself
  t.owner = a;
  b.items <- [t, b];                 // an array inside the cycle
  if (i % 10000 == 9999) {
    collectgarbage();
    local n = live();
    if (n > maxlive) maxlive = n;
  }
}
collectgarbage();
return maxlive;
)";

TEST(SqCycles, MillionIterationsOfCyclesStayBounded) {
    HSQUIRRELVM v = sq_open(1024);
    sq_pushroottable(v);
    sq_pushstring(v, "Tracked", -1);
    ASSERT_EQ(SQ_OK, sq_newclass(v, SQFalse));
    for (const char* field : {"self", "owner"}) {
        sq_pushstring(v, field, -1);
        sq_pushnull(v);
        sq_newslot(v, -3, SQFalse);
    }
    sq_pushstring(v, "constructor", -1);
    sq_newclosure(v, TrackedConstructor, 0);
    sq_newslot(v, -3, SQFalse);
    sq_newslot(v, -3, SQFalse);
    sq_pushstring(v, "live", -1);
    sq_newclosure(v, Live, 0);
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 1);

    ASSERT_EQ(SQ_OK, sq_compilebuffer(v, kScript, (SQInteger)strlen(kScript), "cycles", SQFalse));
    sq_pushroottable(v);
    ASSERT_EQ(SQ_OK, sq_call(v, 1, SQTrue, SQFalse));
    SQInteger maxlive = -1;
    sq_getinteger(v, -1, &maxlive);
    EXPECT_EQ(1000000, g_created);
    // right after a collection only the last iteration's objects, still in
    // the loop's registers, are alive
    EXPECT_GE(maxlive, 0);
    EXPECT_LE(maxlive, 1);
    sq_collectgarbage(v);  // the last iteration's cycle, now unreachable
    EXPECT_EQ(g_created, g_released);
    EXPECT_EQ(0, sq_collectgarbage(v));
    sq_close(v);
}

}  // namespace
