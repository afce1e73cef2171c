// One place in the code that reads a member or calls a method meets many
// classes in turn: each class answers with its own member, also after the
// class has changed or another class has taken the place of a dead one.
class Shape {
  tag = "shape";
  function name() { return "shape"; }
  function describe() { return name() + "/" + tag; }
}
class Square extends Shape { function name() { return "square"; } }
class Circle extends Shape { tag = "round"; }
class Dot extends Circle { function name() { return "dot:" + base.name(); } }
class Line extends Shape { extra = 1; tag = "long"; function name() { return "line"; } }
class Box extends Square { first = 0; tag = "boxed"; }
class Ring extends Circle { function name() { return "ring"; } }

local all = [Shape(), Square(), Circle(), Dot(), Line(), Box(), Ring()];
for (local round = 0; round < 3; round++) {
  local text = "";
  foreach (o in all) text += " " + o.name() + "=" + o.tag + "(" + o.describe() + ")";
  print(round + ":" + text + "\n");
}

// a method replaced, and one added, after the class has instances
local sq = all[1];
print("before: " + sq.name() + "\n");
Square.name <- function() { return "new square"; };
print("replaced: " + sq.name() + " " + all[5].name() + "\n");
function callSize(o) { try { return o.size(); } catch (e) { return "no size"; } }
print("missing: " + callSize(sq) + "\n");
Square.size <- function() { return 4; };
print("added: " + callSize(sq) + "\n");

// classes made and dropped one after another, fields in different places
function make(n) {
  local c = class {};
  for (local i = 0; i < n; i++) c["f" + i] <- i * 10;
  c.value <- n;
  c.get <- function() { return value; };
  return c;
}
local seen = "";
for (local n = 0; n < 12; n++) {
  local o = make(n % 5)();
  seen += " " + o.value + "/" + o.get();
  collectgarbage();
}
print("made:" + seen + "\n");

// base.name() read through a class meets each class of the chain
class A { function who() { return "A"; } }
class B extends A { function who() { return "B<" + base.who() + ">"; } }
class C extends B { function who() { return "C<" + base.who() + ">"; } }
foreach (o in [C(), B(), A(), C()]) print(o.who() + " ");
print("\n");
