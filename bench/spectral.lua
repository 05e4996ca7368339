local size <const> = 250

local function entry(i, j)
  return 1.0 / ((i + j) * (i + j + 1) * 0.5 + i + 1.0)
end

local function multiplyAv(v, av)
  for i = 0, size - 1 do
    local sum = 0.0
    for j = 0, size - 1 do
      sum = sum + entry(i, j) * v[j]
    end
    av[i] = sum
  end
end

local function multiplyAtv(v, atv)
  for i = 0, size - 1 do
    local sum = 0.0
    for j = 0, size - 1 do
      sum = sum + entry(j, i) * v[j]
    end
    atv[i] = sum
  end
end

local function multiplyAtAv(v, result, between)
  multiplyAv(v, between)
  multiplyAtv(between, result)
end

local u, v, between = {}, {}, {}
for i = 0, size - 1 do
  u[i], v[i], between[i] = 1.0, 0.0, 0.0
end
for _ = 1, 10 do
  multiplyAtAv(u, v, between)
  multiplyAtAv(v, u, between)
end
local vBv, vv = 0.0, 0.0
for i = 0, size - 1 do
  vBv = vBv + u[i] * v[i]
  vv = vv + v[i] * v[i]
end
print(string.format("%.9f", math.sqrt(vBv / vv)))
