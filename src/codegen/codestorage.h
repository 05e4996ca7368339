// What a code generator makes and the linker takes: the bytes of each routine, with the references in them that still
// need an address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>

#include "core/SimpleVector.h"
#include "core/SmartRef.h"
#include "core/string.h"
#include "core/stringmap.h"

namespace qz {

enum class TargetKind : uint8_t { None, PowerPC, IA32 };

enum class ByteOrder : uint8_t { LittleEndian, BigEndian };

// A growing store of bytes that takes wider values in the target's byte order.
class CodeStorage {
public:
    explicit CodeStorage(ByteOrder order) : order_(order) {}

    uint32_t Length() const { return length_; }
    std::span<const uint8_t> Bytes() const { return {data_.get(), length_}; }

    void Append8(uint8_t value) {
        uint32_t offset = Extend(sizeof value);
        data_.get()[offset] = value;
    }
    void Append16(uint16_t value) { Store(Extend(sizeof value), sizeof value, value); }
    void Append32(uint32_t value) { Store(Extend(sizeof value), sizeof value, value); }
    void AppendBytes(std::span<const uint8_t> bytes);

    // Room for `count` more bytes and no more, for a caller that knows how much is coming.
    void Reserve(uint32_t count);

    // Moves the bytes to make room for `count` at the start, and gives that room.
    std::span<uint8_t> OpenAtStart(uint32_t count);

    // Puts `before` ahead of the bytes and `after` behind them, growing the store to their exact length if it must.
    void Surround(std::span<const uint8_t> before, std::span<const uint8_t> after);

    // Gives back the room that no append will need.
    void ShrinkToFit() {
        if (capacity_ != length_) Resize(length_);
    }

    // Copies the bytes to the start of `target` and gives them back as it goes: a large block from its end, a piece at
    // a time, so that it and its copy are never both held whole. The store is then empty.
    void MoveTo(std::span<uint8_t> target);

    // A field that does not lie wholly within the capacity is not written, and reads as 0.
    void Write8(uint32_t offset, uint8_t value);
    void Write16(uint32_t offset, uint16_t value);
    void Write32(uint32_t offset, uint32_t value);
    uint32_t Read32(uint32_t offset) const;

private:
    // Lengthens the store and gives the offset of the new bytes.
    uint32_t Extend(uint32_t count) {
        if (count > capacity_ - length_) Grow(length_ + count);
        return std::exchange(length_, length_ + count);
    }
    void Grow(uint32_t needed);
    void Resize(uint32_t capacity);  // not below the length

    bool HasField(uint32_t offset, uint32_t width, int checkLine) const;
    uint32_t PlaceOfByte(uint32_t significance, uint32_t width) const {
        return order_ == ByteOrder::LittleEndian ? significance : width - 1 - significance;
    }
    void Write(uint32_t offset, uint32_t width, uint32_t value, int checkLine);

    // Into a field that lies within the capacity, as every appended one does. Here in the header, so that the width is
    // a constant where the code generators append; and the byte order is tested once rather than for each byte, so
    // that each order's bytes go in as one store.
    void Store(uint32_t offset, uint32_t width, uint32_t value) {
        uint8_t* field = data_.get() + offset;
        if (order_ == ByteOrder::LittleEndian) {
            for (uint32_t i = 0; i < width; ++i) field[i] = value >> i * CHAR_BIT;
        } else {
            for (uint32_t i = 0; i < width; ++i) field[width - 1 - i] = value >> i * CHAR_BIT;
        }
    }

    struct FreeBlock {
        void operator()(uint8_t* data) const;
    };
    std::unique_ptr<uint8_t, FreeBlock> data_;
    uint32_t capacity_ = 0;
    uint32_t length_ = 0;
    ByteOrder order_;
};

// What the name of a Fixup stands for.
enum class FixupKind : uint8_t {
    Call,            // a routine to call
    Global,          // a global variable, by its qualified name
    RoutineAddress,  // a routine whose address is taken
    StringConstant,  // itself: it is the constant's text
    CodeAddress,     // nothing: the field holds the distance from itself to a place in the same code, never far
};

struct Fixup {
    FixupKind kind = FixupKind::Call;
    bool inLibrary = false;  // a routine of a Declare statement, which never binds
    CountedString name;
    uint32_t offset = 0;  // of the field to patch, within the code object

