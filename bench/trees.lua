local Node = {}
Node.__index = Node

function Node.new(depth)
  if depth == 0 then return setmetatable({}, Node) end
  return setmetatable({smaller = Node.new(depth - 1), larger = Node.new(depth - 1)}, Node)
end

function Node:count()
  if not self.smaller then return 1 end
  return 1 + self.smaller:count() + self.larger:count()
end

local total = 0
for _ = 1, 40 do total = total + Node.new(12):count() end
print(total)
