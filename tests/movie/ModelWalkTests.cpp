// A seeded random walk of edits through the movie classes, each held against a model of movies small enough to check
// by eye. A model movie is its time scale, its selection and its tracks; a track is its id, its size, its media
// (samples of a duration each, named by the frame that they hold) and a list of edits, each a stretch of media time at
// a rate or a stretch of empty time. Each step makes one call on the library and the same change on the model, and then
// all that the movies hold is compared: the edits and samples as their files would hold them, the counts, durations and
// ids that the classes give, and, where the classes leave it, whether QuickTime's last call failed. The model applies
// a call to a copy and keeps the copy only when the call works, so a call that fails must change nothing; a movie that
// is committed, closed, reloaded or flattened must open again as the model has it.
//
// The calls are new tracks and their pictures, inserts and appends of segments of a movie into itself or another,
// one of them in a time scale of its own, scaling, the selection with the scrap, undo and redo states, and the
// tracks' own segment copies, empty segments, deletions, time scales and offsets. Their times lie mostly inside the
// movies, and the rest before them, past them or where the longest time is passed.
//
// CI walks a few thousand steps from a fixed seed, and a thousand under Wine, as the build sets. QZ_MODEL_STEPS sets a
// longer walk and QZ_MODEL_SEED another seed; a failure names the step, the seed and the call, and the walk stops
// there.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <sstream>

#include "movie/MovieWalk.h"

namespace qz::test {
namespace {

constexpr uint32_t kShortWalk = 3000;
constexpr uint32_t kDefaultSeed = 42;

// The library keeps a record of everything that it has made, so it is loaded afresh now and then. The movies are
// closed and opened again, which is also a step worth checking.
constexpr uint32_t kStepsPerLoad = 500;

// Beyond these a movie starts again from nothing, so that a step stays cheap whatever the walk has done.
constexpr size_t kMostTracks = 6;
constexpr size_t kMostEdits = 120;

constexpr int64_t kLongest = INT32_MAX;  // the longest time that a track or media may last

namespace model {

// Thrown where QuickTime would refuse the call.
struct Refused {};

void Require(bool condition) {
    if (!condition) throw Refused{};
}

struct Edit {
    static constexpr double kEmpty = -1;

    bool IsEmpty() const { return mediaStart == kEmpty; }
    double MediaEnd() const { return mediaStart + duration * rate; }

    int64_t duration = 0;  // in the movie's time scale
    double mediaStart = kEmpty;
    double rate = 1;  // media time for each unit of movie time
};

using Edits = std::vector<Edit>;

// A frame is named by its colour and the width that it was drawn at, "R6".
struct Sample {
    int64_t duration;
    std::string frame;
};

struct Track {
    int64_t MediaDuration() const {
        int64_t duration = 0;
        for (const Sample& sample : samples) duration += sample.duration;
        return duration;
    }

