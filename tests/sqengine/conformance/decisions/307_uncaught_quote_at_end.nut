print("never runs\n");
local s = "