// s.find(sub, start) answers null when start is at or past the end of s,
// also when sub is empty.
local cases = [
  ["abc", "", 3], ["abc", "", 4], ["abc", "c", 3], ["", "", 0], ["abc", "", 2],
  ["abc", "", 0], ["abc", "c", 2], ["abc", "", -1],
];
foreach (c in cases) {
  local r = c[0].find(c[1], c[2]);
  print("\"" + c[0] + "\".find(\"" + c[1] + "\", " + c[2] + ") -> " + (r == null ? "null" : r) + "\n");
}
local r = "".find("");
print("\"\".find(\"\") -> " + (r == null ? "null" : r) + "\n");
