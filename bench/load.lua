-- Compiles a file with load() and does not run it: Lua's side of the compile table.
local file = assert(io.open(arg[1], "rb"))
assert(load(file:read("a"), "=" .. arg[1]))
