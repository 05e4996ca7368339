// A sweep over the fields of a rich movie made through the plug-in. Each number that its file holds, and each field of
// the image, sound and localisation records that its bytes hold, is set in turn to the values at the edges of its
// type. A damaged file that opens is walked as the hunt walks one, edited through QuickTime, saved and opened again.
// Besides what the hunt takes for a fault, a call that fails must have changed nothing, and a file that the library
// saved as success must open again.
//
// CI tries every fourth file, which takes a few seconds natively and minutes under a sanitizer or Wine. The environment
// sets another share: QZ_SWEEP_STRIDE=1 tries every file, and QZ_SWEEP_ONLY the one file of that number. A sanitizer
// ends the process at once, and leaves the damaged file behind in the test's folder, named by its number.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>

#include "movie/MovieWalk.h"

namespace qz::test {
namespace {

using Kind = standin::FileField::Kind;
using namespace std::string_literals;

// The library keeps a record of all that it has made, and searches it, so it is loaded afresh often.
constexpr uint32_t kFilesPerLoad = 20;

// Enough to tell a fault from its cases, and not to drown the log.
constexpr size_t kFilesNamedForAFault = 3;

// Consecutive files change one field, so a stride prime to the count of its values tries each kind of value.
constexpr uint32_t kDefaultStride = 4;

// What QZ_SWEEP_ONLY is when it is not set.
constexpr uint32_t kEveryFile = UINT32_MAX;

template <typename Type>
std::string Bytes(Type value) {
    return {reinterpret_cast<const char*>(&value), sizeof value};
}

// Each value once: for an unsigned type -1 is the largest.
template <typename Type>
std::vector<std::string> Edges() {
    using Limits = std::numeric_limits<Type>;
    std::vector<std::string> edges;
    auto add = [&](Type value) {
        if (std::ranges::count(edges, Bytes(value)) == 0) edges.push_back(Bytes(value));
    };
    for (Type value : {Type(0), Type(-1), Type(1), Limits::lowest(), Limits::max()}) add(value);
    if constexpr (std::is_floating_point_v<Type>) {
        for (Type value : {Limits::quiet_NaN(), Limits::infinity(), -Limits::infinity(), Limits::denorm_min(),
                           -Limits::denorm_min(), Type(-0.0)}) {
            add(value);
        }
    } else if constexpr (std::is_unsigned_v<Type>) {
        // What a signed reading of the field takes for its largest and smallest.
        for (Type value : {Type(Limits::max() / 2), Type(Limits::max() / 2 + 1)}) add(value);
    }
    return edges;
}

// A Boolean of any other byte than 0 or 1 is refused, and one such case is enough.
std::vector<std::string> EdgesOf(Kind kind) {
    switch (kind) {
    case Kind::Boolean: return {"\0"s, "\1"s, "\xFF"s};
    case Kind::Integer16: return Edges<int16_t>();
    case Kind::Integer32: return Edges<int32_t>();
    case Kind::Unsigned32:
    case Kind::Count: return Edges<uint32_t>();
    case Kind::Double: return Edges<double>();
    case Kind::Float: return Edges<float>();
    }
    return {};
}

const char* NameOf(Kind kind) {
    constexpr const char* kNames[] = {"Boolean", "16-bit integer", "32-bit integer", "unsigned 32-bit integer",
                                      "double",  "count",          "float"};
    return kNames[int(kind)];
}

// The fields of a record that a string of the file holds, from where the record starts.
struct RecordField {
    size_t offset;
    Kind kind;
};

#define QZ_FIELD(record, field, kind) \
    RecordField { offsetof(qt::record, field), Kind::kind }

const std::vector<RecordField> kImageFields = {
    QZ_FIELD(ImageDescription, size, Integer32),
    QZ_FIELD(ImageDescription, codecType, Unsigned32),
    QZ_FIELD(ImageDescription, vendor, Unsigned32),
    QZ_FIELD(ImageDescription, temporalQuality, Unsigned32),
    QZ_FIELD(ImageDescription, spatialQuality, Unsigned32),
    QZ_FIELD(ImageDescription, width, Integer16),
    QZ_FIELD(ImageDescription, height, Integer16),
    QZ_FIELD(ImageDescription, horizontalResolution, Integer32),
    QZ_FIELD(ImageDescription, verticalResolution, Integer32),
    QZ_FIELD(ImageDescription, dataSize, Integer32),
    QZ_FIELD(ImageDescription, frameCount, Integer16),
    QZ_FIELD(ImageDescription, depth, Integer16),
    QZ_FIELD(ImageDescription, colourTableId, Integer16),
};

const std::vector<RecordField> kSoundFields = {
    QZ_FIELD(SoundDescription, dataFormat, Unsigned32),
    QZ_FIELD(SoundDescription, channelCount, Integer16),
    QZ_FIELD(SoundDescription, sampleSize, Integer16),
    QZ_FIELD(SoundDescription, sampleRate, Unsigned32),
};

const std::vector<RecordField> kLocalizationFields = {
    QZ_FIELD(LocalizationSettings, cpuLoad, Unsigned32),
    QZ_FIELD(LocalizationSettings, medium, Unsigned32),
    QZ_FIELD(LocalizationSettings, humidity, Float),
    QZ_FIELD(LocalizationSettings, roomSize, Float),
    QZ_FIELD(LocalizationSettings, roomReflectivity, Float),
    QZ_FIELD(LocalizationSettings, reverbAttenuation, Float),
    QZ_FIELD(LocalizationSettings, sourceMode, Unsigned32),
    QZ_FIELD(LocalizationSettings, referenceDistance, Float),
    QZ_FIELD(LocalizationSettings, coneAngleCos, Float),
    QZ_FIELD(LocalizationSettings, coneAttenuation, Float),
    QZ_FIELD(LocalizationSettings, elevation, Float),
    QZ_FIELD(LocalizationSettings, azimuth, Float),
    QZ_FIELD(LocalizationSettings, distance, Float),
    QZ_FIELD(LocalizationSettings, projectionAngle, Float),
    QZ_FIELD(LocalizationSettings, sourceVelocity, Float),
    QZ_FIELD(LocalizationSettings, listenerVelocity, Float),
    QZ_FIELD(LocalizationSettings, virtualSourceCount, Unsigned32),
};

#undef QZ_FIELD

// One damaged file: a field set to one of its edges.
struct FieldDamage {
    std::string Applied(std::string movie) const { return movie.replace(field.offset, value.size(), value); }

