/*
 * Reads a method's declaration into the types that a call needs. ParseDeclaration takes out the
 * parameter list and types each parameter by its words, then finds the name and result in what is
 * left. The helpers pass views of the text and not copies, so the text must outlive the pieces.
 * Property accessors have no declaration, and get their signatures built directly.
 */
#include "standin/host/Signature.h"

#include <algorithm>
#include <span>

#include "core/CaseFolding.h"

namespace qz::standin {
namespace {

using Words = std::span<const std::string_view>;

constexpr std::pair<std::string_view, ValueType> kTypeNames[] = {
    {"Boolean", ValueType::Boolean}, {"Integer", ValueType::Integer}, {"Color", ValueType::Integer},
    {"Single", ValueType::Single},   {"Double", ValueType::Double},   {"String", ValueType::String},
};

// Separators in a row count as one, so no piece is empty: "a,,b" split at commas gives "a" and
// "b". The last piece has no separator after it, and substr then stops at the end of the text.
std::vector<std::string_view> Split(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    for (size_t start = 0; (start = text.find_first_not_of(separators, start)) != text.npos;) {
        pieces.push_back(text.substr(start, text.find_first_of(separators, start) - start));
        start += pieces.back().size();
    }
    return pieces;
}

Words::iterator FindWord(Words words, std::string_view wanted) {
    return std::ranges::find_if(words, [&](std::string_view word) { return SameName(word, wanted); });
}

ValueType TypeAfterAs(Words words) {
    auto as = FindWord(words, "As");
    // The distance to the end is 0 without an "As" and 1 when nothing follows it, and both give
    // None. In "n As Integer" it is 2, and as[1] is "Integer".
    return words.end() - as > 1 ? TypeNamed(as[1]) : ValueType::None;
}

ValueType ParameterType(Words words) {
    // ByRef outweighs the type: "ByRef n As Integer" is an Address.
    return FindWord(words, "ByRef") != words.end() ? ValueType::Address : TypeAfterAs(words);
}

}  // namespace

ValueType TypeNamed(std::string_view name) {
    for (const auto& [typeName, type] : kTypeNames) {
        if (SameName(name, typeName)) return type;
    }
    // Any other name is taken for that of a class.
    return ValueType::Object;
}

Signature ParseDeclaration(std::string_view declaration) {
    Signature signature;
    std::string outline(declaration);
    size_t open = declaration.find('(');
    if (open != declaration.npos) {
        // This counts from the opening bracket up to the last closing one. In "Add(a As Integer)
        // As Integer" the brackets are at 3 and 16, so length is 13 and the list is the 12
        // characters from 4 on.
        size_t length = declaration.rfind(')') - open;
        for (std::string_view parameter : Split(declaration.substr(open + 1, length - 1), ",")) {
            // Splitting at "=" as well keeps a default value out of the type: "n As Integer=5"
            // still gives Integer.
            signature.parameters.push_back(ParameterType(Split(parameter, " =")));
        }
        // The space keeps the name apart from an "As" that follows the bracket directly.
        outline.replace(open, length + 1, " ");
    }

    std::vector<std::string_view> pieces = Split(outline, " ");
    Words words = pieces;
    // The name is the word before "As". Without one, FindWord gives the end, and the name is the
    // last word: "Sub Beep" gives "Beep". The test guards against stepping back from the first
    // word.
    if (auto as = FindWord(words, "As"); as != words.begin()) signature.name = as[-1];
    signature.result = TypeAfterAs(words);
    return signature;
}

Signature WithInstance(Signature signature) {
    // The instance goes first, ahead of the declared parameters.
    signature.parameters.insert(signature.parameters.begin(), ValueType::Object);
    return signature;
}

Signature GetterSignature(ValueType type) { return {"a getter", {ValueType::Object, ValueType::Integer}, type}; }

Signature SetterSignature(ValueType type) { return {"a setter", {ValueType::Object, ValueType::Integer, type}}; }

// This also matches the keywords, so "as" and "BYREF" are recognised.
bool SameName(std::string_view a, std::string_view b) { return CompareIgnoringASCIICase(a, b) == 0; }

}  // namespace qz::standin
