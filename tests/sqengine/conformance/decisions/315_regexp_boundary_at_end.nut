// \b and \B at the very end of the subject look only at the byte before it.
local cases = [
  [" \\b", "a "], [" \\B", "a "], ["s \\b", "two words "], ["s \\B", "two words "], ["\\s+\\b", "         "], ["a\\b", "a"], ["a\\B", "a"], ["\\b", ""], ["\\B", ""],
  ["\\s\\b", " "], ["\\s\\B", " "], ["a \\b", "a "], ["a \\B", "a "], [".\\b", "a\x00"],
];
foreach (c in cases) {
  local r = regexp(c[0]);
  local s = r.search(c[1]);
  print(c[0] + " on \"" + escape(c[1]) + "\": match " + r.match(c[1]) + ", search " + (s == null ? "null" : s.begin + "-" + s.end) + "\n");
}
// from a start at the end of a word: the boundary is where the search starts
foreach (start in [1, 2]) {
  local s = regexp("\\b").search("ab ", start);
  print("\\b from " + start + ": " + (s == null ? "null" : s.begin + "-" + s.end) + "\n");
}
