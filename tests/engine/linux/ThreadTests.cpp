// The worker and the threads of the Linux stand-in, where alone a test can keep the system from making one.
#include <pthread.h>

#include <thread>

#include "engine/EngineTest.h"

namespace qz::standin {
namespace {

using Threads = EngineTest;

void SetDefaultStackSize(size_t size) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, size);
    pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
}

TEST_F(Threads, NoneToBeHadIsARunTimeErrorAndTheNextSliceTriesAgain) {
    constexpr size_t kMoreThanThereIs = 0xF000'0000;
    constexpr size_t kUsual = 8 << 20;
    Script script("Print \"ran\"");

    SetDefaultStackSize(kMoreThanThereIs);
    script.PartialRun(0);
    SetDefaultStackSize(kUsual);
    EXPECT_EQ(script.Unhandled(), Lines{"OutOfMemoryException"});  // what the stack would take
    EXPECT_EQ(script.State(), ScriptState::Failed);

    script.RunInSlices(0);
    EXPECT_EQ(script.Printed(), Lines{"ran"});
    EXPECT_EQ(script.State(), ScriptState::Finished);
}

// Under qemu it would come back with the thread-local storage of the newer thread, were that not seen to.
TEST_F(Threads, ASuspendedWorkerIsStillItselfAfterAnotherHasStarted) {
    bool done = false;
    host.DefineClass("Ctx").AddProperty(
        "Done As Boolean", [&] { return done; }, nullptr);
    Script older(R"(
        Dim i As Integer
        #pragma disableBackgroundTasks
        Print ""
        Do
          For i = 1 To 5000000
          Next
        Loop Until Done
        Print "")");
    older.SetContext(host.New("Ctx"));
    std::vector<std::thread::id> printers;
    older.Instance().On("Print", [&] { printers.push_back(std::this_thread::get_id()); });
    while (printers.empty() && older.CompileErrors().empty()) older.PartialRun(0);

    Script newer("#pragma disableBackgroundTasks\nDo\nLoop");
    for (int slice = 0; slice < 10; ++slice) {
        newer.PartialRun(0);
        older.PartialRun(0);
    }
    done = true;
    older.RunInSlices(0);
    ASSERT_EQ(printers.size(), 2u);
    EXPECT_EQ(printers[0], printers[1]);
}

}  // namespace
}  // namespace qz::standin