    int32_t id = 0;
    int width = 0;
    int height = 0;
    int volume = 0;
    qt::OSType type = 0;
    int32_t mediaScale = 0;
    std::vector<Sample> samples;
    Edits edits;
};

struct Movie {
    int32_t scale = 600;
    int32_t time = 0;
    int32_t selectionStart = 0;
    int32_t selectionDuration = 0;
    int32_t lastId = 0;  // the largest id that a track has had since the movie was opened
    std::vector<Track> tracks;
};

int64_t Length(const Edits& edits) {
    int64_t length = 0;
    for (const Edit& edit : edits) length += edit.duration;
    return length;
}

int64_t Length(const Movie& movie) {
    int64_t length = 0;
    for (const Track& track : movie.tracks) length = std::max(length, Length(track.edits));
    return length;
}

size_t EditCount(const Movie& movie) {
    size_t count = 0;
    for (const Track& track : movie.tracks) count += track.edits.size();
    return count;
}

Edits Empty(int64_t duration) { return duration > 0 ? Edits{{duration}} : Edits{}; }

// The empty time that a track starts with.
int64_t Offset(const Edits& edits) {
    int64_t offset = 0;
    for (size_t index = 0; index < edits.size() && edits[index].IsEmpty(); ++index) offset += edits[index].duration;
    return offset;
}

// What the edits show from `from` up to `to`, cut where those fall inside an edit.
Edits Between(const Edits& edits, int64_t from, int64_t to) {
    Edits between;
    int64_t start = 0;
    for (const Edit& edit : edits) {
        int64_t first = std::max(from, start);
        int64_t last = std::min(to, start + edit.duration);
        if (first < last) {
            Edit part = edit;
            part.duration = last - first;
            if (!edit.IsEmpty()) part.mediaStart += (first - start) * edit.rate;
            between.push_back(part);
        }
        start += edit.duration;
    }
    return between;
}

Edits Joined(std::initializer_list<Edits> parts) {
    Edits joined;
    for (const Edits& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    Require(Length(joined) <= kLongest);
    return joined;
}

// A track that ends before `at` is first filled with empty time up to it. Nothing inserted changes nothing.
void Insert(Edits& edits, int64_t at, const Edits& inserted) {
    if (inserted.empty()) return;
    edits = Joined({Between(edits, 0, at), Empty(at - Length(edits)), inserted, Between(edits, at, kLongest)});
}

void Erase(Edits& edits, int64_t start, int64_t duration) {
    edits = Joined({Between(edits, 0, start), Between(edits, start + duration, kLongest)});
}

// The same media over `factor` times the time. The ends of the edits are rounded, not their lengths, so that the
// rounding does not add up; an edit that rounds to nothing goes, and one whose rate leaves the range that QuickTime
// keeps cannot be made. The model keeps lists of its own rather than the stand-in's, so that a fault of those shows
// too, but it rounds as QuickTime does, since the walk compares times to the unit.
Edits Rescaled(const Edits& edits, double factor) {
    Require(Length(edits) * factor <= kLongest);
    Edits rescaled;
    int64_t oldEnd = 0;
    int64_t newEnd = 0;
    for (const Edit& edit : edits) {
        oldEnd += edit.duration;
        int64_t duration = std::lround(oldEnd * factor) - newEnd;
        newEnd += duration;
        if (duration <= 0) continue;
        Edit scaled{duration, edit.mediaStart, edit.rate * edit.duration / duration};
        Require(scaled.IsEmpty() || (scaled.rate >= 0x1p-256 && scaled.rate <= 0x1p+256));
        rescaled.push_back(scaled);
    }
    return rescaled;
}

// Within this of a sample's end the media time is taken to be at the end, as QuickTime takes it.
constexpr double kSlack = 1e-6;

// The edit's samples are added to the other track's media, from the one in which it starts to the one in which it
// ends, and the edit is pointed at them. Every frame here is a key frame, so none further back is needed.
void MoveToMedia(Edit& edit, const Track& from, Track& to) {
    if (edit.IsEmpty()) return;
    size_t first = 0;
    int64_t firstStart = 0;
    for (; first < from.samples.size(); ++first) {
        if (firstStart + from.samples[first].duration > edit.mediaStart + kSlack) break;
        firstStart += from.samples[first].duration;
    }
    if (first == from.samples.size()) return;
    size_t last = first;
    for (int64_t end = firstStart + from.samples[first].duration;
         last + 1 < from.samples.size() && end < edit.MediaEnd() - kSlack; end += from.samples[last].duration) {
        ++last;
    }
    int64_t added = 0;
    for (size_t index = first; index <= last; ++index) added += from.samples[index].duration;
    Require(to.MediaDuration() + added <= kLongest);
    edit.mediaStart = to.MediaDuration() + (edit.mediaStart - firstStart);
    to.samples.insert(to.samples.end(), from.samples.begin() + first, from.samples.begin() + last + 1);
}

// The edits of a stretch of one track, in another track's media and its movie's time scale.
Edits Imported(const Track& from, Track& to, bool isSameTrack, int64_t start, int64_t duration, double factor) {
    Edits segment = Between(from.edits, start, start + duration);
    if (!isSameTrack) {
        for (Edit& edit : segment) MoveToMedia(edit, from, to);
    }
    return Rescaled(segment, factor);
}

Track& NewTrack(Movie& movie, int width, int height, int volume, qt::OSType type, int32_t mediaScale) {
    Require(movie.lastId < INT32_MAX);
    movie.lastId += 1;
    return movie.tracks.emplace_back(Track{movie.lastId, width, height, volume, type, mediaScale, {}, {}});
}

// Empty time for a track that lasts past `at`; one that has ended by then stays as it is.
void OpenGap(Track& track, int64_t at, int64_t duration) {
    if (at >= Length(track.edits)) return;
    Require(duration <= kLongest);
    Insert(track.edits, at, Empty(duration));
}

// QuickTime's insert of one movie's segment into another: each track of the source goes into the first of the
// movie's tracks that is like it (its media type and size) and has had nothing yet, or else into a new one, and
// every track that lasts past the destination makes way for the segment.
void InsertMovieSegment(const Movie& source, bool isSameMovie, Movie& movie, int64_t start, int64_t duration,
                        int64_t at) {
    Require(start >= 0 && duration >= 0 && start + duration <= Length(source) && at >= 0);
    int64_t inserted = std::llround(double(duration) * movie.scale / source.scale);
    double factor = double(movie.scale) / source.scale;
    std::vector<size_t> others;
    for (size_t index = 0; index < movie.tracks.size(); ++index) others.push_back(index);
    for (size_t index = 0; index < source.tracks.size(); ++index) {
        const Track& from = source.tracks[index];
        auto alike = std::ranges::find_if(others, [&](size_t other) {
            const Track& to = movie.tracks[other];
            return to.type == from.type && to.width == from.width && to.height == from.height;
        });
        size_t chosen = movie.tracks.size();
        if (alike != others.end()) {
            chosen = *alike;
            others.erase(alike);
        } else {
            NewTrack(movie, from.width, from.height, from.volume, from.type, from.mediaScale);
        }
        Track& to = movie.tracks[chosen];
        Edits segment = Imported(from, to, isSameMovie && chosen == index, start, duration, factor);
        OpenGap(to, at, inserted - Length(segment));
        Insert(to.edits, at, segment);
    }
    for (size_t other : others) OpenGap(movie.tracks[other], at, inserted);
}

void InsertEmptyMovieSegment(Movie& movie, int64_t at, int64_t duration) {
    Require(at >= 0 && at <= Length(movie) && duration >= 0 && Length(movie) + duration <= kLongest);
    for (Track& track : movie.tracks) Insert(track.edits, at, Empty(duration));
}

void RequireSelection(const Movie& movie) {
    Require(movie.selectionStart >= 0 && movie.selectionDuration >= 0 &&
            int64_t{movie.selectionStart} + movie.selectionDuration <= Length(movie));
}

void ClearSelection(Movie& movie) {
    RequireSelection(movie);
    for (Track& track : movie.tracks) Erase(track.edits, movie.selectionStart, movie.selectionDuration);
    movie.selectionDuration = 0;
}

Movie CopySelection(const Movie& movie) {
    RequireSelection(movie);
    Require(movie.selectionDuration > 0);
    Movie copy;
    copy.scale = movie.scale;
    InsertMovieSegment(movie, false, copy, movie.selectionStart, movie.selectionDuration, 0);
    return copy;
}

void PasteSelection(Movie& movie, const Movie& scrap) {
    ClearSelection(movie);
    InsertMovieSegment(scrap, false, movie, 0, Length(scrap), movie.selectionStart);
    movie.selectionDuration = int32_t(std::llround(double(Length(scrap)) * movie.scale / scrap.scale));
}

// Frames added to a media enter its track at the end, at the rate of the media's own time scale.
void InsertMedia(Track& track, int32_t movieScale, int64_t mediaStart, int64_t mediaDuration) {
    double factor = double(movieScale) / track.mediaScale;
    Insert(track.edits, Length(track.edits), Rescaled({{mediaDuration, double(mediaStart), 1}}, factor));
}

// An edit state brings back the tracks that it holds, by their ids, with their edits, and takes away the others. A
// media only grows, so it keeps what it has unless the state holds more; its time scale and a track's size stay as
// they are now.
void RestoreEdits(Movie& movie, const Movie& state) {
    std::vector<Track> restored;
    for (const Track& wanted : state.tracks) {
        auto found = std::ranges::find(movie.tracks, wanted.id, &Track::id);
        if (found == movie.tracks.end()) {
            restored.push_back(wanted);
            movie.lastId = std::max(movie.lastId, wanted.id);
            continue;
        }
        Track& track = restored.emplace_back(*found);
        track.edits = wanted.edits;
        if (wanted.samples.size() > track.samples.size()) track.samples = wanted.samples;
    }
    movie.tracks = std::move(restored);
    movie.selectionStart = state.selectionStart;
    movie.selectionDuration = state.selectionDuration;
}

// Whether the edit worked. One that fails leaves the movie as it was.
bool Changed(Movie& movie, const std::function<void(Movie&)>& edit) {
    Movie changed = movie;
    try {
        edit(changed);
    } catch (Refused) {
        return false;
    }
    movie = std::move(changed);
    return true;
}

// What a file holds once the movie is saved and opened: at its start, with nothing selected. New tracks take ids
// after the largest that it holds.
Movie Reopened(Movie movie) {
    movie.time = movie.selectionStart = movie.selectionDuration = 0;
    movie.lastId = 0;
    for (const Track& track : movie.tracks) movie.lastId = std::max(movie.lastId, track.id);
    return movie;
}

std::string FourCharacters(qt::OSType code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) text += char(code >> shift);
    return text;
}

// The movie as text, to compare and to show. Media times are rounded well below anything that the walk makes.
std::string Text(const Movie& movie) {
    std::ostringstream out;
    out.precision(10);
    out << "scale " << movie.scale << ", time " << movie.time << ", selection " << movie.selectionStart << "+"
        << movie.selectionDuration << "\n";
    for (const Track& track : movie.tracks) {
        out << "  track " << track.id << " '" << FourCharacters(track.type) << "' " << track.width << "x"
            << track.height << " volume " << track.volume << ", media scale " << track.mediaScale << ":";
        for (const Sample& sample : track.samples) out << " " << sample.frame << "/" << sample.duration;
        out << "\n    edits:";
        for (const Edit& edit : track.edits) {
            out << " " << edit.duration;
            if (edit.IsEmpty()) {
                out << " empty;";
            } else {
                out << " from " << edit.mediaStart << " at " << edit.rate << ";";
            }
        }
        out << "\n";
    }
    return out.str();
}

}  // namespace model

// Reads the movie as the stand-in's file would hold it: its fields in order, each list with its count in front.
class StoredMovie {
public:
    explicit StoredMovie(std::string_view bytes) : rest_(bytes.substr(bytes.find('\n') + 1)) {}