    bool NamesRoutine() const { return kind == FixupKind::Call || kind == FixupKind::RoutineAddress; }
};

// The references of one routine, in the order in which they were made. They lie in blocks that grow with the count to
// a largest size, so that a routine as long as a whole script never has its references copied as they grow, nor held
// twice as they go into a list of their exact number. A short routine's end up in one block of their exact number.
class FixupList {
public:
    class Iterator {
    public:
        using value_type = Fixup;
        using difference_type = std::ptrdiff_t;
        using iterator_concept = std::forward_iterator_tag;

        Iterator() = default;
        const Fixup& operator*() const { return *element_; }
        const Fixup* operator->() const { return element_; }
        Iterator& operator++() {
            if (++element_ == list_->Block(block_).end()) Settle(block_ + 1);
            return *this;
        }
        Iterator operator++(int) { return std::exchange(*this, std::next(*this)); }
        bool operator==(const Iterator& other) const { return element_ == other.element_; }

    private:
        friend class FixupList;
        explicit Iterator(const FixupList* list) : list_(list) { Settle(0); }

        // At the first element of the first block from here that has one, or at the end.
        void Settle(int block) {
            while (block < list_->BlockCount() && list_->Block(block).IsEmpty()) ++block;
            block_ = block;
            element_ = block < list_->BlockCount() ? list_->Block(block).begin() : nullptr;
        }

        const FixupList* list_ = nullptr;
        int block_ = 0;
        const Fixup* element_ = nullptr;
    };

    int Count() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    Iterator begin() const { return Iterator(this); }
    Iterator end() const { return {}; }

    void Append(Fixup fixup);
    void AppendAll(FixupList other);
    // For code that has gone behind a prologue.
    void Shift(int32_t delta);
    // Gives back the room that no append will need.
    void ShrinkToFit();

private:
    int BlockCount() const { return 1 + more_.Count(); }
    const SimpleVector<Fixup>& Block(int index) const { return index == 0 ? first_ : more_[index - 1]; }
    SimpleVector<Fixup>& LastBlock() { return more_.IsEmpty() ? first_ : more_.Last(); }

    SimpleVector<Fixup> first_;
    SimpleVector<SimpleVector<Fixup>> more_;
    int count_ = 0;
};

class CompiledProgram;

// The code of one routine, or in the linker of them all.
class CodeObject : public CodeStorage {
public:
    explicit CodeObject(ByteOrder order, CountedString name = {}) : CodeStorage(order), name(std::move(name)) {}

    // An unnamed object in the byte order of the program's target.
    static SmartRef<CodeObject> CreateFor(const CompiledProgram& program);

    // Gives back the room that no append will need.
    void ShrinkToFit();

    FixupList fixups;
    CountedString name;
};

class CompiledProgram {
public:
    SimpleVector<SmartRef<CodeObject>> codeObjects;  // the program body first
    stringmap<uint32_t> globalSizes;                 // of every global that the code refers to
    TargetKind targetKind = TargetKind::None;
    bool omitsSafePoints = false;  // it may run on and on without noticing a request to pause
};

struct LineRecord {
    uint32_t offset = 0;  // from the start of the routine's body, not counting its prologue
    int32_t line = 0;

    bool operator==(const LineRecord&) const = default;
};

// Where the code of each run of one source line begins.
class LineTable {
public:
    void Add(uint32_t offset, int32_t line);
    const SimpleVector<LineRecord>& Records() const { return records_; }

private:
    SimpleVector<LineRecord> records_;
};

}  // namespace qz
