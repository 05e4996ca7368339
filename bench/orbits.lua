local sqrt = math.sqrt

local Body = {}
Body.__index = Body

function Body:attract(other, dt)
  local dx, dy = other.x - self.x, other.y - self.y
  local squared = dx * dx + dy * dy
  local pull = dt / (squared * sqrt(squared))
  self.vx = self.vx + dx * other.mass * pull
  self.vy = self.vy + dy * other.mass * pull
  other.vx = other.vx - dx * self.mass * pull
  other.vy = other.vy - dy * self.mass * pull
end

function Body:move(dt)
  self.x = self.x + self.vx * dt
  self.y = self.y + self.vy * dt
end

local bodies = {}

local function addBody(x, vy, mass)
  bodies[#bodies + 1] = setmetatable({x = x, y = 0.0, vx = 0.0, vy = vy, mass = mass}, Body)
end

local function advance(dt)
  for i = 1, #bodies do
    for j = i + 1, #bodies do bodies[i]:attract(bodies[j], dt) end
    bodies[i]:move(dt)
  end
end

addBody(0.0, 0.0, 1.0)
for n = 1, 5 do addBody(n + 0.0, 1 / sqrt(n), 0.00001) end
for _ = 1, 12000 do advance(0.01) end
print(string.format("%.6f %.6f", bodies[6].x, bodies[6].y))