    // Samples are named by their data, or by what `frames` calls that data.
    model::Movie Read(const std::map<std::string, std::string>* frames = nullptr) {
        model::Movie movie;
        movie.scale = Number<int32_t>();
        movie.time = Number<int32_t>();
        movie.selectionStart = Number<int32_t>();
        movie.selectionDuration = Number<int32_t>();
        if (Number<uint32_t>() != 0) {
            for (int side = 0; side < 4; ++side) Number<int16_t>();
        }
        for (uint32_t items = Number<uint32_t>(); items > 0; --items) {
            Number<uint32_t>();
            Bytes();
            Number<int16_t>();
            Number<bool>();
        }
        for (uint32_t tracks = Number<uint32_t>(); tracks > 0; --tracks) {
            model::Track& track = movie.tracks.emplace_back();
            track.id = Number<int32_t>();
            track.width = Number<int32_t>() >> qt::kFixedShift;
            track.height = Number<int32_t>() >> qt::kFixedShift;
            track.volume = Number<int16_t>();
            Number<bool>();
            Bytes();
            for (uint32_t edits = Number<uint32_t>(); edits > 0; --edits) {
                model::Edit& edit = track.edits.emplace_back();
                edit.duration = Number<int32_t>();
                edit.mediaStart = Number<double>();
                edit.rate = Number<double>();
            }
            if (Number<uint32_t>() == 0) continue;
            track.type = Number<uint32_t>();
            track.mediaScale = Number<int32_t>();
            for (uint32_t samples = Number<uint32_t>(); samples > 0; --samples) {
                std::string data = Bytes();
                Bytes();
                int64_t duration = Number<int32_t>();
                Number<bool>();
                Number<bool>();
                if (frames) {
                    auto frame = frames->find(data);
                    data = frame != frames->end() ? frame->second : "?";
                }
                track.samples.push_back({duration, data});
            }
            for (int setting = 0; setting < 3; ++setting) Number<int16_t>();
        }
        return movie;
    }

private:
    template <typename Type>
    Type Number() {
        Type value{};
        if (rest_.size() < sizeof value) throw std::runtime_error("the movie's contents end early");
        std::memcpy(&value, rest_.data(), sizeof value);
        rest_.remove_prefix(sizeof value);
        return value;
    }

