#include "codegen/codestorage.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "core/SmallBlockPool.h"

namespace qz {
namespace {

constexpr char kUnit[] = "codestorage";
constexpr uint32_t kLeastSpareRoom = 128;
constexpr uint32_t kLeastResizedInPlace = 64 * 1024;
constexpr uint32_t kMovedPiece = 256 * 1024;
constexpr int kLeastFixupsABlock = 16;
constexpr int kMostFixupsABlock = 512;

}  // namespace

// memcpy, since std::ranges::copy from a span compiles to a loop of single bytes, and the linker copies all the code of
// a program through here.
void CodeStorage::AppendBytes(std::span<const uint8_t> bytes) {
    uint32_t offset = Extend(bytes.size());
    if (!bytes.empty()) std::memcpy(data_.get() + offset, bytes.data(), bytes.size());
}

void CodeStorage::Write8(uint32_t offset, uint8_t value) { Write(offset, sizeof value, value, 389); }
void CodeStorage::Write16(uint32_t offset, uint16_t value) { Write(offset, sizeof value, value, 407); }
void CodeStorage::Write32(uint32_t offset, uint32_t value) { Write(offset, sizeof value, value, 434); }

uint32_t CodeStorage::Read32(uint32_t offset) const {
    uint32_t value = 0;
    if (!HasField(offset, sizeof value, 329)) return 0;
    for (uint32_t i = 0; i < sizeof value; ++i) {
        value |= uint32_t{data_.get()[offset + PlaceOfByte(i, sizeof value)]} << i * CHAR_BIT;
    }
    return value;
}

void CodeStorage::MoveTo(std::span<uint8_t> target) {
    if (!Verify(length_ <= target.size(), kUnit, 460)) return;
    while (length_ > 0) {
        uint32_t piece = capacity_ >= kLeastResizedInPlace ? std::min(length_, kMovedPiece) : length_;
        length_ -= piece;
        std::memcpy(target.data() + length_, data_.get() + length_, piece);
        Resize(length_);
    }
}

void CodeStorage::Reserve(uint32_t count) {
    if (count > capacity_ - length_) Resize(length_ + count);
}

std::span<uint8_t> CodeStorage::OpenAtStart(uint32_t count) {
    Reserve(count);
    if (length_ > 0) std::memmove(data_.get() + count, data_.get(), length_);
    length_ += count;
    return {data_.get(), count};
}

// One resize for both ends, so that a routine that then shrinks to fit is copied once.
void CodeStorage::Surround(std::span<const uint8_t> before, std::span<const uint8_t> after) {
    Reserve(before.size() + after.size());
    if (!before.empty()) std::memcpy(OpenAtStart(before.size()).data(), before.data(), before.size());
    AppendBytes(after);
}

// The spare room is in proportion to the length, so that the copying is too. Until it is written it costs nothing.
void CodeStorage::Grow(uint32_t needed) { Resize(needed + std::max(needed / 4, kLeastSpareRoom)); }

// A large block is resized in place where it can be: a routine as long as the whole script would otherwise be held
// twice while it grows, and again when its spare room is given back. A small one is copied into a block of its new
// size, which costs little and leaves the heap's free lists as they were.
void CodeStorage::Resize(uint32_t capacity) {
    if (capacity == 0) {
        data_ = nullptr;
    } else if (std::max(capacity, capacity_) >= kLeastResizedInPlace) {
        void* data = LargeBlockResize(data_.get(), capacity);
        if (!data) throw std::bad_alloc();
        (void)data_.release();
        data_.reset(static_cast<uint8_t*>(data));
    } else {
        std::unique_ptr<uint8_t, FreeBlock> data(static_cast<uint8_t*>(LargeBlockAlloc(capacity)));
        if (!data) throw std::bad_alloc();
        if (length_ > 0) std::memcpy(data.get(), data_.get(), length_);
        data_ = std::move(data);
    }
    capacity_ = capacity;
}

void CodeStorage::FreeBlock::operator()(uint8_t* data) const { LargeBlockFree(data); }

bool CodeStorage::HasField(uint32_t offset, uint32_t width, int checkLine) const {
    return Verify(data_ != nullptr, kUnit, checkLine) && uint64_t{offset} + width <= capacity_;
}

void CodeStorage::Write(uint32_t offset, uint32_t width, uint32_t value, int checkLine) {
    if (HasField(offset, width, checkLine)) Store(offset, width, value);
}

SmartRef<CodeObject> CodeObject::CreateFor(const CompiledProgram& program) {
    bool powerPC = program.targetKind == TargetKind::PowerPC;
    if (!Verify(powerPC || program.targetKind == TargetKind::IA32, kUnit, 654)) return nullptr;
    return MakeRef<CodeObject>(powerPC ? ByteOrder::BigEndian : ByteOrder::LittleEndian);
}

void CodeObject::ShrinkToFit() {
    CodeStorage::ShrinkToFit();
    fixups.ShrinkToFit();
}

// Each new block is as large as all before it, up to the largest.
void FixupList::Append(Fixup fixup) {
    if (LastBlock().Count() == LastBlock().Capacity()) {
        SimpleVector<Fixup> block;
        block.SetCapacity(std::clamp(count_, kLeastFixupsABlock, kMostFixupsABlock));
        if (first_.Capacity() == 0) {
            first_ = std::move(block);
        } else if (more_.Append(std::move(block)) < 0) {
            return;
        }
    }
    if (LastBlock().Append(std::move(fixup)) >= 0) ++count_;
}

void FixupList::AppendAll(FixupList other) {
    for (int i = 0; i < other.BlockCount(); ++i) {
        SimpleVector<Fixup>& block = i == 0 ? other.first_ : other.more_[i - 1];
        if (block.IsEmpty()) continue;
        if (first_.IsEmpty()) {
            first_ = std::move(block);
        } else {
            more_.Append(std::move(block));
        }
    }
    count_ += other.count_;
}

void FixupList::Shift(int32_t delta) {
    for (Fixup& fixup : first_) fixup.offset += delta;
    for (SimpleVector<Fixup>& block : more_) {
        for (Fixup& fixup : block) fixup.offset += delta;
    }
}

// As few as fill one of the largest blocks are joined into one block of their number, which costs little: they move,
// and their names are neither shared nor released on the way.
void FixupList::ShrinkToFit() {
    if (!more_.IsEmpty() && count_ <= kMostFixupsABlock) {
        SimpleVector<Fixup> joined;
        joined.SetCapacity(count_);
        for (Fixup& fixup : first_) joined.Append(std::move(fixup));
        for (SimpleVector<Fixup>& block : more_) {
            for (Fixup& fixup : block) joined.Append(std::move(fixup));
        }
        first_ = std::move(joined);
        more_.Clear();
    }
    LastBlock().SetCapacity(LastBlock().Count());
    more_.SetCapacity(more_.Count());
}

void LineTable::Add(uint32_t offset, int32_t line) {
    if (!records_.IsEmpty()) {
        if (records_.Last().line == line) return;
        if (!Verify(offset >= records_.Last().offset, kUnit, 597)) return;
    }
    records_.Append({offset, line});
}

}  // namespace qz
