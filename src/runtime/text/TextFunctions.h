// The operations through which the run-time treats script text. They follow the language's string built-ins: positions
// and counts are in characters, numbered from 1, and all searching ignores letter case.
//
// None of them fails. An argument that makes no sense, or a lack of memory, gives the empty text or zero, which is also
// what the interface itself answers until an implementation overrides it.
#pragma once

#include <cstdint>

#include "core/string.h"

namespace qz::runtime {

class TextFunctions {
public:
    using Text = const CountedString&;

    virtual ~TextFunctions() = default;

    virtual int32_t Asc(Text) { return 0; }
    virtual CountedString Bin(int32_t) { return {}; }
    virtual double CDbl(Text) { return 0; }
    virtual CountedString Chr(int32_t /*code*/) { return {}; }
    virtual int32_t Compare(Text, Text) { return 0; }
    virtual int32_t CountFields(Text, Text /*delimiter*/) { return 0; }
    virtual CountedString CStr(double) { return {}; }
    virtual CountedString Hex(int32_t) { return {}; }
    virtual int32_t InStr(int32_t /*start*/, Text, Text /*pattern*/) { return 0; }
    virtual int32_t InStr(Text, Text /*pattern*/) { return 0; }
    virtual CountedString Left(Text, int32_t /*count*/) { return {}; }
    virtual int32_t Len(Text) { return 0; }
    virtual CountedString Lowercase(Text) { return {}; }
    virtual CountedString LTrim(Text) { return {}; }
    virtual CountedString Mid(Text, int32_t /*start*/, int32_t /*length*/) { return {}; }
    virtual CountedString Mid(Text, int32_t /*start*/) { return {}; }
    virtual CountedString NthField(Text, Text /*delimiter*/, int32_t /*n*/) { return {}; }
    virtual CountedString Oct(int32_t) { return {}; }
    virtual CountedString Replace(Text, Text /*old*/, Text /*replacement*/) { return {}; }
    virtual CountedString ReplaceAll(Text, Text /*old*/, Text /*replacement*/) { return {}; }
    virtual CountedString Right(Text, int32_t /*count*/) { return {}; }
    virtual CountedString RTrim(Text) { return {}; }
    virtual CountedString Str(double) { return {}; }
    virtual int32_t StrComp(Text, Text, int32_t /*mode*/) { return 0; }
    virtual CountedString NotImplemented(Text) { return {}; }
    virtual CountedString Titlecase(Text) { return {}; }
    virtual CountedString Trim(Text) { return {}; }
    virtual CountedString Uppercase(Text) { return {}; }
    virtual double Val(Text) { return 0; }
};

// The process's one SystemTextFunctions, which reads all text as bytes in the system code page.
TextFunctions* GetSystemTextFunctions();

}  // namespace qz::runtime
