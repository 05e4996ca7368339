#include "frontend/model/NameMangler.h"

#include <algorithm>
#include <optional>

#include "core/Assertion.h"
#include "core/TextEncodingUtil.h"

namespace qz {
namespace {

// The position just after a character found at `index`, or 0 when it was not found.
int32_t After(size_t index) { return index == std::string_view::npos ? 0 : index + 1; }

// The two parts of the name go into the join as they stand, rather than each copied first. A part that is empty
// keeps the way of the substrings, whose empty text has no encoding of its own.
CountedString InsertAt(const CountedString& name, int32_t position, const CountedString& text) {
    const std::string_view bytes = name.View();
    const size_t at = std::clamp<int64_t>(position, 0, bytes.size());
    if (at == 0 || at == bytes.size() || text.IsEmpty()) {
        return Concatenate(SubstringLeft(name, position), text, SubstringFrom(name, position));
    }
    return JoinNamePieces({{bytes.substr(0, at), name.Encoding()}, text, {bytes.substr(at), name.Encoding()}});
}

CountedString InsertBeforeLastComponent(const CountedString& name, const CountedString& text) {
    return InsertAt(name, After(name.View().rfind('.')), text);
}

// "%", the place of the return code, "%". The parameters' codes follow.
CountedString WithSignature(const CountedString& name) {
    return After(name.View().find('%')) ? name : Concatenate(name, "%%");
}

// The encoding in which Concatenate joins texts that are not empty, when none of them needs converting.
std::optional<TextEncoding> EncodingJoinedAsTheyStand(TextEncoding joined, TextEncoding next) {
    if (joined == next) return joined;
    if (joined == UnknownEncoding || next == UnknownEncoding) return UnknownEncoding;
    TextEncoding common = CombineTextEncodings(joined, next);
    if (common == UnknownEncoding) return std::nullopt;
    return common;
}

}  // namespace

// A compile builds names of routines, members and temporaries by the hundred thousand; those fit here.
constexpr int64_t kLongestNameInPlace = 256;

CountedString JoinNamePieces(std::initializer_list<NamePiece> pieces) {
    int64_t length = 0;
    std::optional<TextEncoding> encoding = pieces.begin()->encoding;
    for (const NamePiece& piece : pieces) {
        if (!encoding) break;
        // An empty text keeps an encoding of its own through a join, which is left to Concatenate to settle.
        if (piece.bytes.empty())
            encoding.reset();
        else
            encoding = EncodingJoinedAsTheyStand(*encoding, piece.encoding);
        length += piece.bytes.size();
    }
    if (!encoding || length > kLongestNameInPlace) {
        CountedString joined;
        for (const NamePiece& piece : pieces) {
            joined = Concatenate(joined, piece.text ? *piece.text : CountedString(piece.bytes, piece.encoding));
        }
        return joined;
    }

    char text[kLongestNameInPlace];
    char* end = text;
    for (const NamePiece& piece : pieces) end = std::copy_n(piece.bytes.data(), piece.bytes.size(), end);
    return CountedString({text, static_cast<size_t>(length)}, *encoding);
}

CountedString NameMangler::TypeCode(const DataType& type) {
    switch (type.Kind()) {
    case TypeKind::None: return {};  // the miner meets these in a header that the parser is going to refuse
    case TypeKind::Reference: return Concatenate("&", TypeCode(type.TargetType()));
    case TypeKind::Array: return Concatenate("A", TypeCode(type.TargetType()));
    case TypeKind::Boolean: return "b";
    case TypeKind::Integer: return "i";
    case TypeKind::Single: return "f";
    case TypeKind::Double: return "d";
    case TypeKind::String: return "s";
    case TypeKind::Color: return "c";
    case TypeKind::Object: return JoinNamePieces({"o<", type.ClassName().IsEmpty() ? "Object" : type.ClassName(), ">"});
    default: Verify(false, "NameMangler", 119); return {};
    }
}

CountedString NameMangler::AppendParameter(const CountedString& name, const DataType& type) {
    return Concatenate(WithSignature(name), TypeCode(type));
}

CountedString NameMangler::SetReturnType(const CountedString& name, const DataType& type) {
    CountedString withSignature = WithSignature(name);
    return InsertAt(withSignature, After(withSignature.View().find('%')), TypeCode(type));
}

CountedString JoinQualifiedName(const CountedString& qualifier, const CountedString& name) {
    return qualifier.IsEmpty() ? name : JoinNamePieces({qualifier, ".", name});
}

CountedString PrefixTilde(const CountedString& name) { return Concatenate("~", name); }

CountedString JoinWithColon(const CountedString& first, const CountedString& second) {
    return JoinNamePieces({first, ":", second});
}

CountedString InsertHashMark(const CountedString& name) { return InsertBeforeLastComponent(name, "#"); }
CountedString InsertEqualsMark(const CountedString& name) { return InsertBeforeLastComponent(name, "="); }
CountedString InsertDollarMark(const CountedString& name) { return InsertBeforeLastComponent(name, "$"); }

}  // namespace qz
