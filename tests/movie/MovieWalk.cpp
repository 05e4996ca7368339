/*
 * Takes a movie file through a full round of use: open, read, edit, save and open again, and hands
 * back as text whatever went wrong. Try leads the way: it opens the file, has Use read the movie
 * and edit it, with UseTrack called for each track, runs the caller's edit, commits, and opens the
 * file once more. Faults are strings in which empty means none and each entry ends in a semicolon
 * and a space, so results can simply be joined. The values read along the way are mostly dropped,
 * since reading them is itself the test.
 */
#include "movie/MovieWalk.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "support/Reports.h"

namespace qz::test {
namespace {

// Enough to step through every sample of the movies that the damage starts from, and past it.
constexpr int kSearchSteps = 6;

void ReadItems(const Object& items) {
    if (!items) return;
    CountedString value;
    // Item 1 is asked for even where the count is 0, so a missing item is tried as well.
    for (const char* type : {"note", "name"}) {
        items.Call<int>("UserDataCount", type);
        items.Call<bool>("GetUserData", type, 1, &value);
        items.Call<bool>("GetUserDataText", type, 1, &value, 8);
    }
}

void UseTrack(const Object& movie, int index) {
    Object track = movie.Call<Object>("Track", index);
    if (!track) return;
    track.Get<double>("Duration");
    track.Get<bool>("Enabled");
    track.Get<std::string>("MediaType");
    for (const char* name : {"TrackOffset", "TimeScale", "TrackID"}) track.Get<int>(name);
    track.Call<int>("DataSize", 0, track.Get<int>("TimeDuration"));

    track.Call("FindFirstSample");
    for (int step = 0; step < kSearchSteps; ++step) {
        movie.Get<Object>("Picture");
        // Key frame and plain searches take turns, starting with a key frame at step 0.
        track.Call(step % 2 ? "FindNextSample" : "FindNextKeyFrame");
    }

    if (Object sound = movie.Call<Object>("SoundTrack", index)) {
        for (const char* name : {"Volume", "Balance", "Bass", "Treble", "SampleRate", "SampleSize"}) {
            sound.Get<int>(name);
        }
        sound.Get<bool>("Stereo");
        sound.Get<std::string>("Compressor");
        sound.Call<Object>("Get3D");
    }
    // Comes last because it changes the track: everything above reads it as the file left it.
    if (Object video = movie.Call<Object>("VideoTrack", index)) video.Call("AppendPicture", Picture('R'));
}

}  // namespace

// Base 0 takes decimal, hexadecimal and octal: "0x10" gives 16 and "010" gives 8. An unset or
// empty variable gives `otherwise`, but text that is no number gives 0.
uint32_t FromEnvironment(const char* name, uint32_t otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoul(value, nullptr, 0) : otherwise;
}

void WalkTest::AddSound(const Object& movie, int index) {
    qt::Track track = qt::GetMovieIndTrack(MovieOf(movie), index);
    qt::Media media = qt::GetTrackMedia(track);
    qt::TimeScale rate = qt::GetMediaTimeScale(media);
    // The sample rate is 16.16 fixed point, so a rate of 600 is stored as 0x02580000.
    qt::SoundDescription format{qt::Code("raw "), 1, 8, uint32_t(rate) << 16};
    qt::OwnedHandle description(qt::NewHandle(sizeof format)), data(qt::NewHandleClear(1));
    std::memcpy(*description, &format, sizeof format);
    qt::BeginMediaEdits(media);
    for (int sample = 0; sample < 2; ++sample) {
        qt::AddMediaSample(media, data.get(), 0, 1, rate / 2, description.get(), 1, 0, nullptr);
    }
    // Halving first keeps the segment as long as the two samples: at a rate of 601 each lasts 300,
    // and 600 is inserted.
    qt::InsertMediaIntoTrack(track, 0, 0, rate / 2 * 2, qt::kFixedOne);
}

void WalkTest::Use(const Object& movie) {
    for (const char* name : {"Position", "Duration", "SelStart", "SelLength"}) movie.Get<double>(name);
    for (const char* name : {"TimeScale", "TimeValue"}) movie.Get<int>(name);
    movie.Get<bool>("EOF");
    movie.Get<Object>("Picture");
    movie.Get<Object>("Poster");
    int duration = movie.Get<int>("TimeDuration");
    movie.Call<int>("DataSize", 0, duration);
    ReadItems(movie.Get<Object>("UserData"));

    int tracks = movie.Get<int>("TrackCount");
    for (int index = 1; index <= tracks; ++index) UseTrack(movie, index);

    Select(movie, 0, movie.Get<double>("Duration") / 2);
    movie.Call("Copy");
    movie.Set("Position", movie.Get<double>("Duration"));
    // An empty selection at the end makes the paste add to the movie and replace nothing.
    Select(movie, movie.Get<double>("Duration"), 0);
    movie.Call("Paste");
}

void WalkTest::EmptyScrap() {
    Object empty = Create("empty");
    qt::PutMovieOnScrap(MovieOf(empty), 0);
}

void WalkTest::Reload() {
    Restart();
    LoadQuickTime();
    LoadPlugin();
}

std::string WalkTest::Alive() {
    std::ostringstream out;
    if (host->Live() != standin::LiveCounts()) out << "the host holds " << host->Live() << "; ";
    for (const auto& [kind, count] : StandIn().Live()) out << count << " " << kind << " alive; ";
    return out.str();
}

std::string WalkTest::Reported() {
    std::string reports;
    for (const std::string& report : TakeReports()) reports += "report: " + report + "; ";
    return reports;
}

// A file that does not open is no fault: `opened` tells the caller, and the text stays empty. Nor
// is a refused commit, after which there is nothing saved to open again.
std::string WalkTest::Try(const std::string& name, bool& opened,
                          const std::function<std::string(const Object&)>& edit) {
    Object movie = Open(name);
    opened = bool(movie);
    if (!movie) return "";
    Use(movie);
    std::string fault = edit ? edit(movie) : "";
    if (!movie.Call<bool>("CommitChanges")) return fault;
    // Let go of before the file is opened again, so that the second movie does not share the file
    // with the first.
    movie = nullptr;
    return fault + (Open(name) ? "" : "the movie does not open again once saved; ");
}

// Text that the attempt had gathered before it threw is lost; only the exception is told.
std::string WalkTest::Caught(const std::function<std::string()>& attempt) {
    try {
        return attempt();
    } catch (const std::exception& exception) {
        return std::string("an exception: ") + exception.what() + "; ";
    } catch (...) {
        return "an exception; ";
    }
}

}  // namespace qz::test
