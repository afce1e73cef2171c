// A repetition of something that can match the empty text still matches: an
// iteration that matches empty ends the repetition and matching goes on.
local cases = [
  ["(y?)+", "ab"], ["(y?)*z", "z"], ["(a|b?)+c", "c"], ["(y?){3,}", "ab"],
  ["(?:y*)+x", "yyx"], ["a(b?)+c", "abbc"],
];
foreach (c in cases) {
  local m = regexp(c[0]).search(c[1]);
  print(c[0] + " on \"" + c[1] + "\" -> " + (m == null ? "null" : m.begin + "-" + m.end) + "\n");
}
print("match (a?)+ \"\" -> " + regexp("(a?)+").match("") + "\n");
// a repetition that cannot match empty still stops before what follows
print("a*a on \"aaa\" -> " + regexp("a*a").match("aaa") + "\n");
