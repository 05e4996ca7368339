// A worker that had to be suspended is resumed wherever it stood, and must then compute as its owner would.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/Threads.h"

namespace qz::platform {
namespace {

// Reads its own settings again and again, and counts the readings.
struct Spinner {
    std::atomic<bool> stop = false;
    std::atomic<uint16_t> x87 = 0;
    std::atomic<uint32_t> sse = 0;
    std::atomic<int> readings = 0;
};

void Spin(void* argument) {
    auto& spinner = *static_cast<Spinner*>(argument);
    while (!spinner.stop) {
        FloatingPointControls controls = ReadFloatingPointControls();
        spinner.x87 = controls.x87;
        spinner.sse = controls.sse;
        ++spinner.readings;
    }
}

TEST(SuspendedThread, GoesOnWithTheFloatingPointSettingsThatItWasGiven) {
    constexpr FloatingPointControls kGiven[] = {{0x27F, 0x9F80}, {0x37F, 0x1FC0}, {0x7F, 0x1F80}};
    Spinner spinner;
    std::unique_ptr<Thread> thread = Thread::Start(Spin, &spinner);
    ASSERT_TRUE(thread);

    // A thread that has not yet begun is still to be set up by the system.
    while (spinner.readings == 0) std::this_thread::yield();
    for (const FloatingPointControls& given : kGiven) {
        while (!thread->Suspend()) std::this_thread::yield();
        thread->SetFloatingPointControls(given);
        thread->Resume();

        // A reading that began before the thread was suspended may still be stored after it was resumed.
        for (int start = spinner.readings; spinner.readings < start + 2;) std::this_thread::yield();
        EXPECT_EQ(FloatingPointControls({spinner.x87, spinner.sse}), given);
    }
    spinner.stop = true;
}

}  // namespace
}  // namespace qz::platform
