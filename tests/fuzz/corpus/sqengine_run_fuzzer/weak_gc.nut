local t = {}; t.self <- t;
local w = t.weakref();
t = null;
print(collectgarbage() + " " + typeof w.ref());
local a = []; a.append(a);
a = null;
print(typeof resurrectunreachable());
class C { function _tostring() { return "C!"; } function _cmp(o) { return 0; } }
print(C() + " " + (C() <= C()));