    std::string Bytes() {
        uint32_t size = Number<uint32_t>();
        if (rest_.size() < size) throw std::runtime_error("the movie's contents end early");
        std::string bytes(rest_.substr(0, size));
        rest_.remove_prefix(size);
        return bytes;
    }

    std::string_view rest_;
};

constexpr const char* kColours = "RGBKW";
constexpr int kWidths[] = {kWidth, 2 * kWidth};
constexpr int32_t kSoundScale = 44100;
constexpr int kSoundVolume = 0x100;

// The latest destination at which a second still fits in a track.
constexpr double kFarthest = double(INT32_MAX - kSecond / 2) / kSecond;

// Seconds become time values truncated toward zero, and held within 32 bits.
int64_t TimeIn(double seconds, int32_t scale) {
    double time = seconds * scale;
    return std::isnan(time) ? 0 : int32_t(std::clamp<double>(time, INT32_MIN, INT32_MAX));
}

double SecondsOf(const model::Movie& movie) { return double(model::Length(movie)) / movie.scale; }

double TrackSeconds(const model::Movie& movie, size_t index) {
    return double(model::Length(movie.tracks[index].edits)) / movie.scale;
}

// What a step may do, and how often of the whole.
enum class Call {
    StartAgain,
    NewVideoTrack,
    AppendPicture,
    NewSoundTrack,
    InsertMovieSegment,
    AppendMovieSegment,
    ScaleMovieSegment,
    Selection,
    EditState,
    DeleteTrackSegment,
    DeleteTrack,
    TrackSettings,
    InsertEmptySound,
    CopyVideo,
    CopySound,
    Save,
    Flatten,
};

constexpr std::pair<Call, int> kCalls[] = {
    {Call::NewVideoTrack, 3},
    {Call::AppendPicture, 2},
    {Call::NewSoundTrack, 1},
    {Call::InsertMovieSegment, 5},
    {Call::AppendMovieSegment, 2},
    {Call::ScaleMovieSegment, 1},
    {Call::Selection, 3},
    {Call::EditState, 2},
    {Call::DeleteTrackSegment, 1},
    {Call::DeleteTrack, 1},
    {Call::TrackSettings, 2},
    {Call::InsertEmptySound, 1},
    {Call::CopyVideo, 2},
    {Call::CopySound, 1},
    {Call::Save, 2},
    {Call::Flatten, 1},
};

// A movie that the walk edits, under the library and in the model. What the classes keep of the selection is not
// always what QuickTime has: a paste selects what it pasted, and saving puts back the selection last set here.
struct Walked {
    std::string name;
    Object object;
    model::Movie movie;
    int32_t keptStart = 0;
    int32_t keptDuration = 0;
    std::optional<model::Movie> undoState = std::nullopt;
    std::optional<model::Movie> redoState = std::nullopt;
};

class ModelWalk : public WalkTest {
protected:
    // The bytes that QuickTime stores for a frame of each colour and width, so that samples can be named.
    void LearnFrames() {
        Object movie = Create("frames");
        for (int width : kWidths) Append(movie.Call<Object>("NewVideoTrack", width, kHeight, 1), kColours);
        model::Movie read = StoredMovie(StandIn().Contents(MovieOf(movie))).Read();
        ASSERT_EQ(read.tracks.size(), std::size(kWidths));
        for (size_t track = 0; track < std::size(kWidths); ++track) {
            ASSERT_EQ(read.tracks[track].samples.size(), std::strlen(kColours));
            for (size_t index = 0; index < std::strlen(kColours); ++index) {
                frames[read.tracks[track].samples[index].frame] = kColours[index] + std::to_string(kWidths[track]);
            }
        }
        ASSERT_EQ(frames.size(), std::size(kWidths) * std::strlen(kColours));
    }

    // Two movies to edit, and a source with a time scale of its own and tracks of two sizes.
    void Start() {
        for (const char* name : {"a", "b"}) movies.push_back({name, Create(name), {}});
        Object source = Film("RGB", "source");
        Append(source.Call<Object>("NewVideoTrack", 2 * kWidth, kHeight, 2), "KW");
        source.Set("TimeScale", 10);
        movies.push_back({"source", source, Observed(source)});
    }

    model::Movie Observed(const Object& movie) const {
        return StoredMovie(StandIn().Contents(MovieOf(movie))).Read(&frames);
    }

    // Every movie is closed, the library loaded again and the movies opened again, as saved on closing.
    std::string Reopen() {
        for (Walked& walked : movies) walked.object = nullptr;
        scrap.reset();
        Reload();
        std::string fault;
        for (Walked& walked : movies) {
            std::string missing = OpenAgain(walked);
            fault += missing.empty() ? Compare(walked) : missing;
        }
        return fault;
    }

    std::string OpenAgain(Walked& walked) {
        walked.object = Open(walked.name);
        walked.movie = model::Reopened(walked.movie);
        walked.keptStart = walked.keptDuration = 0;
        walked.undoState = walked.redoState = std::nullopt;
        return walked.object ? "" : walked.name + " does not open again; ";
    }

    // Empty, or how what the library's movie holds differs from the model's.
    std::string CompareContents(const Walked& walked) const {
        std::string expected = model::Text(walked.movie);
        std::string found = model::Text(Observed(walked.object));
        return found == expected ? "" : walked.name + " holds\n" + found + "where the model has\n" + expected;
    }

