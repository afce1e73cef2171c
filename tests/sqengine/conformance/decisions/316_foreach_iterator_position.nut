// While a foreach walks a local variable or a parameter, debuggers see the
// position the walk resumes from; a walk of any other expression shows none.
function position() {
  local locals = getstackinfos(2).locals;
  return "@ITERATOR@" in locals ? locals["@ITERATOR@"] : "none";
}
function steps(c) {
  local seen = "";
  foreach (k, x in c) seen += " " + k + ":" + position();
  return seen + " after:" + position();
}
function letters() { yield "p"; yield "q"; yield "r"; }
foreach (kind, c in {array = [4, 5, 6], string = "abc", empty = [], generator = letters()})
  print(kind + steps(c) + "\n");

local table = {one = 1, two = 2, three = 3};
local walked = "";
foreach (k, v in table) walked += " " + k + ":" + position();
print("table" + walked + "\n");
walked = "";
foreach (v in table) walked += " " + v + ":" + position();
print("table, no key" + walked + "\n");

// other collection expressions
::rootarray <- [1, 2];
local holder = {inner = [1, 2]};
local shown = "";
foreach (v in [1, 2]) shown += " literal:" + position();
foreach (v in ::rootarray) shown += " root:" + position();
foreach (v in holder.inner) shown += " member:" + position();
foreach (v in letters()) shown += " call:" + position();
local outer = [1, 2];
(function() { foreach (v in outer) shown += " free:" + position(); })();
print(shown + "\n");
