local size <const> = 200
local mostSteps <const> = 100

local function isInside(cx, cy)
  local x, y = 0.0, 0.0
  for _ = 1, mostSteps do
    x, y = x * x - y * y + cx, 2.0 * x * y + cy
    if x * x + y * y > 4.0 then return false end
  end
  return true
end

local count = 0
for row = 0, size - 1 do
  for column = 0, size - 1 do
    if isInside(2 * column / size - 1.5, 2 * row / size - 1.0) then count = count + 1 end
  end
end
print(count)
