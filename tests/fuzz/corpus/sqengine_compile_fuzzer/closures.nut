local fns = [];
for (local i = 0; i < 3; i++) { local j = i; fns.append(@() j * 10); }
foreach (f in fns) print(f());
local counter = function() { local n = 0; return function() { return ++n; }; }();
counter(); print(counter());
local bound = (function() { return this.v; }).bindenv({v = 7});
print(bound() + [3, 1, 2].sort(@(a, b) b <=> a)[0] + [1, 2, 3].map(@(x) x * 2).reduce(@(a, b) a + b));
