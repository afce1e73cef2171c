// format("%c", 0) writes the NUL byte into the result, and the length counts it.
local s = format("<%c>", 0);
print("length " + s.len() + "\n");
print("bytes " + s[0] + " " + s[1] + " " + s[2] + "\n");
local t = format("%c%c%c", 65, 0, 66);
print("length " + t.len() + ", bytes " + t[0] + " " + t[1] + " " + t[2] + "\n");
// a width pads the NUL like any other character
local w = format("%3c|", 0);
print("length " + w.len() + ", last bytes " + w[2] + " " + w[3] + "\n");
print("find after the NUL: " + t.find("B") + "\n");