    // The same, and what the classes give of it.
    std::string Compare(const Walked& walked) const {
        if (std::string fault = CompareContents(walked); !fault.empty()) return fault;
        const Object& object = walked.object;
        const model::Movie& movie = walked.movie;
        std::ostringstream out;
        auto check = [&](const std::string& what, auto given, auto wanted) {
            if (given != wanted) out << walked.name << ": " << what << " is " << given << ", not " << wanted << "; ";
        };
        check("TrackCount", object.Get<int>("TrackCount"), int(movie.tracks.size()));
        check("TimeDuration", object.Get<int>("TimeDuration"), int(model::Length(movie)));
        check("Duration", object.Get<double>("Duration"), SecondsOf(movie));
        for (size_t index = 0; index < movie.tracks.size(); ++index) {
            const model::Track& track = movie.tracks[index];
            Object seen = object.Call<Object>("Track", int(index + 1));
            std::string name = "track " + std::to_string(index + 1) + "'s ";
            check(name + "TrackID", seen.Get<int>("TrackID"), track.id);
            check(name + "Duration", seen.Get<double>("Duration"), double(model::Length(track.edits)) / movie.scale);
            check(name + "TimeDuration", seen.Get<int>("TimeDuration"), int(track.MediaDuration()));
            check(name + "TrackOffset", seen.Get<int>("TrackOffset"), int(model::Offset(track.edits)));
        }
        return out.str();
    }

    uint32_t Pick(uint32_t count) { return generator() % count; }

    // Times at which edits begin, mostly within the movie, and lengths of segments. A sixth of the times lie outside
    // it: before its start, past its end, or where a second more would pass the longest time.
    double Seconds(const model::Movie& movie) { return Seconds(SecondsOf(movie)); }

    double Seconds(double length) {
        const double inside[] = {0, std::min(0.5, length), std::min(1.0, length), length / 2, length};
        const double outside[] = {-1, length + 0.5, kFarthest};
        return Pick(6) ? inside[Pick(std::size(inside))] : outside[Pick(std::size(outside))];
    }

    double Lasting(const model::Movie& movie) {
        const double lengths[] = {0, 0.5, 1, 2, SecondsOf(movie)};
        return lengths[Pick(std::size(lengths))];
    }

    // Half the segments reach the end of the source.
    double Lasting(const model::Movie& movie, double start) {
        return Pick(2) ? Lasting(movie) : std::max(0.0, SecondsOf(movie) - start);
    }

    std::string SomeColours(size_t most) {
        std::string chosen;
        for (size_t count = Pick(most + 1); count > 0; --count) chosen += kColours[Pick(std::strlen(kColours))];
        return chosen;
    }

    // A track of the movie of this media type, or none.
    std::optional<size_t> TrackOf(const model::Movie& movie, qt::OSType type) {
        std::vector<size_t> found;
        for (size_t index = 0; index < movie.tracks.size(); ++index) {
            if (movie.tracks[index].type == type) found.push_back(index);
        }
        if (found.empty()) return std::nullopt;
        return found[Pick(found.size())];
    }

    // Appended frames enter the track when its object goes, in the media's time scale; when they cannot, they stay in
    // the media alone.
    static void AddFrames(model::Movie& movie, size_t index, const std::string& colours) {
        model::Track& track = movie.tracks[index];
        int64_t start = track.MediaDuration();
        for (char colour : colours) track.samples.push_back({1, colour + std::to_string(track.width)});
        if (colours.empty()) return;
        model::Changed(movie, [&](model::Movie& work) {
            model::InsertMedia(work.tracks[index], work.scale, start, int64_t(colours.size()));
        });
    }

    std::string NewVideoTrack(Walked& walked, std::string& call) {
        int width = kWidths[Pick(std::size(kWidths))];
        int32_t scale = int32_t(1 + Pick(2));
        std::string colours = SomeColours(3);
        call = "NewVideoTrack(" + std::to_string(width) + ", " + std::to_string(kHeight) + ", " +
               std::to_string(scale) + ") with \"" + colours + "\"";
        Append(walked.object.Call<Object>("NewVideoTrack", width, kHeight, scale), colours);
        model::NewTrack(walked.movie, width, kHeight, 0, qt::kVideoMedia, scale);
        AddFrames(walked.movie, walked.movie.tracks.size() - 1, colours);
        return "";
    }

    std::string AppendPictures(Walked& walked, std::string& call) {
        std::optional<size_t> index = TrackOf(walked.movie, qt::kVideoMedia);
        if (!index) return "";
        std::string colours = SomeColours(2);
        call = "VideoTrack(" + std::to_string(*index + 1) + ").AppendPicture \"" + colours + "\"";
        Append(walked.object.Call<Object>("VideoTrack", int(*index + 1)), colours);
        AddFrames(walked.movie, *index, colours);
        return "";
    }

    std::string NewSoundTrack(Walked& walked, std::string& call) {
        call = "NewSoundTrack()";
        walked.object.Call<Object>("NewSoundTrack");
        model::NewTrack(walked.movie, 0, 0, kSoundVolume, qt::kSoundMedia, kSoundScale);
        return "";
    }

    // An empty movie first takes empty time up to the destination, into the tracks that it has, and then the
    // segment; from the movie itself the segment is taken once the empty time is in.
    std::string InsertMovieSegment(Walked& walked, const Walked& source, std::string& call,
                                   std::optional<bool>& fails) {
        bool isSame = &walked == &source;
        double start = Seconds(source.movie);
        double length = Lasting(source.movie, start);
        double destination = Seconds(walked.movie);
        call = "InsertMovieSegment(" + source.name + ", " + Number(start) + ", " + Number(length) + ", " +
               Number(destination) + ")";
        walked.object.Call("InsertMovieSegment", source.object, start, length, destination, Pick(2) == 0);
        seenToFail = Failed(qt::GetMoviesError());
        fails = !model::Changed(walked.movie, [&](model::Movie& work) {
            int64_t at = TimeIn(destination, work.scale);
            if (model::Length(work) == 0) model::InsertEmptyMovieSegment(work, 0, at);
            model::Movie from = isSame ? work : source.movie;
            model::InsertMovieSegment(from, isSame, work, TimeIn(start, from.scale), TimeIn(length, from.scale), at);
        });
        return "";
    }

