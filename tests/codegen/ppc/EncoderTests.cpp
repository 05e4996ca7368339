// The encoder against the GNU assembler, which the build has run over the same table.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Words.h"

namespace qz::test {
namespace {

TEST(PPCEncoder, AgreesWithTheAssembler) {
    using enum PPCOpWriter::BranchIf;
    using enum PPCOpWriter::ConditionBit;

    PPCOpWriter writer(1024);
    std::vector<const char*> calls;
// Each row writes its instruction and keeps its own text, so word i belongs to calls[i]. This
// holds only while every row emits exactly one word.
#define ROW(call, ...) \
    writer.call;       \
    calls.push_back(#call);
#include "Encodings.def"
#undef ROW

    std::ifstream file(QZ_ASSEMBLED_ENCODINGS, std::ios::binary);
    const Words expected = WordsOf(std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {}));
    const Words written = WordsOf(writer.Bytes());
    ASSERT_EQ(expected.size(), calls.size());
    ASSERT_EQ(written.size(), calls.size());
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(written[i], expected[i]) << calls[i];
}

TEST(PPCEncoder, StaysWithinWhatIsWritten) {
    PPCOpWriter writer(8);
    writer.EmitWord(0x11223344);
    // Four bytes from offset 2 end at 6. The buffer has room for that, but only 4 bytes are
    // written, and these set the limit.
    writer.PatchWord(2, 0);
    EXPECT_EQ(TakeReports(), FailedCheck("PPCOpWriter", 679));
    writer.PatchHalf(3, 0);
    EXPECT_EQ(TakeReports(), FailedCheck("PPCOpWriter", 696));
    // In 32 bits this offset plus 4 wraps round to 2, which a plain comparison of the sum would
    // let through.
    writer.ReadWord(UINT32_MAX - 1);
    EXPECT_EQ(TakeReports(), FailedCheck("PPCOpWriter", 710));

    writer.EmitWord(0x55667788);
    writer.PatchHalf(6, 0xAABB);
    EXPECT_EQ(writer.ReadWord(2), 0x33445566u);

    // The 8 bytes are full. Two further words give one report between them and leave the contents
    // as they were.
    writer.Nop();
    writer.Nop();
    EXPECT_EQ(TakeReports(), FailedCheck("PPCOpWriter", 662));
    EXPECT_EQ(WordsOf(writer.Bytes()), (Words{0x11223344, 0x5566AABB}));
}

}  // namespace
}  // namespace qz::test
