local char, sub = string.char, string.sub

local seed = 0

local function random(limit)
  seed = (seed * 75 + 74) % 65537
  return seed % limit
end

local function sentence()
  local text = ""
  for _ = 1, 10 do
    for _ = 1, 3 + random(5) do text = text .. char(97 + random(4)) end
    text = text .. " "
  end
  return text
end

local function palindromes(text)
  local forwards, backwards, count = "", "", 0
  for i = 1, #text do
    local letter = sub(text, i, i)
    if letter == " " then
      if forwards == backwards then count = count + 1 end
      forwards, backwards = "", ""
    else
      forwards, backwards = forwards .. letter, letter .. backwards
    end
  end
  return count
end

local total = 0
for _ = 1, 3000 do total = total + palindromes(sentence()) end
print(total)
