// One place in the code that reads a table slot or calls through a table
// meets many tables in turn, and tables whose nodes moved: each read finds
// the table's own slot, or none.
function read(t) { return t.k; }
function call(t) { return t.f(); }
function tryRead(t) { try { return read(t); } catch (e) { return "none"; } }

function answer(text) { return @() text; }
local tables = [];
for (local n = 0; n < 6; n++) {
  local t = {};
  for (local i = 0; i < n * 3; i++) t["x" + i] <- i;
  t.k <- "k" + n;
  t.f <- answer("f" + n);
  tables.append(t);
}
local text = "";
for (local round = 0; round < 2; round++)
  foreach (t in tables) text += " " + read(t) + call(t);
print("many:" + text + "\n");

// the key deleted, added again after others took its node, the table grown
// and shrunk around it
local t = {k = 1};
print("first: " + read(t) + "\n");
delete t.k;
print("deleted: " + tryRead(t) + "\n");
for (local i = 0; i < 40; i++) t["y" + i] <- i;
t.k <- 2;
print("grown: " + read(t) + "\n");
for (local i = 0; i < 40; i++) delete t["y" + i];
print("shrunk: " + read(t) + " " + t.len() + "\n");
t.k = 3;
print("set: " + read(t) + "\n");

// an own slot before the delegate's, the delegate's when there is none
local parent = {k = "parent", f = @() "parent f"};
local child = {}.setdelegate(parent);
print("delegate: " + read(child) + " " + call(child) + "\n");
child.k <- "child";
child.f <- @() "child f";
print("own: " + read(child) + " " + call(child) + "\n");
delete child.k;
print("again: " + read(child) + "\n");

// one place meets tables, strings, arrays and classes
class Counter { k = "field"; static total = 5; function f() { return "method"; } }
function size(o) { return o.len(); }
local text2 = "";
foreach (o in [{len = @() 9}, "four", [1, 2], {}, "", [], Counter]) {
  try { text2 += " " + size(o); } catch (e) { text2 += " error"; }
}
print("len:" + text2 + "\n");
print("class: " + read(Counter) + " " + Counter.total + " " + Counter.f() + "\n");
