// The report lists a foreach's hidden position among the locals, declared
// after the loop's key and value, while the loop walks a local or a
// parameter; a loop over any other expression lists none.
function walk(c, stop) {
  local seen = 0;
  foreach (k, x in c) {
    local y = x;
    if (++seen == stop) return y.nokey;
  }
}
local s = "text";
foreach (pos, ch in s) {
  foreach (item in [7, 8]) {
    if (pos == 1 && item == 8) walk({one = 1, two = 2, three = 3}, 2);
  }
}
