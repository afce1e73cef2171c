// Run by the embedding host: the standard libraries are there, print goes
// through the host's print function, and the host calls describe() after
// the file ran.
print("script runs with " + _version_ + "\n");
print(format("%05.1f|%x|%s\n", PI, 255, "format"));
local b = blob(4);
b.writen(0x01020304, 'i');
print("blob of " + b.len() + " bytes, regexp " + regexp("[0-9]+").match("2026") + "\n");
print("host_parse: " + host_parse("  42 apples") + " " + host_parse("-7") + " " + host_parse("3.5") + " " +
      (host_parse("none") == null) + "\n");
error("to the error stream\n");
function describe(count, ratio, name, flag) {
  print("describe(" + count + ", " + ratio + ", " + name + ", " + flag + ") this is " +
        (this == getroottable() ? "the root table" : "something else") + "\n");
  return format("%s:%d:%.2f", name, count, ratio * 2);
}
