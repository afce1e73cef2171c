// `obj[key] op= value` and `obj[key]++` on a table's own slot or an
// instance's field change the slot in place; other cases go through
// delegates, metamethods and errors as before.
local t = {a = 1, b = 2147483647, f = 0.5, s = "x", n = null};
t.a += 5; t.a -= 2; t.a *= 3;
t.b += 1;
t.f += 1;
t.s += 7;
print(t.a + " " + t.b + " " + t.f + " " + t.s + "\n");
local k = 7;
t[k] <- 10;
t[k] += k; t[k]++; ++t[k]; t[k]--;
local post = t[k]++;
local pre = --t[k];
print(t[k] + " " + post + " " + pre + "\n");
t[1.5] <- 1; t[1.5] += 2;
print(t[1.5] + "\n");
t.a /= 2; t.a %= 5;
print(t.a + "\n");
try { t.a /= 0; } catch (e) { print("error: " + e + "\n"); }
try { t.n += 1; } catch (e) { print("error: " + e + "\n"); }
try { t.missing += 1; } catch (e) { print("error: " + e + "\n"); }
try { t.missing++; } catch (e) { print("error: " + e + "\n"); }

// a key only the delegate has: read there, written to the table's own slot?
local parent = {d = 100};
local child = {}.setdelegate(parent);
try { child.d += 1; print("child " + child.d + " parent " + parent.d + "\n"); } catch (e) { print("error: " + e + "\n"); }
try { child.d++; print("child " + child.d + " parent " + parent.d + "\n"); } catch (e) { print("error: " + e + "\n"); }

// instance fields, methods and metamethods
class Counter {
  count = 0;
  big = -2147483648;
  function bump() { count += 2; count++; return count; }
}
local c = Counter();
c.count += 40;
c.count *= 2;
c.big -= 1;
c.big--;
print(c.count + " " + c.bump() + " " + c.big + " " + Counter().count + "\n");
try { c.bump += 1; } catch (e) { print("error: " + e + "\n"); }
class Dynamic {
  store = null;
  constructor() { store = {v = 1}; }
  function _get(k) { return store[k]; }
  function _set(k, v) { store[k] = v * 10; }
}
local d = Dynamic();
d.v += 2;
d.v++;
print(d.store.v + "\n");
local held = {w = 5};
local r = {};
r.w <- held.weakref();
try { r.w += 1; print(typeof r.w + "\n"); } catch (e) { print("error: " + e + "\n"); }
local arr = [1, 2, 3];
arr[1] += 5; arr[2]++;
print(arr[1] + " " + arr[2] + "\n");
