#include "engine/HostImports.h"

#include "core/CaseFolding.h"
#include "hostapi/HostEntries.h"

namespace qz {
namespace {

using host::HostString;

struct Builtin {
    const char* entry;
    const char* declaration;
};

// The text functions whose names end in B count bytes, and their plain twins characters.
constexpr Builtin kBuiltins[] = {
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

// The class reference is the second word of an object until this version of the host, and the third from then on.
constexpr double kVersionThatMovedTheClass = 5.0;

host::HostClass* ClassOf(host::HostObject* object) {
    auto* words = reinterpret_cast<host::HostClass**>(object);
    return host::ZOVAGetQZVersion() < kVersionThatMovedTheClass ? words[1] : words[2];
}

bool IsPrivate(const HostString* declaration) {
    constexpr std::string_view kPrefix = "Private ";
    return CompareIgnoringASCIICase(HostString::View(declaration).substr(0, kPrefix.size()), kPrefix) == 0;
}

void ImportMethod(host::HostClass* itsClass, int32_t index, QZScriptInterface& engine) {
    void* function = nullptr;
    HostString* declaration = nullptr;
    bool found = IsTrue(host::ZOVAGetClassMethod(itsClass, index, &function, &declaration));
    host::OwnedString owned(declaration);
    if (!found || !function || IsPrivate(declaration)) return;
    engine.AddFunction(function, ImportKind::ContextMethod, HostString::Text(declaration));
}

void ImportProperty(host::HostClass* itsClass, int32_t index, QZScriptInterface& engine) {
    void* getter = nullptr;
    void* setter = nullptr;
    int32_t param = 0;
    HostString* declaration = nullptr;
    bool found = IsTrue(host::ZOVAGetClassProperty(itsClass, index, &getter, &setter, &param, &declaration));
    host::OwnedString owned(declaration);
    if (found && !IsPrivate(declaration)) engine.AddProperty(getter, setter, param, HostString::Text(declaration));
}

}  // namespace

void RegisterBuiltins(QZScriptInterface& engine) {
    for (const Builtin& builtin : kBuiltins) {
        void* function = host::ResolveHostEntry(builtin.entry);
        if (function) engine.AddFunction(function, ImportKind::Function, builtin.declaration);
    }
}

void ImportMembers(host::HostObject* context, QZScriptInterface& engine) {
    host::HostClass* itsClass = ClassOf(context);
    int32_t methodCount = host::ZOVACountClassMethods(itsClass);
    for (int32_t index = 0; index < methodCount; ++index) ImportMethod(itsClass, index, engine);
    int32_t propertyCount = host::ZOVACountClassProperties(itsClass);
    for (int32_t index = 0; index < propertyCount; ++index) ImportProperty(itsClass, index, engine);
}

}  // namespace qz
