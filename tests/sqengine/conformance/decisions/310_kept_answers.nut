// Answers of this engine that the contract keeps where the reference is at
// fault.

// a sort that fails leaves the array as it was
local a = [5, 3, 9, 1, 7, 2];
try {
  a.sort(function(x, y) { if (x == 1 || y == 1) throw "no ones"; return x <=> y; });
} catch (e) {
  print("sort failed: " + e + "\n");
}
print("after failed sort:"); foreach (v in a) print(" " + v); print("\n");
try { a.sort(@(x, y) "text"); } catch (e) print("sort failed: " + e + "\n");
print("after failed sort:"); foreach (v in a) print(" " + v); print("\n");

// % on operands that are not numbers raises like the other operators
foreach (pair in [[[], 2], [null, 1], [{}, 3], ["s", 2]]) {
  try {
    local r = pair[0] % pair[1];
    print("no error: " + r + "\n");
  } catch (e) {
    print(typeof pair[0] + " % " + typeof pair[1] + ": " + e + "\n");
  }
}
class Throwing { function _modulo(o) { throw "modulo refused"; } }
try { Throwing() % 2; } catch (e) print("_modulo: " + e + "\n");

// escape() of a single character writes the whole \xNN
foreach (c in ["\n", "\t", "\x7f", "\x01", "a", "\""]) print("escape -> " + escape(c) + " (" + escape(c).len() + ")\n");

// foreach over an empty blob runs zero times
local count = 0;
foreach (i, b in blob(0)) count++;
print("empty blob iterations " + count + "\n");

// \u reads at most 4 hex digits
local u = "\u0041BCDE";
print("\\u0041BCDE -> " + u + " (" + u.len() + ")\n");
print("\\u00e9 length " + "\u00e9".len() + ", \\u41 -> " + "\u41" + "\n");

// an integer meets a float as a 32-bit float
print("16777217 == 16777216.0 -> " + (16777217 == 16777216.0) + "\n");
print("16777217 + 0.0 == 16777216.0 -> " + (16777217 + 0.0 == 16777216.0) + "\n");
print("16777217 > 16777216.0 -> " + (16777217 > 16777216.0) + "\n");

// an empty submatch is reported where it matched
local caps = regexp("a(b?)").capture("xa");
print("a(b?) on \"xa\": " + caps[0].begin + "-" + caps[0].end + ", group " + caps[1].begin + "-" + caps[1].end + "\n");
// alternatives backtrack by the usual leftmost rules
caps = regexp("(.+)a|b").capture("ba");
print("(.+)a|b on \"ba\": " + caps[0].begin + "-" + caps[0].end + ", group " + caps[1].begin + "-" + caps[1].end + "\n");