    std::string Text(const std::string& movie) const {
        return std::string("the ") + NameOf(field.kind) + " at byte " + std::to_string(field.offset) + " set from " +
               Hex(movie.substr(field.offset, value.size())) + " to " + Hex(value);
    }

    static std::string Hex(const std::string& bytes) {
        std::string text;
        for (char byte : bytes) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02x", uint8_t(byte));
            text += digits;
        }
        return text;
    }

    standin::FileField field;
    std::string value;
};

// A record's bytes, and its fields.
using Record = std::pair<std::string, const std::vector<RecordField>*>;

class Sweep : public WalkTest {
protected:
    // A raw and a difference-frame video track, two sound tracks, empty edits, copied and scaled segments, 3D
    // settings, user data with translations and a selection.
    std::string RichMovie() {
        Object movie = Create("rich");
        NewVideoTrack(movie, "RGB");
        Object diff = NewVideoTrack(movie);
        StandIn().AnswerDialogs({qt::OSErr::None, standin::kDifferenceCodec, 24, 2});
        diff.Call<bool>("SelectCompressionSettings");
        Append(diff, "WKBG");
        diff.Call("InsertVideoTrackSegment", movie.Call<Object>("VideoTrack", 1), 1.0, 1.0, 1.0, true, false);
        diff = nullptr;

        Object sound = movie.Call<Object>("NewSoundTrack");
        AddSound(movie, 3);
        Object echo = movie.Call<Object>("NewSoundTrack");
        echo.Call("InsertSoundTrackSegment", sound, 0.0, 0.5, 1.0, true, false);
        echo.Call("AppendSoundTrackSegment", sound, 0.5, 0.5, false, false);
        echo.Call("InsertEmptySoundTrackSegment", 0.25, 0.25);
        echo.Set("Volume", 300);
        echo.Set("Balance", -20);
        echo.Set("Bass", 5);
        echo.Set("Treble", -5);
        Object audio = host->New("QT3DAudio");
        audio.Set("RoomSize", 12.5);
        audio.Set("LocationAzimuth", 0.75);
        echo.Call("Set3D", audio);
        echo = sound = nullptr;

        movie.Call<Object>("Track", 1).Set("TrackOffset", kSecond / 2);
        Select(movie, 0.5, 1);
        movie.Call("Copy");
        Select(movie, 2.5, 0);
        movie.Call("Paste");
        movie.Call("ScaleMovieSegment", 0.0, 1.0, 1.5, false);

        Object items = movie.Get<Object>("UserData");
        items.Call("AddUserData", "note", "kept");
        items.Call("SetUserDataText", "name", 1, "Film", 0);
        items.Call("SetUserDataText", "name", 1, "Pelicula", 8);
        Select(movie, 0.5, 1);
        records = RecordsOf(MovieOf(movie));
        EXPECT_TRUE(movie.Call<bool>("CommitChanges"));
        EXPECT_EQ(movie.Get<int>("TrackCount"), 4);
        EXPECT_EQ(std::ranges::count(records, &kLocalizationFields, &Record::second), 1);
        return Contents("rich");
    }