    std::string AppendMovieSegment(Walked& walked, const Walked& source, std::string& call,
                                   std::optional<bool>& fails) {
        bool isSame = &walked == &source;
        double start = Seconds(source.movie);
        double length = Lasting(source.movie, start);
        call = "AppendMovieSegment(" + source.name + ", " + Number(start) + ", " + Number(length) + ")";
        walked.object.Call("AppendMovieSegment", source.object, start, length, Pick(2) == 0);
        seenToFail = Failed(qt::GetMoviesError());
        fails = !model::Changed(walked.movie, [&](model::Movie& work) {
            model::Movie from = isSame ? work : source.movie;
            model::InsertMovieSegment(from, isSame, work, TimeIn(start, from.scale), TimeIn(length, from.scale),
                                      model::Length(work));
        });
        return "";
    }

    // Clear and Paste refresh the movie whatever became of the edit, and that refresh is QuickTime's last call, so
    // their failure shows only in what did not change.
    std::string EditSelection(Walked& walked, std::string& call) {
        double start = Seconds(walked.movie);
        double length = Lasting(walked.movie);
        const char* methods[] = {"Clear", "Cut", "Copy", "Paste"};
        const char* method = methods[Pick(std::size(methods))];
        call = "selecting " + Number(start) + "+" + Number(length) + ", " + method;
        Select(walked.object, start, length);
        walked.object.Call(method);

        model::Movie& movie = walked.movie;
        movie.selectionStart = walked.keptStart = int32_t(TimeIn(start, movie.scale));
        movie.selectionDuration = walked.keptDuration = int32_t(TimeIn(length, movie.scale));
        std::string_view name = method;
        if (name == "Clear") {
            model::Changed(movie, model::ClearSelection);
        } else if (name == "Copy" || name == "Cut") {
            std::optional<model::Movie> copy;
            model::Changed(movie, [&](model::Movie& work) {
                copy = model::CopySelection(work);
                if (name == "Cut") model::ClearSelection(work);
            });
            if (copy) scrap = copy;
        } else if (scrap) {
            model::Changed(movie, [&](model::Movie& work) { model::PasteSelection(work, *scrap); });
        }
        return "";
    }

    // Deleting ends media edits whatever became of it, so its failure too shows only in what did not change.
    std::string DeleteTrackSegment(Walked& walked, std::string& call) {
        if (walked.movie.tracks.empty()) return "";
        size_t index = Pick(walked.movie.tracks.size());
        double start = Seconds(TrackSeconds(walked.movie, index));
        double length = Lasting(walked.movie);
        call = "Track(" + std::to_string(index + 1) + ").DeleteTrackSegment(" + Number(start) + ", " + Number(length) +
               ")";
        walked.object.Call<Object>("Track", int(index + 1)).Call("DeleteTrackSegment", start, length);
        model::Changed(walked.movie, [&](model::Movie& work) {
            model::Edits& edits = work.tracks[index].edits;
            int64_t at = TimeIn(start, work.scale);
            int64_t duration = TimeIn(length, work.scale);
            model::Require(at >= 0 && at <= model::Length(edits) && duration >= 0);
            model::Erase(edits, at, duration);
        });
        return "";
    }

    std::string DeleteTrack(Walked& walked, std::string& call) {
        if (walked.movie.tracks.empty()) return "";
        size_t index = Pick(walked.movie.tracks.size());
        call = "Track(" + std::to_string(index + 1) + ").Delete()";
        walked.object.Call<Object>("Track", int(index + 1)).Call("Delete");
        walked.movie.tracks.erase(walked.movie.tracks.begin() + index);
        return "";
    }

    std::string InsertEmptySoundSegment(Walked& walked, std::string& call, std::optional<bool>& fails) {
        std::optional<size_t> index = TrackOf(walked.movie, qt::kSoundMedia);
        if (!index) return "";
        double start = Seconds(TrackSeconds(walked.movie, *index));
        double length = Lasting(walked.movie);
        call = "SoundTrack(" + std::to_string(*index + 1) + ").InsertEmptySoundTrackSegment(" + Number(start) + ", " +
               Number(length) + ")";
        Object track = walked.object.Call<Object>("SoundTrack", int(*index + 1));
        track.Call("InsertEmptySoundTrackSegment", start, length);
        seenToFail = Failed(qt::GetMoviesError());
        fails = !model::Changed(walked.movie, [&](model::Movie& work) {
            model::Edits& edits = work.tracks[*index].edits;
            int64_t at = TimeIn(start, work.scale);
            int64_t duration = TimeIn(length, work.scale);
            model::Require(at >= 0 && at <= model::Length(edits) && duration >= 0);
            model::Insert(edits, at, model::Empty(duration));
        });
        return "";
    }

