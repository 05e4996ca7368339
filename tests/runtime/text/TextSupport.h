// What the tests of the text functions share: the functions themselves, and checks of a text's bytes and tag.
#pragma once

#include <gtest/gtest.h>

#include "runtime/text/TextFunctions.h"

namespace qz::test {

inline runtime::TextFunctions& text = *runtime::GetSystemTextFunctions();

}  // namespace qz::test

#define EXPECT_TEXT(actual, bytes) EXPECT_EQ((actual).View(), bytes)

#define EXPECT_TAGGED(actual, bytes, encoding) \
    EXPECT_TEXT(actual, bytes);                \
    EXPECT_EQ((actual).Encoding(), encoding)
