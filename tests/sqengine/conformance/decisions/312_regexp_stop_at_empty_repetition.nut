// A greedy repetition stops where the node after it matches, also when that
// node is a repetition with a minimum of one or more that matches empty;
// only a repetition that may run zero times is passed over.
local cases = [
  [".*(a*)+.", "a "], [".*\\B+", "aa"], ["x+(?:y?)+", "xx"], ["x+(?:y?)+", "xxa"],
  [".{2,3}\\B+", "aaaa"], ["a+(b?){2}", "aab"], ["a+(?:\\b)+", "aa b"],
  ["x+(?:y?)+$", "xx"], ["x+(?:y?)*$", "xx"], ["a*a", "xaaay"],
];
foreach (c in cases) {
  local m = regexp(c[0]).capture(c[1]);
  local text = m == null ? "null" : m[0].begin + "-" + m[0].end;
  if (m != null && m.len() > 1) text += " group " + m[1].begin + "-" + m[1].end;
  print(c[0] + " on \"" + c[1] + "\" -> " + text + "\n");
}
print("match x+(?:y?)+ \"xx\" -> " + regexp("x+(?:y?)+").match("xx") + "\n");
print("match x+(?:y?)* \"xx\" -> " + regexp("x+(?:y?)*").match("xx") + "\n");
