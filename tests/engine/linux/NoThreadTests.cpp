// Only on Linux can a test keep the system from making a thread.
#include <pthread.h>

#include "engine/EngineTest.h"

namespace qz::standin {
namespace {

using NoThread = EngineTest;

// Sets the stack size of threads that are later made without attributes of their own, throughout
// the process.
void SetDefaultStackSize(size_t size) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, size);
    pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
}

TEST_F(NoThread, IsARunTimeErrorAndTheNextSliceTriesAgain) {
    // 3.75 GB still fits a 32-bit size_t, but a 32-bit process has no room to map it.
    constexpr size_t kMoreThanThereIs = 0xF000'0000;
    constexpr size_t kUsual = 8 << 20;
    Script script("Print \"ran\"");

    SetDefaultStackSize(kMoreThanThereIs);
    script.PartialRun(0);
    // Put back at once, or later threads in this process would fail too.
    SetDefaultStackSize(kUsual);
    EXPECT_EQ(script.Unhandled(), Lines{"RuntimeException"});
    EXPECT_EQ(script.State(), ScriptState::Failed);

    script.RunInSlices(0);
    // A single line shows that the failed slice printed nothing.
    EXPECT_EQ(script.Printed(), Lines{"ran"});
    EXPECT_EQ(script.State(), ScriptState::Finished);
}

}  // namespace
}  // namespace qz::standin
