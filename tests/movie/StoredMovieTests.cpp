// Movies saved by an older release read today as that release read them.
//
// tests/movie/stored/ holds small movies of every kind that the plug-in makes, each beside the text that the release
// which saved it read from it: every getter of the movie, of its tracks and sound tracks, of its user data and 3D
// settings, and the pictures met on stepping through each track. The committed files were made by older releases,
// with this file copied into their tests/movie/ and run there as
//
//     QZ_STORED_MOVIES_OUT=folder movie_tests --gtest_filter='StoredMovies.*'
//
// which makes the movies through the plug-in and writes them, and what that build reads of them, into the folder: the
// last two makers' by 32d3ea2, the others by 50c9d87. The same run with any build makes them again.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "movie/MovieFixture.h"
#include "standin/host/Class.h"

namespace qz::test {
namespace {

namespace fs = std::filesystem;

// The path comes from where this file was compiled, so the stored movies are found through the
// source tree and not through the name of the test program.
const fs::path kStored = fs::path(__FILE__).parent_path() / "stored";
constexpr std::string_view kMovieExtension = ".movie";
constexpr std::string_view kReadingExtension = ".txt";

// More than the samples of any stored movie.
constexpr int kMostSteps = 12;

// What the readings probe of the user data.
constexpr const char* kItemTypes[] = {"note", "name", "info"};
// The user data movie has texts in regions 0, 8 and 14 but none in 1, so the readings also cover a
// region that was never set.
constexpr int kItemRegions[] = {0, 1, 8, 14};

// Without a precision, to_chars gives the shortest text that reads back as the same double, and it
// ignores the locale. The longest such text has 24 characters, so 32 are enough and no error needs
// handling.
std::string Number(double value) {
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

// The bytes of a string, with what is not plain text as \xNN.
std::string Quoted(std::string_view bytes) {
    std::string quoted = "\"";
    // The bytes are taken as unsigned, so 0xE9 is written as \xE9 and not as a negative number
    // widened to eight digits. Quotes and backslashes are escaped too, which keeps two different
    // strings from giving the same text.
    for (unsigned char byte : bytes) {
        if (byte >= ' ' && byte < 0x7F && byte != '"' && byte != '\\') {
            quoted += char(byte);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            quoted += escape;
        }
    }
    return quoted + "\"";
}

// Its size, and its one colour or a hash of all its pixels.
std::string PictureText(const Object& picture) {
    if (!picture) return "nil";
    Image image = standin::ImageOf(picture);
    std::ostringstream text;
    text << image.width << "x" << image.height << " ";
    // Large pictures are compared a block at a time: the tests are not optimised.
    const std::vector<standin::Colour>& pixels = image.pixels;
    // Comparing the pixels with themselves moved along by one shows whether each equals the next:
    // of three pixels, 0 and 1 are compared with 1 and 2. If so, they all equal the first. An
    // empty picture goes on to the hash.
    bool isOneColour =
        !pixels.empty() && std::memcmp(&pixels[0], &pixels[1], (pixels.size() - 1) * sizeof pixels[0]) == 0;
    char colour[16];
    if (isOneColour) {
        std::snprintf(colour, sizeof colour, "#%06X", image.pixels[0]);
        return text.str() + colour;
    }
    // The committed readings hold results of this hash, so its constants and the order of its
    // steps must stay as they are. The unsigned arithmetic wraps, which is well defined.
    uint32_t hash = 2166136261u;
    for (standin::Colour pixel : image.pixels) hash = (hash ^ pixel) * 16777619u;
    std::snprintf(colour, sizeof colour, "hash %08X", hash);
    return text.str() + colour;
}

// Every property that has a getter, in the order of the class, but for the movie's address.
void ReadProperties(std::ostream& out, const std::string& prefix, const Object& object) {
    // The list comes from the class itself, so a getter added to the plug-in appears in new
    // readings and makes them differ from the committed ones.
    for (const standin::Property* property : object.GetClass().Properties()) {
        if (!property->getter || property->name == "Handle") continue;
        out << prefix << property->name << " = ";
        switch (property->type) {
        case standin::ValueType::Boolean: out << (object.Get<bool>(property->name) ? "true" : "false"); break;
        case standin::ValueType::Integer: out << object.Get<int>(property->name); break;
        case standin::ValueType::Double: out << Number(object.Get<double>(property->name)); break;
        case standin::ValueType::String: out << Quoted(object.Get<std::string>(property->name)); break;
        case standin::ValueType::Object: {
            Object value = object.Get<Object>(property->name);
            // Only pictures are read for their content. Another object gives just its class name,
            // and the user data behind it is read by ReadItems.
            out << (value && value.ClassName() == "Picture" ? PictureText(value) : value ? value.ClassName() : "nil");
            break;
        }
        default: out << "?"; break;
        }
        out << "\n";
    }
}

// A movie without a user data object adds no lines.
void ReadItems(std::ostream& out, const Object& items) {
    if (!items) return;
    for (const char* type : kItemTypes) {
        int count = items.Call<int>("UserDataCount", type);
        out << "item " << type << " count = " << count << "\n";
        // The loop goes one past the count, so the reading also records that the next index finds
        // nothing. With a count of 0 it still asks for index 1.
        for (int index = 1; index <= count + 1; ++index) {
            CountedString value;
            bool found = items.Call<bool>("GetUserData", type, index, &value);
            out << "item " << type << " " << index << " = " << (found ? Quoted(value.View()) : "none") << "\n";
            for (int region : kItemRegions) {
                CountedString text;
                // A region without a text writes no line, so a lost translation shows as a line
                // missing from the reading.
                if (!items.Call<bool>("GetUserDataText", type, index, &text, region)) continue;
                out << "item " << type << " " << index << " text " << region << " = " << Quoted(text.View()) << "\n";
            }
        }
    }
}

// The pictures and the end of the movie at each step of the search, up to the first step that shows none.
void ReadSearch(std::ostream& out, const std::string& prefix, const Object& movie, const Object& track,
                const std::string& step) {
    // The method names are put together from the step, as FindFirstSample and FindNextSample. The
    // search moves the movie, so the picture is taken from the movie and not from the track.
    track.Call("FindFirst" + step);
    for (int count = 0; count < kMostSteps; ++count) {
        Object picture = movie.Get<Object>("Picture");
        out << prefix << step << " " << count << ": " << PictureText(picture) << (movie.Get<bool>("EOF") ? " end" : "")
            << "\n";
        // The step without a picture has been written by now, so the reading shows where the
        // search ended. A search that never ends stops after kMostSteps.
        if (!picture) break;
        track.Call("FindNext" + step);
    }
    // Each search leaves the movie where it stopped, so the position goes back to the start for
    // whatever is read next.
    movie.Set("Position", 0);
}

void ReadTrack(std::ostream& out, const Object& movie, int index) {
    std::string prefix = "track " + std::to_string(index) + " ";
    Object track = movie.Call<Object>("Track", index);
    if (!track) {
        out << prefix << "nil\n";
        return;
    }
    ReadProperties(out, prefix, track);
    // The range runs from 0 through the track's own duration, so the size covers the whole track.
    out << prefix << "DataSize = " << track.Call<int>("DataSize", 0, track.Get<int>("TimeDuration")) << "\n";
    ReadSearch(out, prefix, movie, track, "Sample");
    ReadSearch(out, prefix, movie, track, "KeyFrame");

    // SoundTrack takes the same index as Track, counted over all tracks of the movie, and gives
    // nothing for a track of another kind.
    if (Object sound = movie.Call<Object>("SoundTrack", index)) {
        prefix = "sound " + std::to_string(index) + " ";
        // Unlike the other readings, these getters are named one by one, so a new one on sound
        // tracks is not read until it is added here.
        for (const char* name : {"Volume", "Balance", "Bass", "Treble", "SampleRate", "SampleSize"}) {
            out << prefix << name << " = " << sound.Get<int>(name) << "\n";
        }
        out << prefix << "Stereo = " << (sound.Get<bool>("Stereo") ? "true" : "false") << "\n";
        out << prefix << "Compressor = " << Quoted(sound.Get<std::string>("Compressor")) << "\n";
        Object audio = sound.Call<Object>("Get3D");
        if (audio) ReadProperties(out, prefix + "3D ", audio);
        if (!audio) out << prefix << "3D = nil\n";
    }
}

std::string Reading(const Object& movie) {
    // A movie that does not open reads as nil, which then differs from the stored text instead of
    // ending the test at a call on nothing.
    if (!movie) return "nil\n";
    std::ostringstream out;
    // The movie's own properties come first because the searches in ReadTrack move its position.
    // Read later, a stored position such as 1.25 would show as 0.
    ReadProperties(out, "", movie);
    out << "DataSize = " << movie.Call<int>("DataSize", 0, movie.Get<int>("TimeDuration")) << "\n";
    ReadItems(out, movie.Get<Object>("UserData"));
    int tracks = movie.Get<int>("TrackCount");
    for (int index = 1; index <= tracks; ++index) ReadTrack(out, movie, index);
    return out.str();
}

class StoredMovies : public MovieTest {
protected:
    // Three seconds of 8-bit mono, a sample for each, in a new sound track.
    static void AddSound(const Object& movie, qt::TimeScale rate) {
        Object track = movie.Call<Object>("NewSoundTrack");
        // The new track is the last one and indices start at 1, so the track count is its index.
        qt::Track added = qt::GetMovieIndTrack(MovieOf(movie), movie.Get<int>("TrackCount"));
        qt::Media media = qt::GetTrackMedia(added);
        // The scale is set before the samples are added, so that a duration of rate units is one
        // second in this media.
        qt::SetMediaTimeScale(media, rate);
        qt::SoundDescription format{qt::Code("raw "), 1, 8, uint32_t(rate) << 16};
        qt::OwnedHandle description(qt::NewHandle(sizeof format)), data(qt::NewHandleClear(1));
        std::memcpy(*description, &format, sizeof format);
        qt::BeginMediaEdits(media);
        for (int i = 0; i < 3; ++i) qt::AddMediaSample(media, data.get(), 0, 1, rate, description.get(), 1, 0, nullptr);
        qt::InsertMediaIntoTrack(added, 0, 0, 3 * rate, qt::kFixedOne);
    }

    // The movie is taken by reference, so that the caller's own object is cleared and a maker
    // cannot go on changing what it has saved.
    static void Save(Object& movie) {
        EXPECT_TRUE(movie.Call<bool>("CommitChanges"));
        movie = nullptr;
    }

    // Each makes the movie of its name, or a file of it.
    void MakeAll() {
        // Each name is also the name of the file in the test's folder and, with an extension, of
        // the committed pair. Makers that need a second movie add a suffix to the name, and those
        // files are not listed in names.
        const std::pair<std::string, std::function<void(const std::string&)>> makers[] = {
            {"frames", [&](const std::string& name) { Film("RGB", name); }},
            {"differences",
             [&](const std::string& name) {
                 Object movie = Create(name);
                 Object video = NewVideoTrack(movie, "R");
                 // The answer has to be queued before the next line opens the dialog. The frame
                 // added earlier keeps the settings it was made with, so the track holds frames
                 // from before and after the change.
                 StandIn().AnswerDialogs({qt::OSErr::None, standin::kDifferenceCodec, 24, 2});
                 video.Call<bool>("SelectCompressionSettings");
                 Append(video, "GBKW");
             }},
            {"sound and selection",
             [&](const std::string& name) {
                 Object movie = Create(name);
                 NewVideoTrack(movie, "RG");
                 AddSound(movie, 22050);
                 Object sound = movie.Call<Object>("SoundTrack", 2);
                 sound.Set("Volume", -100);
                 sound.Set("Balance", 12);
                 sound.Set("Bass", -3);
                 sound.Set("Treble", 4);
                 Object audio = host->New("QT3DAudio");
                 audio.Set("RoomSize", 2.5);
                 audio.Set("LocationAzimuth", 30.0);
                 sound.Call("Set3D", audio);
                 Select(movie, 0.5, 1);
                 movie.Set("Position", 1.25);
                 NewVideoTrack(movie, "B");
                 // Tracks of both kinds share one numbering: the first video is 1, the sound 2 and
                 // this video 3.
                 movie.Call<Object>("Track", 3).Set("Enabled", false);
                 Save(movie);
             }},
            {"empty edits",
             [&](const std::string& name) {
                 Object source = Film("RG", name + " source");
                 Object movie = Create(name);
                 movie.Call("InsertMovieSegment", source, 0.0, 2.0, 10.0, false);
                 // The insertion at second 10 has already put an empty stretch before the
                 // pictures, and this changes the track's offset to 3 seconds.
                 movie.Call<Object>("Track", 1).Set("TrackOffset", 3 * kSecond);
                 Object sound = movie.Call<Object>("NewSoundTrack");
                 sound.Call("InsertEmptySoundTrackSegment", 0.0, 4.0);
                 Save(movie);
             }},
            {"copies",
             [&](const std::string& name) {
                 Object source = Film("RGBK", name + " source");
                 Object movie = Create(name);
                 Object track = NewVideoTrack(movie, "W");
                 // Seconds 1 to 3 of the source go in at second 1 with their data. The append
                 // after it takes second 0 to 1 without its data, so one track holds both kinds.
                 track.Call("InsertVideoTrackSegment", source.Call<Object>("VideoTrack", 1), 1.0, 2.0, 1.0, true,
                            false);
                 track.Call("AppendVideoTrackSegment", source.Call<Object>("VideoTrack", 1), 0.0, 1.0, false, false);
                 track = nullptr;
                 Select(source, 3, 1);
                 source.Call("Copy");
                 // The selection has no length, so the paste inserts at second 1 and replaces
                 // nothing.
                 Select(movie, 1, 0);
                 movie.Call("Paste");
                 movie.Call("AppendMovieSegment", source, 2.0, 1.5, false);
                 Select(movie, 0, 0.5);
                 movie.Call("Cut");
                 // The cut took half a second from the start, so the second that is stretched to
                 // 2.5 here began at 1.5 before it.
                 movie.Call("ScaleMovieSegment", 1.0, 1.0, 2.5, false);
                 Save(movie);
             }},
            {"user data",
             [&](const std::string& name) {
                 Object movie = Create(name);
                 Object items = movie.Get<Object>("UserData");
                 items.Call("AddUserData", "note", "first");
                 // The length of 7 keeps the NUL and the text after it, which a plain literal
                 // would lose.
                 items.Call("AddUserData", "note", std::string("se\0cond", 7));
                 items.Call("SetUserDataText", "name", 1, "Film", 0);
                 items.Call("SetUserDataText", "name", 1, "Pelicula", 8);
                 // Item 1 has texts in regions 0 and 8, while item 2 has one in region 14 alone.
                 items.Call("SetUserDataText", "name", 2, "Other", 14);
                 items.Call("AddUserData", "info", "");
                 // Removing the first note moves the second to index 1, so the reading has a
                 // single note, the one with the NUL.
                 items.Call("RemoveUserData", "note", 1);
                 Save(movie);
             }},
            {"scale 1", [&](const std::string& name) { Scaled(name, 1, 1); }},
            {"scale 49", [&](const std::string& name) { Scaled(name, 49, 25); }},
            {"scale largest", [&](const std::string& name) { Scaled(name, INT32_MAX, INT32_MAX); }},
            {"media scale largest",
             [&](const std::string& name) {
                 Object movie = Create(name);
                 // There is no call to Save here: the file is written when the movie object is
                 // released at the end of the maker.
                 NewVideoTrack(movie, "RG", INT32_MAX);
             }},
            // A copy from a track of scale 1 into a movie of scale 49 starts a hair below the media's start.
            {"copy at scale 49",
             [&](const std::string& name) {
                 Object source = Create(name + " source");
                 NewVideoTrack(source, "RGBK");
                 source.Set("TimeScale", 49);
                 Select(source, 3, 1);
                 source.Call("Copy");
                 Object movie = Create(name);
                 movie.Call("Paste");
                 Save(movie);
             }},
            {"sound copied at scales 30 and 60",
             [&](const std::string& name) {
                 Object source = Create(name + " source");
                 AddSound(source, 44100);
                 source.Set("TimeScale", 30);
                 Object movie = Create(name);
                 movie.Set("TimeScale", 60);
                 Object sound = movie.Call<Object>("NewSoundTrack");
                 // A third of a second is 10 units at scale 30, 20 at scale 60 and 14700 at the
                 // media's 44100, so the start is a whole number in each of them.
                 sound.Call("InsertSoundTrackSegment", source.Call<Object>("SoundTrack", 1), 1.0 / 3, 1.0, 0.0, true,
                            false);
                 sound = nullptr;
                 Save(movie);
             }},
            {"large frame",
             [&](const std::string& name) {
                 Object source = Film("R", name + " source");
                 Object movie = Create(name);
                 Object track = movie.Call<Object>("NewVideoTrack", 4100, 4100, 1);
                 track.Call("InsertVideoTrackSegment", source.Call<Object>("VideoTrack", 1), 0.0, 1.0, 0.0, true,
                            false);
             }},
            {"beside a large track without media",
             [&](const std::string& name) {
                 Object movie = Create(name);
                 NewVideoTrack(movie, "G");
                 movie.Call<Object>("NewVideoTrack", 5000, 4000, 0);
             }},
            {"flattened",
             [&](const std::string& name) {
                 Object source = Film("RGB", name + " source");
                 Object items = source.Get<Object>("UserData");
                 items.Call("AddUserData", "note", "flat");
                 // Flatten itself writes the file of this name, while the source stays in its own.
                 // The note is there to show whether user data reaches the copy.
                 source.Call("Flatten", Item(name), false, false, false);
             }},
            {"flattened for a fast start",
             [&](const std::string& name) {
                 Object source = Film("KW", name + " source");
                 source.Call("Flatten", Item(name), false, true, false);
             }},
            // More items of one type than a 16-bit count holds, which the readings do not count, as the release that
            // saved them read the count wrapped.
            {"more items of a type than its count holds",
             [&](const std::string& name) {
                 Object movie = Create(name);
                 Object items = movie.Get<Object>("UserData");
                 // Counting from 0 up to and including 32767 adds 32768 items, one more than a
                 // signed 16-bit count holds. The note added after them is of a type that is read,
                 // so it shows whether items behind the many are still found.
                 for (int item = 0; item <= INT16_MAX; ++item) items.Call("AddUserData", "many", "");
                 items.Call("AddUserData", "note", "after many");
                 items = nullptr;
                 Save(movie);
             }},
            // Each scaling makes the edit's rate about 2^-31 times what it was.
            {"scaled down past the least rate",
             [&](const std::string& name) {
                 constexpr int kScalings = 10;
                 Object movie = Create(name);
                 movie.Set("TimeScale", 1);
                 NewVideoTrack(movie, "R");
                 for (int scaling = 0; scaling < kScalings; ++scaling) {
                     // At scale 1 a second is one unit. The first unit is stretched to 2147483645,
                     // and clearing the 2147483644 units after it leaves a movie of one unit
                     // again, ready for the next scaling.
                     movie.Call("ScaleMovieSegment", 0.0, 1.0, double(INT32_MAX - 2), false);
                     Select(movie, 1, INT32_MAX - 3);
                     movie.Call("Clear");
                 }
                 Save(movie);
             }},
        };
        for (const auto& [name, make] : makers) {
            make(name);
            names.push_back(name);
        }
    }

    // A movie of two frames at this scale, whose track has its own.
    void Scaled(const std::string& name, int movieScale, int trackScale) {
        // The scales are changed only after the frames are in, so they apply to a movie that
        // already has its edits.
        Object movie = Film("RG", name);
        movie.Set("TimeScale", movieScale);
        movie.Call<Object>("Track", 1).Set("TimeScale", trackScale);
        Save(movie);
    }

    std::string Stored(const fs::path& file) {
        // Binary mode keeps the line ends as they were committed. A missing text gives an empty
        // string, which no reading equals, so a movie without its text fails.
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::vector<std::string> names;
};

TEST_F(StoredMovies, AreMadeWhenAsked) {
    const char* out = std::getenv("QZ_STORED_MOVIES_OUT");
    if (!out || !*out) GTEST_SKIP() << "QZ_STORED_MOVIES_OUT names no folder";
    MakeAll();
    for (const std::string& name : names) {
        // The movie is copied out before it is opened for its reading, so the stored file is
        // exactly what the maker left.
        fs::copy_file(folder / name, fs::path(out) / (name + std::string(kMovieExtension)),
                      fs::copy_options::overwrite_existing);
        std::ofstream(fs::path(out) / (name + std::string(kReadingExtension)), std::ios::binary) << Reading(Open(name));
    }
}

TEST_F(StoredMovies, ReadAsTheyWereWhenSaved) {
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(kStored)) {
        if (entry.path().extension() != kMovieExtension) continue;
        std::string name = entry.path().stem().string();
        // The committed movie is opened only as a copy in the test's folder, so nothing that
        // opening or releasing it does can change the stored file.
        fs::copy_file(entry.path(), folder / name);
        // replace_extension changes the path it is called on, so it works on a copy of the entry's
        // path.
        std::string reading = Stored(fs::path(entry.path()).replace_extension(kReadingExtension));
        EXPECT_EQ(Reading(Open(name)), reading) << name;
        ++count;
    }
    // Without this check a folder with no movies in it would pass with nothing compared.
    EXPECT_GT(count, 0) << "no movies in " << kStored;
}

}  // namespace
}  // namespace qz::test
