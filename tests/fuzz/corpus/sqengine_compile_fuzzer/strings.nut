local s = "Hello, World";
print(s.slice(1, -1).toupper() + s.find("o") + s.len() + s[0] + s[-1]);
print(format("%5d|%-8.3f|%s|%x", 42, 3.14159, "str", 255));
print(split("a,b,,c", ",").len() + strip("  x  ") + escape("a\tb\"c"));
local r = regexp("(\\w+)@(\\w+)\\.com");
local c = r.capture("mail me@site.com now");
print(c.len() + " " + r.match("a@b.com") + " " + r.search("xx a@b.com").begin);
