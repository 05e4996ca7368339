/*
 * Asks the system about each byte value once, then measures and walks double-byte text by the
 * stored answers. BuildCodePageTables has to run before the character functions: until then each
 * LeadByteTable entry is 0, so a character counts as one byte. The scratch buffer is separate
 * state, shared by its callers, and a call that grows it frees the block that earlier calls
 * returned.
 */
#include "runtime/text/CodePageTables.h"

#include "core/SmallBlockPool.h"
#include "platform/NationalLanguage.h"

namespace qz::runtime {

constinit std::array<uint8_t, 256> LeadByteTable = {};
constinit std::array<uint8_t, 256> UpperCaseMap = {};
constinit std::array<bool, 256> BlankFlags = {};

namespace {

constexpr uint32_t kScratchHeadroom = 256;

constinit bool CodePageTablesBuilt = false;
constinit bool CodePageIsDBCS = false;

constinit char* scratch = nullptr;
constinit uint32_t scratchCapacity = 0;

void FillSingleByteTables() {
    for (int byte = 0; byte <= UINT8_MAX; ++byte) {
        char character = static_cast<char>(byte);
        platform::CharacterType type = platform::GetCharacterType({&character, 1});
        BlankFlags[byte] = type.space || type.blank;
        platform::ConvertToUpperCase({&character, 1});
        UpperCaseMap[byte] = character;
    }
}

}  // namespace

bool BuildCodePageTables() {
    if (std::exchange(CodePageTablesBuilt, true)) return CodePageIsDBCS;

    for (int byte = 0; byte <= UINT8_MAX; ++byte) {
        LeadByteTable[byte] = platform::IsLeadByte(byte);
        CodePageIsDBCS |= LeadByteTable[byte];
    }
    if (!CodePageIsDBCS) FillSingleByteTables();
    return CodePageIsDBCS;
}

int32_t DBCSCharStart(const CountedString& text, int32_t n) {
    if (n < 1 || text.IsEmpty()) return 0;
    int32_t offset = 0;
    // With a two-byte character between "a" and "b", n = 3 moves the offset from 0 to 1 to 3,
    // giving position 4.
    for (; n > 1 && offset < text.Length(); --n) offset += CharacterSize(text.View()[offset]);
    return offset + 1;
}

int32_t DBCSCharEnd(const CountedString& text, int32_t n) {
    int32_t start = DBCSCharStart(text, n);
    // Past the end there is no first byte to measure.
    if (start == 0 || start > text.Length()) return start;
    return start + CharacterSize(text.View()[start - 1]) - 1;
}

char* TextScratchBuffer(uint32_t size, bool keepContents) {
    if (size <= scratchCapacity) return scratch;
    if (size > INT32_MAX - kScratchHeadroom) return nullptr;

    auto* grown = static_cast<char*>(LargeBlockAlloc(size + kScratchHeadroom));
    if (!grown) return nullptr;
    // How much is in use is not known here, so the whole old capacity is copied.
    if (keepContents) CopyBytes(grown, scratch, scratchCapacity);
    LargeBlockFree(scratch);
    scratchCapacity = size + kScratchHeadroom;
    return scratch = grown;
}

}  // namespace qz::runtime
