local t = {a = 1, b = "two", [3] = 3.5};
t.c <- [1, 2, 3];
t.setdelegate({ _get = function(k) { return "missing " + k; } });
print(t.zz + " " + t.len() + "\n");
delete t.a;
foreach (k, v in clone t) print(k + "=" + v + " ");
print(("b" in t) + " " + t.rawget("b"));
