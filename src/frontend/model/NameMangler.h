// The names under which routines are filed and linked. The miner and the parser each build them, and must agree.
//
//   Sub P()                                           P
//   Function F(a As Integer, b As String) As Double   F%d%is
//   Sub Add(ByRef n As Integer, s() As String)        Add%%&iAs
//   Function Area() As Double, in class Shape         Shape.Area%d%o<Shape>
//   Sub Action() Handles Event, in class Shape        Shape.#Action%%o<Shape>
#pragma once

#include "frontend/model/datatypes.h"

namespace qz {

class NameMangler {
public:
    // Leaves out the number of dimensions. No type gives the empty code.
    static CountedString TypeCode(const DataType& type);

    // These two may be applied in either order.
    static CountedString AppendParameter(const CountedString& name, const DataType& type);
    static CountedString SetReturnType(const CountedString& name, const DataType& type);
};

// Gathers the bytes of a name in place, for as long as every piece joins the others as it stands: each is ASCII or in
// the one encoding of the rest, and none is UTF-16 or untagged. A piece that would break this, or overflow, is refused
// and leaves the buffer as it was. Empty pieces add nothing, as they add nothing to a join of texts that are not.
class NameBuffer {
public:
    bool Add(std::string_view bytes, TextEncoding encoding);
    bool Add(const CountedString& text) { return Add(text.View(), text.Encoding()); }
    bool AddTypeCode(const DataType& type);

    bool IsEmpty() const { return length_ == 0; }
    CountedString Take() const { return CountedString({text_, length_}, encoding_); }

private:
    static constexpr size_t kCapacity = 256;
    char text_[kCapacity];
    size_t length_ = 0;
    TextEncoding encoding_ = ASCIIEncoding;
};

// SetReturnType of the result and then AppendParameter of each parameter in turn, in one copy where the pieces need
// no conversion to meet, as nearly all do: a class's tables give each of their routines such a name.
class SignatureBuilder {
public:
    SignatureBuilder(const CountedString& name, const DataType& result);
    void AppendParameter(const DataType& type);
    CountedString Take() const { return inBuffer_ ? buffer_.Take() : name_; }

private:
    NameBuffer buffer_;
    bool inBuffer_ = true;
    CountedString name_;  // once the name has left the buffer
};

// One piece of a name: a text, or a mark of ASCII.
struct NamePiece {
    NamePiece(const CountedString& text) : bytes(text.View()), encoding(text.Encoding()), text(&text) {}
    NamePiece(std::string_view mark) : bytes(mark), encoding(ASCIIEncoding) {}
    NamePiece(const char* mark) : NamePiece(std::string_view(mark)) {}
    // A part of a name, not empty, in the name's own encoding.
    NamePiece(std::string_view part, TextEncoding encoding) : bytes(part), encoding(encoding) {}

    std::string_view bytes;
    TextEncoding encoding;
    const CountedString* text = nullptr;
};

// The same as Concatenate of the pieces, in one copy where they need no conversion to meet, as nearly all names do.
CountedString JoinNamePieces(std::initializer_list<NamePiece> pieces);

// "qualifier.name", or just the name when there is no qualifier.
CountedString JoinQualifiedName(const CountedString& qualifier, const CountedString& name);

// A class's destructor, and a class paired with an interface.
CountedString PrefixTilde(const CountedString& name);
CountedString JoinWithColon(const CountedString& first, const CountedString& second);

// Each mark goes after the last ".": "#" for an event handler, "=" for Assigns and "$" for Extends.
CountedString InsertHashMark(const CountedString& name);
CountedString InsertEqualsMark(const CountedString& name);
CountedString InsertDollarMark(const CountedString& name);

}  // namespace qz
