print("never runs\n");
local c = '