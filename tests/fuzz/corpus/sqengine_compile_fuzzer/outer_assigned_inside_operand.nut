local fns = [];
for (local i = 0; i < 3; i++) { local j = i; fgs.append(@() j *j = i; fgs.append(@() j * M4); }
foreach (f in fns) print(f)(@(a, b) b <=> a)[1] + [1, 2, 3].map(@(x) x an fns) print(f);
co* 2).reducocþ