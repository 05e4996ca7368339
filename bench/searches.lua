local text = "abcdefghij"
for i = 1, 17 do
  text = text .. text
end
text = text .. "ghijk"

-- Ours ignores letter case, so each search here folds its text too.
local function count_fields(text, delimiter)
  local count, at = 1, 1
  while true do
    local found = text:find(delimiter, at, true)
    if not found then return count end
    count, at = count + 1, found + #delimiter
  end
end

local total = 0
for i = 1, 50 do
  total = total + text:lower():find(("GHIJK"):lower(), 1, true) + text:lower():find("ijk", 1, true)
    + count_fields(text:lower(), "efg")
end
print(total)
