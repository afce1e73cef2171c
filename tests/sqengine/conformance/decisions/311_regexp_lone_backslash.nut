// A pattern that ends in a lone backslash is incomplete; an escaped
// backslash at the end is a literal backslash.
foreach (p in ["a\\", "\\", "(a\\", "[a\\", "[!-\\", "ab*\\", "abcdefgh\\", "(?:abcdef)+\\", "[abcdef][!-\\", "a\\\\", "[\\\\]", "\\\\+"]) {
  try {
    local r = regexp(p);
    print(p + " -> compiles, match \"a\\\\\": " + r.match("a\\") + ", \"\\\\\": " + r.match("\\") + "\n");
  } catch (e) {
    print(p + " -> " + e + "\n");
  }
}
