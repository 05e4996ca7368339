# Writes a script of about so many lines, for timing the compiler: awk -v shape=routines|classes|body -v lines=N -f ...
# Each part has ten lines and names of its own, and uses the part before it. With -v language=lua it writes the same
# shape in Lua, line for line, for timing Lua's load() beside it.

function routine(n) {
    print "Function Step" n "(count As Integer, text As String) As Integer"
    print "  Dim i, total As Integer"
    print "  For i = 1 To count"
    print "    If i Mod 3 = 0 And text <> \"word " n "\" Then"
    print "      total = total + i * " n
    print "    End If"
    print "  Next"
    print "  If total > 100 Then text = Left(text, 2) + Str(total)"
    print "  Return total" (n > 1 ? " + Step" n - 1 "(count - 1, text)" : "")
    print "End Function"
}

# Families of ten, in which each class inherits from the one before.
function class(n) {
    print "Class Kind" n
    print (n % 10 == 1 ? "  Dim total As Double" : "  Inherits Kind" n - 1)
    print "  Dim name" n " As String, other" n " As Kind" (n > 1 ? n - 1 : n)
    print "  Sub Link" n "()"
    print "    other" n " = New Kind" (n > 1 ? n - 1 : n)
    print "  End Sub"
    print "  Function Weight(scale As Double) As Double"
    print "    Return total + scale * Len(name" n ") + other" n ".Weight(" n ")"
    print "  End Function"
    print "End Class"
}

function variables(n) {
    print "Dim count" n ", list" n "(3) As Integer, text" n " As String"
}

function stretchOfBody(n) {
    print "count" n " = " (n > 1 ? "count" n - 1 " + " : "") n
    print "While count" n " > 10"
    print "  count" n " = count" n " \\ 2"
    print "  If count" n " Mod 2 = 0 Then"
    print "    list" n "(1) = list" n "(2) + count" n
    print "  Else"
    print "    text" n " = \"word " n "\" + Str(count" n ")"
    print "  End If"
    print "Wend"
}

function luaRoutine(n) {
    print "function Step" n "(count, text)"
    print "  local i, total = 0, 0"
    print "  for i = 1, count do"
    print "    if i % 3 == 0 and text ~= \"word " n "\" then"
    print "      total = total + i * " n
    print "    end"
    print "  end"
    print "  if total > 100 then text = string.sub(text, 1, 2) .. tostring(total) end"
    print "  return total" (n > 1 ? " + Step" n - 1 "(count - 1, text)" : "")
    print "end"
}

function luaClass(n) {
    print "Kind" n " = setmetatable({}, {__index = " (n % 10 == 1 ? "{total = 0.0}" : "Kind" n - 1) "})"
    print "Kind" n ".__index = Kind" n
    print "Kind" n ".name" n ", Kind" n ".other" n " = \"\", nil"
    print "function Kind" n ":Link" n "()"
    print "  self.other" n " = setmetatable({}, Kind" (n > 1 ? n - 1 : n) ")"
    print "end"
    print "function Kind" n ":Weight(scale)"
    print "  return self.total + scale * #self.name" n " + self.other" n ":Weight(" n ")"
    print "end"
    print "-- Kind" n
}

function luaVariables(n) {
    print "count" n ", list" n ", text" n " = 0, {0, 0, 0, 0}, \"\""
}

function luaStretchOfBody(n) {
    print "count" n " = " (n > 1 ? "count" n - 1 " + " : "") n
    print "while count" n " > 10 do"
    print "  count" n " = count" n " // 2"
    print "  if count" n " % 2 == 0 then"
    print "    list" n "[2] = list" n "[3] + count" n
    print "  else"
    print "    text" n " = \"word " n "\" .. tostring(count" n ")"
    print "  end"
    print "end"
}

BEGIN {
    lua = language == "lua"
    for (n = 1; shape == "body" && n <= lines / 10; n++) {
        if (lua) luaVariables(n)
        else variables(n)
    }
    for (n = 1; n <= lines / 10; n++) {
        if (shape == "routines") lua ? luaRoutine(n) : routine(n)
        if (shape == "classes") lua ? luaClass(n) : class(n)
        if (shape == "body") lua ? luaStretchOfBody(n) : stretchOfBody(n)
    }
}