    // The descriptions of the samples and the tracks' localisation settings, each with the fields of its record.
    static std::vector<Record> RecordsOf(qt::Movie movie) {
        std::vector<Record> records;
        for (int index = 1; index <= qt::GetMovieTrackCount(movie); ++index) {
            qt::Track track = qt::GetMovieIndTrack(movie, index);
            qt::Media media = qt::GetTrackMedia(track);
            qt::OSType type = 0;
            qt::GetMediaHandlerDescription(media, &type, nullptr, nullptr);
            const auto* fields = type == qt::kSoundMedia ? &kSoundFields : &kImageFields;
            qt::OwnedHandle description(qt::NewHandle(0));
            for (int number = 1;; ++number) {
                qt::GetMediaSampleDescription(media, number, description.get());
                if (Failed(qt::GetMoviesError())) break;
                records.emplace_back(std::string(*description, qt::GetHandleSize(description.get())), fields);
            }
            qt::Handle settings = nullptr;
            qt::GetTrackSoundLocalizationSettings(track, &settings);
            qt::OwnedHandle owned(settings);
            if (settings) {
                records.emplace_back(std::string(*settings, qt::GetHandleSize(settings)), &kLocalizationFields);
            }
        }
        return records;
    }

    // Every field that the reader reads, and every field of each record wherever the file holds it.
    std::vector<FieldDamage> DamageTo(const std::string& file) {
        std::vector<standin::FileField> fields = StandIn().FieldsOfFile(file);
        for (const auto& [bytes, recordFields] : records) {
            for (size_t at = file.find(bytes); at != std::string::npos; at = file.find(bytes, at + 1)) {
                for (RecordField field : *recordFields) fields.push_back({at + field.offset, field.kind});
            }
        }
        std::vector<FieldDamage> damage;
        for (standin::FileField field : fields) {
            for (const std::string& value : EdgesOf(field.kind)) {
                if (file.compare(field.offset, value.size(), value) != 0) damage.push_back({field, value});
            }
        }
        return damage;
    }

    // Times and scales that the edits ask for are held within 32 bits.
    static int32_t Held(int64_t value) { return int32_t(std::min<int64_t>(value, INT32_MAX)); }

    // Empty unless the call gave this status and yet changed the movie.
    static std::string Checked(qt::Movie movie, const char* name, const std::function<qt::OSErr()>& call) {
        std::string before = StandIn().Contents(movie);
        if (!Failed(call()) || StandIn().Contents(movie) == before) return "";
        return std::string(name) + " failed and changed the movie; ";
    }

