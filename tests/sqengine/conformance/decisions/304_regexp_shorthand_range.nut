// A class shorthand before '-' in a character class is an invalid range.
foreach (p in ["[\\d-z]", "[\\w-]", "[\\s-a]", "[a-\\d]", "[z-a]", "[\\d]", "[a-z\\d]", "[-a]"]) {
  try {
    regexp(p);
    print(p + " -> compiles\n");
  } catch (e) {
    print(p + " -> " + e + "\n");
  }
}
