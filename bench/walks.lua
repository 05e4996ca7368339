local char, find, sub = string.char, string.find, string.sub

local seed = 0

local function random(limit)
  seed = (seed * 75 + 74) % 65537
  return seed % limit
end

local function word()
  local text = ""
  for _ = 1, 2 + random(7) do text = text .. char(97 + random(26)) end
  return text
end

local text = ""
for _ = 1, 100 do text = text .. word() .. " " end
for _ = 1, 8 do text = text .. text end

local words, letters, longest = 0, 0, 0
for _ = 1, 10 do
  local start = 1
  local found = find(text, " ", start, true)
  while found do
    local piece = sub(text, start, found - 1)
    words = words + 1
    letters = letters + #piece
    if #piece > longest then longest = #piece end
    start = found + 1
    found = find(text, " ", start, true)
  end
end
print(words .. " " .. letters .. " " .. longest)
