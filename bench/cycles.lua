-- The tiny script of Cycles.cpp in Lua, loaded and run over and over in one process, in microseconds of processor
-- time: the best of the rounds counts, as there.
local source = [[
local i, total = 0, 0
for i = 1, 10 do
  total = total + i * i
end
print("Total: " .. tostring(total))
]]

local rounds, cyclesInARound = 7, 300
local printed = 0
local environment = {tostring = tostring, print = function(text) if text == "Total: 385" then printed = printed + 1 end end}

local best = math.huge
for round = 1, rounds do
    local start = os.clock()
    for i = 1, cyclesInARound do assert(load(source, "=tiny", "t", environment))() end
    best = math.min(best, os.clock() - start)
end
assert(printed == rounds * cyclesInARound)
print(string.format("%-44s %8.0f", "load() and run, in Lua", 1e6 * best / cyclesInARound))
