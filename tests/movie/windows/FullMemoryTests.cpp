// The plug-in and the stand-in for QuickTime, each with its own copy of MinGW's C++ run-time, called when memory is
// really full. Only that run-time needs memory of its own to throw.

#include "movie/MovieFixture.h"
#include "support/FullMemory.h"

namespace qz::test {
namespace {

// The stand-in's status for an allocation that failed.
constexpr qt::OSErr kOutOfMemory = static_cast<qt::OSErr>(-7);

using FullMemoryTest = MovieTest;

// The getter goes straight to the plug-in, since the host's books take memory, and makes a single call of QuickTime,
// whose error is the one that it failed with.
TEST_F(FullMemoryTest, ACallFailsForWantOfMemoryAndTheNextWorksOnceMemoryIsBack) {
    Object movie = Film("RGB");
    auto timeScale = movie.GetClass().GetProperty("TimeScale").getter.As<int32_t(host::HostObject*, int32_t)>();
    int32_t scaleInFullMemory = -1;
    qt::OSErr error = qt::OSErr::None;
    {
        FullMemory memory;
        scaleInFullMemory = timeScale(movie.Pointer(), 0);
        error = qt::GetMoviesError();
    }
    EXPECT_EQ(scaleInFullMemory, 0);
    EXPECT_EQ(error, kOutOfMemory);

    EXPECT_EQ(timeScale(movie.Pointer(), 0), kSecond);
    movie.Call("ScaleMovieSegment", 0.0, 1.0, 2.0, false);
    EXPECT_EQ(movie.Get<double>("Duration"), 4.0);
}

}  // namespace
}  // namespace qz::test
