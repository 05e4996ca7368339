// A host with a form, for tests of the built toolbar plug-in. Whatever a test does, nothing may be left alive.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "standin/host/Form.h"

namespace qz::standin {

class Toolbar : public testing::Test {
protected:
    static constexpr char kPlugin[] = "QZToolbarItem500";

    // Away from the origin, so that the form's coordinates and the control's differ.
    static constexpr int kLeft = 21;
    static constexpr int kTop = 13;

    void TearDown() override {
        EXPECT_EQ(host.Live(), LiveCounts());
        EXPECT_EQ(Canvas::CountGraphicsObjects(), graphicsObjects);
    }

    Object Place(std::string_view controlName) {
        if (host.Registrations().empty()) host.Load(kPlugin);
        return form.Place(controlName, kLeft, kTop);
    }

    // A word of the plug-in's data block, as the host reads it.
    template <typename Word>
    static Word DataWord(const Object& control, size_t offset) {
        Word word;
        std::memcpy(&word, reinterpret_cast<const char*>(control.Pointer()) + control.GetClass().DataOffset() + offset,
                    sizeof word);
        return word;
    }

    template <typename Colour>
    testing::AssertionResult CanvasShows(Colour expected) {
        for (int y = 0; y < Canvas::kHeight; ++y) {
            for (int x = 0; x < Canvas::kWidth; ++x) {
                uint32_t pixel = form.GetCanvas().Pixel(x, y);
                if (pixel == expected(x, y)) continue;
                return testing::AssertionFailure()
                       << "pixel " << x << ", " << y << " is " << pixel << ", not " << expected(x, y);
            }
        }
        return testing::AssertionSuccess();
    }

    testing::AssertionResult CanvasIsBlank() {
        return CanvasShows([](int, int) { return Canvas::kBlank; });
    }

    Host host;
    Form form{host};
    int graphicsObjects = Canvas::CountGraphicsObjects();
};

}  // namespace qz::standin
