// A counted repetition of something that can match empty counts an empty
// iteration at the end of the subject, also right after a non-empty one.
local cases = [
  ["(?:a?){2}", "a"], ["(a?){2}", "a"], ["(a?){2}", "aa"], ["(?:a?){3}", "aa"],
  ["(a?){2,3}", "a"], ["(?:a|b?){2}", "b"], ["x(a?){2}", "xa"], ["(?:a?){2}b", "ab"],
  ["(?:a){2}", "a"], ["(?:a?){2}", ""], [".${2}", "a"], ["x(a?){2}", "x"],
];
foreach (c in cases) {
  local r = regexp(c[0]);
  local m = r.capture(c[1]);
  local text = m == null ? "null" : m[0].begin + "-" + m[0].end;
  if (m != null && m.len() > 1) text += " group " + m[1].begin + "-" + m[1].end;
  print(c[0] + " on \"" + c[1] + "\" -> " + text + ", match " + r.match(c[1]) + "\n");
}
