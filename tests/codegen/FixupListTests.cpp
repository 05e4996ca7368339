// The references of a routine, which wait in blocks while it grows.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "codegen/codestorage.h"

namespace qz::test {
namespace {

std::vector<uint32_t> OffsetsOf(const FixupList& fixups) {
    std::vector<uint32_t> offsets;
    for (const Fixup& fixup : fixups) offsets.push_back(fixup.offset);
    return offsets;
}

FixupList Numbered(uint32_t first, uint32_t count) {
    FixupList fixups;
    for (uint32_t i = 0; i < count; ++i) fixups.Append({FixupKind::Call, false, CountedString("f"), first + i});
    return fixups;
}

std::vector<uint32_t> Range(uint32_t first, uint32_t count) {
    std::vector<uint32_t> offsets(count);
    std::ranges::generate(offsets, [&] { return first++; });
    return offsets;
}

// Lengths about the sizes of the blocks: none, one, a block, past the largest block, and many of them.
TEST(FixupList, KeepsItsReferencesInOrderAcrossItsBlocks) {
    for (uint32_t count : {0u, 1u, 16u, 17u, 100u, 512u, 513u, 5000u}) {
        FixupList fixups = Numbered(0, count);
        EXPECT_EQ(fixups.Count(), static_cast<int>(count));
        EXPECT_EQ(OffsetsOf(fixups), Range(0, count)) << count;
        EXPECT_EQ(std::ranges::count(fixups, "f", [](const Fixup& fixup) { return fixup.name.View(); }),
                  static_cast<int>(count));

        // As a routine ends: the prologue's references first, then the body's behind it.
        FixupList body = std::move(fixups);
        body.Shift(1000);
        FixupList routine = Numbered(0, 3);
        routine.AppendAll(std::move(body));
        routine.Append({FixupKind::Global, false, CountedString("g"), 99999});
        routine.ShrinkToFit();

        std::vector<uint32_t> expected = Range(0, 3);
        for (uint32_t offset : Range(1000, count)) expected.push_back(offset);
        expected.push_back(99999);
        EXPECT_EQ(OffsetsOf(routine), expected) << count;
        EXPECT_EQ(routine.Count(), static_cast<int>(expected.size()));
    }
}

}  // namespace
}  // namespace qz::test
