// Numbers in locales whose separators are not "." and ",".
#include "platform/linux/StandIn.h"
#include "runtime/text/FormatNumber.h"
#include "runtime/text/TextSupport.h"

namespace qz::test {
namespace {

TEST(CommaLocale, CStrKeepsItsFirstSeparatorAndCDblAsksAgain) {
    // Has to come before the first CStr of the process, which settles the decimal separator for
    // good.
    platform::standin::SetNumberSeparators(",", ".");
    EXPECT_TAGGED(text.CStr(1234.5), "1234,5", ASCIIEncoding);
    EXPECT_TEXT(text.CStr(1e7), "1,000000e+7");
    EXPECT_TEXT(text.Str(1.5), "1.5");
    EXPECT_EQ(text.CDbl("1.234,5"), 1234.5);

    platform::standin::SetNumberSeparators(";", "");
    // Still the comma, though the locale now says ";", while CDbl below follows the change.
    EXPECT_TEXT(text.CStr(1.5), "1,5");
    EXPECT_EQ(text.CDbl("1;5"), 1.5);
}

TEST(CommaLocale, SeparatorsThatCannotBeReadFallBackToThePoint) {
    platform::standin::SetNumberSeparators("too long", "too long");
    // Asks for the separators directly, as CStr would answer with the one it kept.
    runtime::NumberSeparators separators = runtime::GetLocaleNumberSeparators();
    EXPECT_TEXT(separators.decimal, ".");
    EXPECT_TEXT(separators.thousands, "");
}

}  // namespace
}  // namespace qz::test
