// The body of a lambda is a tail call: when it calls a function, the
// lambda's frame is gone from the CALLSTACK and LOCALS of the report.
print("start\n");
function inner(v) {
  local doubled = v * 2;
  return doubled.nokey;
}
local wrap = @(x) inner(x + 1);
function outer() {
  local k = 5;
  return wrap(k) + 1;
}
outer();
print("not reached\n");