    // QuickTime's edits of the whole movie and of each track, each of which either works or changes nothing; and a
    // flattened copy, which must open when it was written.
    std::string Edit(const Object& object) {
        qt::Movie movie = MovieOf(object);
        qt::TimeValue duration = qt::GetMovieDuration(movie);
        qt::TimeValue half = duration / 2;
        std::string fault;
        auto check = [&](const char* name, const std::function<void()>& call) {
            fault += Checked(movie, name, [&] {
                call();
                return qt::GetMoviesError();
            });
        };

        check("ScaleMovieSegment longer", [&] { qt::ScaleMovieSegment(movie, 0, duration, INT32_MAX); });
        check("ScaleMovieSegment shorter", [&] { qt::ScaleMovieSegment(movie, half, duration - half, 1); });
        check("InsertMovieSegment of itself", [&] { qt::InsertMovieSegment(movie, movie, 0, duration, half); });
        check("InsertEmptyMovieSegment", [&] { qt::InsertEmptyMovieSegment(movie, half, INT32_MAX / 2); });
        check("SetMovieTimeScale",
              [&] { qt::SetMovieTimeScale(movie, Held(qt::GetMovieTimeScale(movie) * 7LL / 3 + 1)); });
        check("NewMovieTrack", [&] { qt::NewMovieTrack(movie, 0, 0, 0); });
        qt::SetMovieSelection(movie, half / 2, half);
        check("ClearMovieSelection", [&] { qt::ClearMovieSelection(movie); });
        qt::SetMovieSelection(movie, 0, qt::GetMovieDuration(movie));
        if (qt::OwnedMovie copy{qt::CopyMovieSelection(movie)}) {
            check("PasteMovieSelection", [&] { qt::PasteMovieSelection(movie, copy.get()); });
        }
        for (int index = 1; index <= qt::GetMovieTrackCount(movie); ++index) {
            qt::Track track = qt::GetMovieIndTrack(movie, index);
            qt::TimeValue length = qt::GetTrackDuration(track);
            check("DeleteTrackSegment", [&] { qt::DeleteTrackSegment(track, 1, length / 2); });
            check("InsertTrackSegment", [&] { qt::InsertTrackSegment(track, track, 0, length, length / 3); });
            check("SetTrackOffset", [&] { qt::SetTrackOffset(track, Held(qt::GetTrackOffset(track) + 1LL)); });
            if (qt::Media media = qt::GetTrackMedia(track)) {
                check("InsertMediaIntoTrack",
                      [&] { qt::InsertMediaIntoTrack(track, 0, 0, qt::GetMediaDuration(media), qt::kFixedOne / 3); });
            }
        }

        object.Call("Flatten", Item("flat"), false, false, false);
        std::error_code error;
        if (std::filesystem::file_size(folder / "flat", error) > 0 && !error && !Open("flat")) {
            fault += "the flattened movie does not open; ";
        }
        std::filesystem::remove(folder / "flat");
        return fault;
    }

    std::vector<Record> records;
};

TEST_F(Sweep, EachFieldAtTheEdgesOfItsTypeIsRefusedOrWorks) {
    const uint32_t stride = std::max<uint32_t>(FromEnvironment("QZ_SWEEP_STRIDE", kDefaultStride), 1);
    const uint32_t only = FromEnvironment("QZ_SWEEP_ONLY", kEveryFile);

    const std::string rich = RichMovie();
    const std::vector<FieldDamage> damage = DamageTo(rich);
    std::map<std::string, std::vector<uint32_t>> faults;
    int opened = 0;
    int refused = 0;
    for (uint32_t file = 0; file < damage.size(); ++file) {
        if (only == kEveryFile ? file % stride != 0 : file != only) continue;
        std::string name = "swept " + std::to_string(file);
        std::ofstream(folder / name, std::ios::binary) << damage[file].Applied(rich);

        EmptyScrap();
        bool didOpen = false;
        std::string fault =
            Caught([&] { return Try(name, didOpen, [&](const Object& movie) { return Edit(movie); }); });
        // What stays alive would be taken for a fault of every file after this one.
        std::string alive = Alive();
        fault += alive + Reported();
        if (!fault.empty()) faults[fault].push_back(file);
        if (!alive.empty()) break;
        ++(didOpen ? opened : refused);
        std::filesystem::remove(folder / name);
        if ((opened + refused) % kFilesPerLoad == 0) Reload();
    }
    for (const auto& [fault, files] : faults) {
        std::string named;
        for (size_t index = 0; index < files.size() && index < kFilesNamedForAFault; ++index) {
            named += "\n  file " + std::to_string(files[index]) + ", " + damage[files[index]].Text(rich);
        }
        ADD_FAILURE() << files.size() << " files: " << fault << named << "\nReplay one with QZ_SWEEP_ONLY=" << files[0]
                      << " movie_tests --gtest_filter=Sweep.*";
    }
    std::printf("%d of %zu damaged files opened, %d refused; the movie had %zu bytes\n", opened, damage.size(), refused,
                rich.size());
}

}  // namespace
}  // namespace qz::test
