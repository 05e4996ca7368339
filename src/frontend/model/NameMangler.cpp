#include "frontend/model/NameMangler.h"

#include <algorithm>
#include <optional>
#include <utility>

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
    NameBuffer joined;
    bool hasSignature = After(name.View().find('%'));
    if (joined.Add(name) && (hasSignature || joined.Add("%%", ASCIIEncoding)) && joined.AddTypeCode(type)) {
        return joined.Take();
    }
    return Concatenate(WithSignature(name), TypeCode(type));
}

CountedString NameMangler::SetReturnType(const CountedString& name, const DataType& type) {
    return SignatureBuilder(name, type).Take();
}

bool NameBuffer::Add(std::string_view bytes, TextEncoding encoding) {
    if (bytes.empty()) return true;
    if (encoding != ASCIIEncoding && encoding != encoding_) {
        if (encoding_ != ASCIIEncoding || encoding == UnknownEncoding || IsUTF16Family(encoding)) return false;
    }
    if (bytes.size() > kCapacity - length_) return false;
    std::copy_n(bytes.data(), bytes.size(), text_ + length_);
    length_ += bytes.size();
    if (encoding != ASCIIEncoding) encoding_ = encoding;
    return true;
}

// The same codes as TypeCode, and a type that has none is refused, so that TypeCode is left to report it.
bool NameBuffer::AddTypeCode(const DataType& type) {
    const size_t lengthBefore = length_;
    const TextEncoding encodingBefore = encoding_;
    bool added = false;
    switch (type.Kind()) {
    case TypeKind::None: return true;
    case TypeKind::Reference: added = Add("&", ASCIIEncoding) && AddTypeCode(type.TargetType()); break;
    case TypeKind::Array: added = Add("A", ASCIIEncoding) && AddTypeCode(type.TargetType()); break;
    case TypeKind::Boolean: return Add("b", ASCIIEncoding);
    case TypeKind::Integer: return Add("i", ASCIIEncoding);
    case TypeKind::Single: return Add("f", ASCIIEncoding);
    case TypeKind::Double: return Add("d", ASCIIEncoding);
    case TypeKind::String: return Add("s", ASCIIEncoding);
    case TypeKind::Color: return Add("c", ASCIIEncoding);
    case TypeKind::Object: {
        CountedString className = type.ClassName();
        added = Add("o<", ASCIIEncoding) && (className.IsEmpty() ? Add("Object", ASCIIEncoding) : Add(className)) &&
                Add(">", ASCIIEncoding);
        break;
    }
    default: break;
    }
    if (!added) {
        length_ = lengthBefore;
        encoding_ = encodingBefore;
    }
    return added;
}

// "%", the place of the return code, "%" go at the end of a name without them; otherwise the code goes after the first
// "%" of the name.
SignatureBuilder::SignatureBuilder(const CountedString& name, const DataType& result) {
    const std::string_view bytes = name.View();
    const size_t at = After(bytes.find('%'));
    bool joined = at ? buffer_.Add(bytes.substr(0, at), name.Encoding()) && buffer_.AddTypeCode(result) &&
                           buffer_.Add(bytes.substr(at), name.Encoding())
                     : buffer_.Add(name) && buffer_.Add("%", ASCIIEncoding) && buffer_.AddTypeCode(result) &&
                           buffer_.Add("%", ASCIIEncoding);
    if (joined) return;
    inBuffer_ = false;
    CountedString withSignature = WithSignature(name);
    name_ = InsertAt(withSignature, After(withSignature.View().find('%')), NameMangler::TypeCode(result));
}

void SignatureBuilder::AppendParameter(const DataType& type) {
    if (inBuffer_ && buffer_.AddTypeCode(type)) return;
    if (std::exchange(inBuffer_, false)) name_ = buffer_.Take();
    name_ = NameMangler::AppendParameter(name_, type);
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
