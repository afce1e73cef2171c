local b = blob(4);
b.writen(0x11223344, 'i'); b.writen(1.5, 'f'); b.seek(0);
print(b.readn('i') + " " + b.len() + " " + b.tell());
b.swap4(); b.resize(2);
foreach (i, v in b) print(i + ":" + v + " ");
print(castf2i(1.0) + " " + swap2(0x1234) + " " + typeof b);
