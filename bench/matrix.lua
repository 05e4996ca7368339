local size <const> = 160

local a, b, product = {}, {}, {}
for row = 1, size do
  a[row], b[row], product[row] = {}, {}, {}
  for column = 1, size do
    a[row][column] = (row - column) / size
    b[row][column] = 1 / (row + 2 * column)
  end
end

for row = 1, size do
  local left = a[row]
  for column = 1, size do
    local sum = 0.0
    for k = 1, size do sum = sum + left[k] * b[k][column] end
    product[row][column] = sum
  end
end

local trace = 0.0
for k = 1, size do trace = trace + product[k][k] end
print(string.format("%.6f", trace))
