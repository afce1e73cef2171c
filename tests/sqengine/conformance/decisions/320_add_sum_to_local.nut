// `local += x + y` adds the sum of x and y as two additions one after the
// other would: numbers of either kind, text, metamethods, errors.
class Named { function _tostring() { return "named"; } }
function show(v) { return typeof v + " " + v; }
local values = [1, -2147483647, 2147483647, 0.5, 1e30, "s", "", true, Named()];
foreach (a in [5, 2147483647, 0.25, "acc", ""]) {
  foreach (x in values) {
    local text = "";
    foreach (y in values) {
      local s = a;
      try { s += x + y; text += show(s) + "|"; } catch (e) { text += "error: " + e + "|"; }
    }
    print(text + "\n");
  }
}

// the left side read after the sum is made: a metamethod of the sum may change it
class Meter {
  n = 0;
  constructor(v) { n = v; }
  function _add(o) { return Meter(n + (typeof o == "integer" ? o : o.n)); }
  function _tostring() { return "Meter(" + n + ")"; }
}
local m = Meter(1);
m += Meter(2) + 3;
print(m + "\n");
local total = 10;
class Changer { function _add(o) { total = 1000; return 5; } }
total += Changer() + 1;
print(total + "\n");
local w = "w";
w += w + w;
w += 1 + 2;
w += 1.5 + "x";
w += "y" + 2.5;
print(w + "\n");
local n = 1;
n += n + n;
n += 0.5 + 1;
print(n + "\n");
local txt = "t";
for (local i = 0; i < 5; i++) txt += i + ",";
print(txt + "\n");
local q = Named();
q += 1 + "a";
print(q + "\n");
try { local r = true; r += 1 + "a"; print(r + "\n"); } catch (e) { print("error: " + e + "\n"); }
