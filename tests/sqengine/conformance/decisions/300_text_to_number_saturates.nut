// Text to number saturates like a 32-bit C long: above the range gives the
// largest integer, below gives the smallest; tofloat converts that integer.
foreach (text in ["2147483647", "2147483648", "99999999999", "-2147483648", "-2147483649", "-99999999999"])
  print(text + ".tointeger() -> " + text.tointeger() + "\n");
foreach (text in ["7fffffff", "80000000", "ffffffff", "-ffffffff", "123456789abcdef"])
  print(text + ".tointeger(16) -> " + text.tointeger(16) + "\n");
print("\"11111111111111111111111111111111\".tointeger(2) -> " + "11111111111111111111111111111111".tointeger(2) + "\n");
print("\"4294967296\".tofloat() == 2147483647.0 -> " + ("4294967296".tofloat() == 2147483647.0) + "\n");
print("\"-4294967296\".tofloat() == -2147483648.0 -> " + ("-4294967296".tofloat() == -2147483648.0) + "\n");
print("typeof \"4294967296\".tofloat() -> " + typeof "4294967296".tofloat() + "\n");
// inside the range nothing changes
print("\"-17\".tointeger() -> " + "-17".tointeger() + ", \"zz\".tointeger(36) -> " + "zz".tointeger(36) + "\n");