    // An empty track first takes empty time up to the destination, as a movie does, and an empty sound track the
    // time scale of the source's media too. An append goes in at the end of the track, empty or not.
    std::string CopySegment(Walked& walked, const Walked& source, qt::OSType type, bool isAppend, std::string& call,
                            std::optional<bool>& fails) {
        std::optional<size_t> index = TrackOf(walked.movie, type);
        std::optional<size_t> from = TrackOf(source.movie, type);
        if (!index || !from) return "";
        bool isSameMovie = &walked == &source;
        bool isSound = type == qt::kSoundMedia;
        double start = Seconds(source.movie);
        double length = Lasting(source.movie, start);
        std::optional<double> destination;
        if (!isAppend) destination = Seconds(walked.movie);
        bool copyMedia = Pick(2) == 0;
        std::string kind = isSound ? "Sound" : "Video";
        std::string method = (isAppend ? "Append" : "Insert") + kind + "TrackSegment";
        call = kind + "Track(" + std::to_string(*index + 1) + ")." + method + "(" + source.name + "." + kind +
               "Track(" + std::to_string(*from + 1) + "), " + Number(start) + ", " + Number(length) +
               (destination ? ", " + Number(*destination) : "") + (copyMedia ? ", True)" : ", False)");
        Object track = walked.object.Call<Object>(kind + "Track", int(*index + 1));
        Object sourceTrack = source.object.Call<Object>(kind + "Track", int(*from + 1));
        if (destination) {
            track.Call(method, sourceTrack, start, length, *destination, copyMedia, false);
        } else {
            track.Call(method, sourceTrack, start, length, copyMedia, false);
        }
        seenToFail = Failed(qt::GetMoviesError());
        fails = !model::Changed(walked.movie, [&](model::Movie& work) {
            const model::Movie& sourceMovie = isSameMovie ? work : source.movie;
            model::Track& to = work.tracks[*index];
            int64_t at = destination ? TimeIn(*destination, work.scale) : model::Length(to.edits);
            if (model::Length(to.edits) == 0) {
                if (isSound) to.mediaScale = sourceMovie.tracks[*from].mediaScale;
                model::Require(at >= 0);
                if (destination) model::Insert(to.edits, 0, model::Empty(at));
            }
            model::Track copied = sourceMovie.tracks[*from];
            int64_t first = TimeIn(start, sourceMovie.scale);
            int64_t duration = TimeIn(length, sourceMovie.scale);
            model::Require(first >= 0 && first <= model::Length(copied.edits));
            model::Require(at >= 0 && at <= model::Length(to.edits) && duration > 0);
            double factor = double(work.scale) / sourceMovie.scale;
            bool isSameTrack = isSameMovie && *from == *index;
            model::Insert(to.edits, at, model::Imported(copied, to, isSameTrack, first, duration, factor));
        });
        return "";
    }

    // Neither changes the edits: a new scale changes what the media's times mean, and the offset is the empty time
    // at the track's start.
    std::string SetTrackSettings(Walked& walked, std::string& call) {
        if (walked.movie.tracks.empty()) return "";
        size_t index = Pick(walked.movie.tracks.size());
        Object track = walked.object.Call<Object>("Track", int(index + 1));
        model::Track& modelled = walked.movie.tracks[index];
        if (Pick(2) == 0) {
            const int32_t scales[] = {1, 2, 600, kSoundScale};
            int32_t scale = scales[Pick(std::size(scales))];
            call = "Track(" + std::to_string(index + 1) + ").TimeScale = " + std::to_string(scale);
            track.Set("TimeScale", scale);
            modelled.mediaScale = scale;
            return "";
        }
        const int32_t offsets[] = {0, kSecond / 2, kSecond, 2 * kSecond};
        int32_t offset = offsets[Pick(std::size(offsets))];
        call = "Track(" + std::to_string(index + 1) + ").TrackOffset = " + std::to_string(offset);
        track.Set("TrackOffset", offset);
        model::Changed(walked.movie, [&](model::Movie& work) {
            model::Edits& edits = work.tracks[index].edits;
            model::Erase(edits, 0, model::Offset(edits));
            model::Insert(edits, 0, model::Empty(offset));
        });
        return "";
    }

    // Every track shows what it had of the segment over the new duration.
    std::string ScaleMovieSegment(Walked& walked, std::string& call, std::optional<bool>& fails) {
        double start = Seconds(walked.movie);
        double length = Lasting(walked.movie, start);
        double scaled = Lasting(walked.movie);
        call = "ScaleMovieSegment(" + Number(start) + ", " + Number(length) + ", " + Number(scaled) + ")";
        walked.object.Call("ScaleMovieSegment", start, length, scaled, Pick(2) == 0);
        seenToFail = Failed(qt::GetMoviesError());
        fails = !model::Changed(walked.movie, [&](model::Movie& work) {
            int64_t at = TimeIn(start, work.scale);
            int64_t before = TimeIn(length, work.scale);
            int64_t after = TimeIn(scaled, work.scale);
            model::Require(at >= 0 && before > 0 && after > 0 && at + before <= model::Length(work));
            for (model::Track& track : work.tracks) {
                model::Edits segment =
                    model::Rescaled(model::Between(track.edits, at, at + before), double(after) / before);
                model::Erase(track.edits, at, before);
                model::Insert(track.edits, at, segment);
            }
        });
        return "";
    }

    // A state is the movie as it was when stored. Restoring none still reports an edit, and changes nothing.
    std::string EditState(Walked& walked, std::string& call) {
        bool isUndo = Pick(2) == 0;
        bool isRestore = Pick(2) == 0;
        std::string which = isUndo ? "Undo" : "Redo";
        call = (isRestore ? "Restore" : "Set") + which + "EditState()";
        walked.object.Call(call.substr(0, call.size() - 2));
        std::optional<model::Movie>& state = isUndo ? walked.undoState : walked.redoState;
        if (!isRestore) {
            state = walked.movie;
        } else if (state) {
            model::RestoreEdits(walked.movie, *state);
        }
        return "";
    }

    // What was saved opens as it was, while the movie stays open as it is.
    std::string Commit(Walked& walked, std::string& call) {
        call = "CommitChanges()";
        if (!walked.object.Call<bool>("CommitChanges")) return walked.name + " was not saved; ";
        walked.movie.selectionStart = walked.keptStart;
        walked.movie.selectionDuration = walked.keptDuration;
        Walked saved{walked.name + " as saved", Open(walked.name), model::Reopened(walked.movie)};
        return saved.object ? Compare(saved) : saved.name + " does not open; ";
    }

