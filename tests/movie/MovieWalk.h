// The walk of the tests that try damaged movie files: a movie that opens goes through the movie classes as a program
// would use it, is saved, and must open again. An exception, an assertion report or anything left alive is a fault.
#pragma once

#include <functional>

#include "movie/MovieFixture.h"

namespace qz::test {

// A setting of a long run, read as a number.
uint32_t FromEnvironment(const char* name, uint32_t otherwise);

class WalkTest : public MovieTest {
protected:
    // A second of 8-bit mono silence in two samples, in the track of that index.
    static void AddSound(const Object& movie, int index);

    // Every getter of the movie and of each of its tracks, a search through each track's samples, a frame appended to
    // each video track, and a copy pasted at the end.
    static void Use(const Object& movie);

    // What a file before copied must not be pasted into this one, so that each file can be tried again on its own.
    void EmptyScrap();

    // The library keeps a record of all that it has made, which grows slow to search.
    void Reload();

    // Between two files nothing may stay alive, on either side, and nothing may have been reported.
    std::string Leftovers() { return Alive() + Reported(); }
    std::string Alive();
    static std::string Reported();

    // Empty unless something went wrong that the fixture would not see. `edit` runs after the walk, and says what it
    // found wrong.
    std::string Try(const std::string& name, bool& opened, const std::function<std::string(const Object&)>& edit = {});

    // What the attempt found, or the exception that it ended with.
    static std::string Caught(const std::function<std::string()>& attempt);
};

}  // namespace qz::test
