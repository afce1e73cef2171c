// A suspended generator holds its `this` weakly and its locals strongly.
function counter() {
  local n = 0;
  while (true) {
    n++;
    yield this.start + n;
  }
}
local t = {start = 10, gen = counter};
local g = t.gen();
print("first " + resume g + "\n");
print("second " + resume g + "\n");
// the generator alone does not keep the table alive
t = null;
try {
  print("third " + resume g + "\n");
} catch (e) {
  print("third: " + e + "\n");
}
print("status " + g.getstatus() + "\n");

// `this` seen as null on resumption
function whoami() {
  yield this == null ? "null" : "start " + this.start;
  yield this == null ? "null" : "start " + this.start;
}
local holder = {start = 5, gen = whoami};
local w = holder.gen();
print("while held: " + resume w + "\n");
holder = null;
print("after release: " + resume w + "\n");

// a local copy of `this` is a strong reference and keeps it alive
function keeper() {
  local self = this;
  yield self.start;
  yield this.start;
}
local owner = {start = 7, gen = keeper};
local k = owner.gen();
resume k;
print("resumed once\n");
owner = null;
print("kept by the local: " + resume k + "\n");

// an instance is held the same way
class Box {
  size = 3;
  function sizes() { yield size; yield size; }
}
local box = Box();
local s = box.sizes();
print("box " + resume s + "\n");
box = null;
try {
  print("box " + resume s + "\n");
} catch (e) {
  print("box: " + e + "\n");
}
