// match, search and capture all see the whole subject, NUL bytes included.
local cases = [
  ["a.b", "a\x00b"], ["a", "a\x00"], ["a\\c", "a\x00"], ["a.*", "a\x00bc"],
  ["[^x]+", "\x00\x00"], ["b$", "a\x00b"], ["a$", "a\x00b"], ["\\x\\c\\x", "f\x00e"],
];
foreach (c in cases) {
  local r = regexp(c[0]);
  local s = r.search(c[1]);
  local caps = r.capture(c[1]);
  print(c[0] + " on \"" + escape(c[1]) + "\": match " + r.match(c[1]) +
        ", search " + (s == null ? "null" : s.begin + "-" + s.end) +
        ", capture " + (caps == null ? "null" : caps[0].begin + "-" + caps[0].end) + "\n");
}
