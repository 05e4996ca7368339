#include "core/Assertion.h"

#include <charconv>
#include <string_view>

#include "platform/Diagnostics.h"

namespace qz {
namespace {

constexpr size_t kMaxReportLength = 1022;
constexpr size_t kRoomForLine = 10;

constinit uint32_t failedAssertionCount = 0;

}  // namespace

// The text is built on the stack, as the failure may be that memory has run out.
void ReportFailedAssertion(const char* message, const char* unit, int32_t line) {
    ++failedAssertionCount;

    char text[kMaxReportLength + 2] = {};
    size_t length = 0;
    for (std::string_view piece : {message, unit, " line "}) {
        length += piece.copy(text + length, kMaxReportLength - length);
    }
    if (kMaxReportLength - length >= kRoomForLine) std::to_chars(text + length, text + kMaxReportLength, line);

    platform::ShowMessageBox("Assertion failed", text);
    platform::BreakIntoDebugger();
}

uint32_t FailedAssertionCount() { return failedAssertionCount; }

}  // namespace qz
