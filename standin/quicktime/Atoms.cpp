// Atom containers. The handle holds the atoms one after the other, each a header and its contents, and a QTAtom is an
// atom's place among them, from 1.

#include "standin/quicktime/Handles.h"

namespace qz::movie::qt {
namespace {

// The size counts the contents alone, so the next header lies sizeof(Header) + size bytes further
// on.
struct Header {
    QTAtom parent;
    OSType type;
    int32_t id;
    uint32_t size;
};

struct Child {
    QTAtom atom;
    int32_t id;
    std::string_view contents;
};

// Gives the number of all atoms too.
std::vector<Child> Children(std::string_view container, QTAtom parent, OSType type, QTAtom* count = nullptr) {
    std::vector<Child> children;
    QTAtom atom = 0;
    while (!container.empty()) {
        auto header = FromBytes<Header>(container);
        // Comparing with what is left after the header, instead of adding to the size, avoids a
        // sum that could wrap. It also keeps the substr and remove_prefix below inside the
        // container.
        Require(header.size <= container.size() - sizeof header, Error::BadValue);
        ++atom;
        if (header.parent == parent && header.type == type) {
            children.push_back({atom, header.id, container.substr(sizeof header, header.size)});
        }
        container.remove_prefix(sizeof header + header.size);
    }
    if (count) *count = atom;
    return children;
}

}  // namespace

// The result is a view into the container's bytes and lives no longer than they do. An atom
// without contents and an atom that is not there both give an empty view.
std::string_view AtomContents(std::string_view container, OSType type, int32_t id) {
    for (const Child& child : Children(container, kContainerAtom, type)) {
        if (child.id == id) return child.contents;
    }
    return {};
}

OSErr QTNewAtomContainer(QTAtomContainer* result) {
    *result = NewHandleWith({}, "atom container");
    return OSErr::None;
}

OSErr QTDisposeAtomContainer(QTAtomContainer container) {
    DisposeHandle(container);
    return OSErr::None;
}

OSErr QTInsertChild(QTAtomContainer container, QTAtom parent, OSType type, int32_t id, int16_t index, int32_t size,
                    const void* data, QTAtom* result) {
    QTAtom count = 0;
    // This one walk finds the siblings, whose ids must differ from the new one, and counts all
    // atoms for the parent check below.
    for (const Child& child : Children(BytesOf(container), parent, type, &count)) {
        Require(child.id != id, Error::BadValue);
    }
    Require(index == 0 && parent <= count, Error::BadValue);

    // The new contents are put together in a copy, and the handle is filled once they are
    // complete.
    Bytes bytes(BytesOf(container));
    bytes += AsBytes(Header{parent, type, id, uint32_t(size)});
    bytes += std::string_view(static_cast<const char*>(data), size);
    Fill(container, bytes);
    // The atom went in at the end, so earlier atoms keep their places: after three atoms, the new
    // one is 4.
    if (result) *result = count + 1;
    return OSErr::None;
}

OSErr QTCopyAtom(QTAtomContainer container, QTAtom atom, QTAtomContainer* result) {
    Require(atom == kContainerAtom, Error::BadValue);
    *result = NewHandleWith(BytesOf(container), "atom container");
    return OSErr::None;
}

// The index counts from 1 among children of this type, but the answer is a place among all atoms.
// If atoms 1 and 3 match and 2 does not, index 2 gives 3. An index out of range gives 0 and leaves
// the id alone.
QTAtom QTFindChildByIndex(QTAtomContainer container, QTAtom parent, OSType type, int16_t index, int32_t* id) {
    std::vector<Child> children = Children(BytesOf(container), parent, type);
    if (index < 1 || index > std::ssize(children)) return 0;
    if (id) *id = children[index - 1].id;
    return children[index - 1].atom;
}

QTAtom QTFindChildByID(QTAtomContainer container, QTAtom parent, OSType type, int32_t id, Nil) {
    for (const Child& child : Children(BytesOf(container), parent, type)) {
        if (child.id == id) return child.atom;
    }
    return 0;
}

int16_t QTCountChildrenOfType(QTAtomContainer container, QTAtom parent, OSType type) {
    return Children(BytesOf(container), parent, type).size();
}

}  // namespace qz::movie::qt
