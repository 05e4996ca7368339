// The text functions for bytes in the system code page, single-byte or double-byte. A text's tag is not consulted.
// Pieces keep the tag of the text that they were cut from; texts that are assembled byte by byte have none.
//
// Operations that rest on others call them virtually, so overriding one changes the rest.
#pragma once

#include "runtime/text/TextFunctions.h"

namespace qz::runtime {

class SystemTextFunctions : public TextFunctions {
public:
    // Characters, letter case, comparison and numbers: SystemTextFunctions.cpp
    int32_t Asc(Text text) override;
    CountedString Chr(int32_t code) override;
    CountedString Lowercase(Text text) override;
    CountedString Uppercase(Text text) override;
    CountedString Titlecase(Text text) override;
    int32_t Compare(Text a, Text b) override;
    int32_t StrComp(Text a, Text b, int32_t mode) override;
    CountedString Str(double value) override;
    double Val(Text text) override;
    CountedString CStr(double value) override;
    double CDbl(Text text) override;
    CountedString NotImplemented(Text) override;

    // Lengths, pieces and trimming: TextPieces.cpp
    int32_t Len(Text text) override;
    CountedString Left(Text text, int32_t count) override;
    CountedString Right(Text text, int32_t count) override;
    CountedString Mid(Text text, int32_t start, int32_t length) override;
    CountedString Mid(Text text, int32_t start) override;
    CountedString LTrim(Text text) override;
    CountedString RTrim(Text text) override;
    CountedString Trim(Text text) override;

    // Searching, fields and replacement: TextSearch.cpp
    int32_t InStr(int32_t start, Text text, Text pattern) override;
    int32_t InStr(Text text, Text pattern) override;
    int32_t CountFields(Text text, Text delimiter) override;
    CountedString NthField(Text text, Text delimiter, int32_t n) override;
    CountedString Replace(Text text, Text old, Text replacement) override;
    CountedString ReplaceAll(Text text, Text old, Text replacement) override;
};

}  // namespace qz::runtime
