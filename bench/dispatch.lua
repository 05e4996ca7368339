local function class()
  local methods = {}
  methods.__index = methods
  return methods
end

local Term, Number, Sum, Product = class(), class(), class(), class()

function Term:at(x) return x end
function Number:at(_) return self.value end
function Sum:at(x) return self.first:at(x) + self.second:at(x) end
function Product:at(x) return self.first:at(x) * self.second:at(x) % 10007 end

local function horner(degree)
  if degree == 0 then return setmetatable({value = 1}, Number) end
  local times = setmetatable({first = horner(degree - 1), second = setmetatable({}, Term)}, Product)
  return setmetatable({first = times, second = setmetatable({value = degree}, Number)}, Sum)
end

local polynomial = horner(10)
local total = 0
for x = 1, 50000 do total = total + polynomial:at(x) end
print(total)
