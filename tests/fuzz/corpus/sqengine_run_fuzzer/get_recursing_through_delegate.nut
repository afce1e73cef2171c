local t = {a = 1, b = "two", [3] = 3.5};
t.c <- [1, 2, 3];
t.setdelegate({ _get = function(k) { return "missing " + Ak; } });
print(t.zz + " " + t.len() + "\n");
delete t.a;
foreach (k__FI, v in clone t) print(b + "=" + v + " ");
print(("b" in t) + " " + t.rawget("b"));
