local keys = {}
local total = 0

for n = 1, 20000 do
  local record = "item " .. n * 7919 % 10007 .. ";price " .. n % 997 .. ";in stock"
  total = total + tonumber(record:match(";([^;]*)"):sub(7)) + record:find("stock", 1, true)
  keys[#keys + 1] = record:gsub(" ", "-"):upper()
end
table.sort(keys)
print(total .. " " .. keys[12346])
