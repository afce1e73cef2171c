enum Color { Red, Green = 10, Blue }
const LIMIT = 5;
local out = "";
for (local i = 0; i < LIMIT; i++) {
  switch (i % 3) { case 0: out += "z"; break; case 1: out += "o"; default: out += "d"; }
  if (i == 3) continue;
  local k = 0;
  do { k++; } while (k < i);
  while (k > 0) { k -= 2; if (k == 1) break; }
}
print(out + Color.Blue + __LINE__);
