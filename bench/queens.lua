local size <const> = 10

local columns = {}

local function isSafe(row, column)
  for earlier = 1, row - 1 do
    local distance = columns[earlier] - column
    if distance == 0 or distance == row - earlier or distance == earlier - row then return false end
  end
  return true
end

local function solutions(row)
  if row > size then return 1 end
  local count = 0
  for column = 1, size do
    if isSafe(row, column) then
      columns[row] = column
      count = count + solutions(row + 1)
    end
  end
  return count
end

print(solutions(1))
