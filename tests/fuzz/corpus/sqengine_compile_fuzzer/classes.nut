class Base { x = 1; constructor(v) { x = v; } function get() { return x; } function _add(o) { return Base(x + o.x); } }
class Derived extends Base { y = 2; function get() { return base.get() * y; } static s = 5; }
local d = Derived(3);
print((d + Base(4)).get() + " " + Derived.s + " " + (d instanceof Base) + "\n");
foreach (k, v in Derived) print(k + " ");
