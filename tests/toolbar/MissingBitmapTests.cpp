#include "toolbar/ToolbarFixture.h"

namespace qz::standin {
namespace {

TEST_F(Toolbar, AStandardItemDrawsNothingWithoutItsBitmap) {
    form.Redraw(Place("StandardToolbarItem"));
    EXPECT_TRUE(CanvasIsBlank());
}

}  // namespace
}  // namespace qz::standin
