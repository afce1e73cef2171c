try { null.x; } catch (e) print(e + "\n");
try { throw {code = 1}; } catch (e) print(e.code + "\n");
function f(a, b = 2, ...) { return a + b + vargv.len(); }
print(f(1) + f(1, 2, 3, 4));
try { f(); } catch (e) print(e);
local c = compilestring("return 1 +");
