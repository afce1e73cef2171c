function gen(n) { for (local i = 0; i < n; i++) yield i * i; return -1; }
local g = gen(5);
foreach (v in g) print(v + " ");
local h = gen(2);
while (h.getstatus() != "dead") print(resume h);
local th = newthread(function(a) { local b = suspend(a + 1); return b * 2; });
print(th.call(1) + " " + th.wakeup(10) + " " + th.getstatus());