    // Closing saves all that worked since the last save, an insert or an append too. Their own steps leave the
    // changed flag alone, but the library marks it when one works, since closing an opened movie would otherwise lose
    // the edit, and the model holds it to that.
    std::string Close(Walked& walked, std::string& call) {
        call = "closing and opening";
        walked.object = nullptr;
        return OpenAgain(walked);
    }

    // The copy holds the movie as it is now, where it is and with what is selected.
    std::string Flatten(const Walked& walked, std::string& call) {
        bool fastStart = Pick(2) == 0;
        call = std::string("Flatten(flat, False, ") + (fastStart ? "True" : "False") + ", False) and opening it";
        walked.object.Call("Flatten", Item("flat"), false, fastStart, false);
        Walked copy{"the flattened copy of " + walked.name, Open("flat"), walked.movie};
        if (!copy.object) return copy.name + " does not open; ";
        return Compare(copy);
    }

    std::string Renew(Walked& walked, std::string& call) {
        call = "starting again";
        walked.object = nullptr;
        walked = {walked.name, Create(walked.name), {}};
        return "";
    }

    // One call on one of the two movies, which is then compared with the model, and so is the source that it may have
    // taken from. No other movie takes part in it. When it fails, its error must be QuickTime's last, as long as the
    // objects that it took live: a track object that goes may end the media edits of its track, which is a call of its
    // own.
    std::string Step(std::string& call) {
        Walked& walked = movies[Pick(2)];
        const Walked& source = movies[Pick(3)];
        std::optional<bool> fails;
        std::string fault;
        bool isLarge = walked.movie.tracks.size() >= kMostTracks || model::EditCount(walked.movie) > kMostEdits;
        switch (isLarge ? Call::StartAgain : PickCall()) {
        case Call::StartAgain: fault = Renew(walked, call); break;
        case Call::NewVideoTrack: fault = NewVideoTrack(walked, call); break;
        case Call::AppendPicture: fault = AppendPictures(walked, call); break;
        case Call::NewSoundTrack: fault = NewSoundTrack(walked, call); break;
        case Call::InsertMovieSegment: fault = InsertMovieSegment(walked, source, call, fails); break;
        case Call::AppendMovieSegment: fault = AppendMovieSegment(walked, source, call, fails); break;
        case Call::ScaleMovieSegment: fault = ScaleMovieSegment(walked, call, fails); break;
        case Call::Selection: fault = EditSelection(walked, call); break;
        case Call::EditState: fault = EditState(walked, call); break;
        case Call::DeleteTrackSegment: fault = DeleteTrackSegment(walked, call); break;
        case Call::DeleteTrack: fault = DeleteTrack(walked, call); break;
        case Call::TrackSettings: fault = SetTrackSettings(walked, call); break;
        case Call::InsertEmptySound: fault = InsertEmptySoundSegment(walked, call, fails); break;
        case Call::CopyVideo: fault = CopySegment(walked, source, qt::kVideoMedia, Pick(3) == 0, call, fails); break;
        case Call::CopySound: fault = CopySegment(walked, source, qt::kSoundMedia, Pick(3) == 0, call, fails); break;
        case Call::Save: fault = Pick(2) ? Commit(walked, call) : Close(walked, call); break;
        case Call::Flatten: fault = Flatten(walked, call); break;
        }
        if (fails && seenToFail != *fails) {
            fault += *fails ? "the call failed in the model, and QuickTime's last call worked; "
                            : "the call worked in the model, and QuickTime's last call failed; ";
            fault += "the model has " + walked.name + " as\n" + model::Text(walked.movie);
        }
        refused += fails.value_or(false);
        fault += Compare(walked);
        if (&source != &walked) fault += CompareContents(source);
        return fault;
    }

    Call PickCall() {
        int total = 0;
        for (auto [call, weight] : kCalls) total += weight;
        int picked = int(Pick(total));
        for (auto [call, weight] : kCalls) {
            if (picked < weight) return call;
            picked -= weight;
        }
        return Call::StartAgain;
    }

    static std::string Number(double seconds) {
        std::ostringstream out;
        out.precision(17);
        out << seconds;
        return out.str();
    }

    std::map<std::string, std::string> frames;
    std::vector<Walked> movies;
    std::optional<model::Movie> scrap;
    std::mt19937 generator;
    bool seenToFail = false;  // whether QuickTime's last call failed, right after the library's call
    int refused = 0;
};

TEST_F(ModelWalk, EveryStepChangesTheMoviesAsTheModelSays) {
    const uint32_t steps = FromEnvironment("QZ_MODEL_STEPS", kShortWalk);
    const uint32_t seed = FromEnvironment("QZ_MODEL_SEED", kDefaultSeed);
    generator.seed(seed);
    LearnFrames();
    if (HasFatalFailure()) return;
    Start();
    for (uint32_t step = 0; step < steps; ++step) {
        std::string call = "reloading";
        std::string fault = Caught([&] {
            if (step > 0 && step % kStepsPerLoad == 0) return Reopen();
            call.clear();
            return Step(call);
        });
        fault += Reported();
        if (!fault.empty()) {
            ADD_FAILURE() << "step " << step << ", " << (call.empty() ? "nothing" : call) << ":\n"
                          << fault << "\nReplay it with QZ_MODEL_SEED=" << seed << " QZ_MODEL_STEPS=" << step + 1
                          << " movie_tests --gtest_filter=ModelWalk.*";
            break;
        }
    }
    std::printf("%u steps from seed %u, of which %d edits failed as the model said\n", steps, seed, refused);
}

}  // namespace
}  // namespace qz::test
