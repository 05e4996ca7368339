// The built-in functions that a script may call, each by the name of the host's entry that implements it.
#pragma once

namespace qz {

// Pairs a routine of the host with the signature under which a script calls it, and a row's place
// in the table ties the two together. RegisterBuiltins resolves each entry into the same place of
// a BuiltinAddresses array, and RecallListedBuiltIn later joins that address to the declaration at
// that place. Row 2, for example, looks up StringDBCSAsc, puts the address in slot 2, and there it
// becomes the slot of the method parsed for Asc. The arrays kept by place take their size from the
// table, so a new row needs no count changed elsewhere.
struct Builtin {
    // Passed as it stands to ResolveHostEntry, so it must be the host's own spelling, which often
    // differs from the script's name: StringDBCSLen serves Len, while StringLen serves LenB. A
    // null result leaves out this one function, and the next engine asks for it again. An overload
    // needs a row for each form, as Mid has with StringDBCSMid3 for three arguments and
    // StringDBCSMid2 for two.
    const char* entry;
    // Parsed as script source, and the only description of the host routine that a compile gets.
    // Nothing compares it with the routine behind the address, so parameter order, types and
    // result must agree with that routine. The parse happens when an address first turns up at
    // this place, and again only if the address changes or no usable method came of it. Text that
    // does not parse, or that returns an object or an array, drops the function silently, and a
    // script sees it as undeclared.
    const char* declaration;
};

// The text functions whose names end in B count bytes, and their plain twins characters.
inline constexpr Builtin kBuiltins[] = {
    {"RuntimeAbs", "Function Abs(val As Double) As Double"},
    {"RuntimeACos", "Function ACos(val As Double) As Double"},
    {"StringDBCSAsc", "Function Asc(text As String) As Integer"},
    {"StringAsc", "Function AscB(text As String) As Integer"},
    {"RuntimeASin", "Function Asin(val As Double) As Double"},
    {"RuntimeATan", "Function Atan(val As Double) As Double"},
    {"RuntimeATan2", "Function Atan2(val1 As Double, val2 As Double) As Double"},
    {"RuntimeBin", "Function Bin(val As Integer) As String"},
    {"BitwiseAnd", "Function BitwiseAnd(val1 As Integer, val2 As Integer) As Integer"},
    {"BitwiseOr", "Function BitwiseOr(val1 As Integer, val2 As Integer) As Integer"},
    {"BitwiseXor", "Function BitwiseXor(val1 As Integer, val2 As Integer) As Integer"},
    {"runCDbl", "Function CDbl(text As String) As Double"},
    {"RuntimeCeil", "Function Ceil(val As Double) As Double"},
    {"StringDBCSChr", "Function Chr(val As Integer) As String"},
    {"StringChr", "Function ChrB(val As Integer) As String"},
    {"RuntimeCMY", "Function CMY(c As Double, m As Double, y As Double) As Color"},
    {"RuntimeCos", "Function Cos(val As Double) As Double"},
    {"StringCountFields", "Function CountFields(text As String, delim As String) As Integer"},
    {"runCStr", "Function CStr(val As Double) As String"},
    {"RuntimeExp", "Function Exp(val As Double) As Double"},
    {"RuntimeFloor", "Function Floor(val As Double) As Double"},
    {"StringFormat", "Function Format(spec As String, val As Double) As String"},
    {"RuntimeHex", "Function Hex(val As Integer) As String"},
    {"RuntimeHSV", "Function HSV(h As Double, s As Double, v As Double) As Color"},
    {"StringDBCSInStr", "Function InStr(start As Integer=0, haystack As String, needle As String) As Integer"},
    {"StringInStr", "Function InStrB(start As Integer=0, haystack As String, needle As String) As Integer"},
    {"StringDBCSLeft", "Function Left(text As String, len As Integer) As String"},
    {"StringLeft", "Function LeftB(text As String, len As Integer) AS String"},
    {"StringDBCSLen", "Function Len(text As String) As Integer"},
    {"StringLen", "Function LenB(text As String) As Integer"},
    {"RuntimeLog", "Function Log(val As Double) As Double"},
    {"StringLCase", "Function Lowercase(text As String) As String"},
    {"runLTrim", "Function LTrim(text As String) As String"},
    {"RuntimeMax", "Function Max(val1 As Double, val2 As Double) As Double"},
    {"RuntimeMicroseconds", "Function Microseconds() As Double"},
    {"StringDBCSMid3", "Function Mid(text As String, start As Integer, len As Integer) As String"},
    {"StringDBCSMid2", "Function Mid(text As String, start As Integer) As String"},
    {"StringMid3", "Function MidB(text As String, start As Integer, len As Integer) As String"},
    {"StringMid2", "Function MidB(text As String, start As Integer) As String"},
    {"RuntimeMin", "Function Min(val1 As Double, val2 As Double) As Double"},
    {"StringNthField", "Function NthField(text As String, delim As String, index As Integer) As String"},
    {"RuntimeOct", "Function Oct(val As Integer) As String"},
    {"RuntimePow", "Function Pow(val1 As Double, val2 As Double) As Double"},
    {"StringReplace", "Function Replace(src As String, old As String, newVal As String) As String"},
    {"StringReplaceAll", "Function ReplaceAll(src As String, old As String, newVal As String) As String"},
    {"StringReplaceB", "Function ReplaceB(src As String, old As String, newVal As String) As String"},
    {"StringReplaceAllB", "Function ReplaceAllB(src As String, old As String, newVal As String) As String"},
    {"RuntimeRGB", "Function RGB(r As Integer, g As Integer, b As Integer) As Color"},
    {"StringDBCSRight", "Function Right(text As String, len As Integer) As String"},
    {"StringRight", "Function RightB(text As String, len As Integer) As String"},
    {"rnd", "Function Rnd() As Double"},
    {"RuntimeRound", "Function Round(val As Double) As Double"},
    {"runRTrim", "Function RTrim(text As String) As String"},
    {"RuntimeSin", "Function Sin(val As Double) As Double"},
    {"RuntimeSqrt", "Function Sqrt(val As Double) As Double"},
    {"StringStr", "Function Str(val As Double) As String"},
    {"StringStrCompare", "Function StrComp(a As String, b As String, mode As Integer) As Integer"},
    {"RuntimeTan", "Function Tan(val As Double) As Double"},
    {"RuntimeTicks", "Function Ticks() As Integer"},
    {"StringTitleCase", "Function Titlecase(text As String) As String"},
    {"runTrim", "Function Trim(text As String) As String"},
    {"StringUCase", "Function Ucase(text As String) As String"},
    {"StringVal", "Function Val(text As String) As Double"},
};

}  // namespace qz
