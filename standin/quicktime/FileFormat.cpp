#include "standin/quicktime/FileFormat.h"

#include <cmath>
#include <set>
#include <tuple>

#include "standin/quicktime/Handles.h"

namespace qz::movie::qt {
namespace {

constexpr std::string_view kPlainHeader = "stand-in movie\n";
constexpr std::string_view kFastStartHeader = "stand-in movie, fast start\n";

auto FieldsOf(Rect& r) { return std::tie(r.left, r.top, r.right, r.bottom); }
auto FieldsOf(Edit& e) { return std::tie(e.duration, e.mediaStart, e.rate); }
auto FieldsOf(Sample& s) { return std::tie(s.data, s.description, s.duration, s.isSync, s.isReference); }
auto FieldsOf(UserDataItem& i) { return std::tie(i.type, i.bytes, i.region, i.isTranslation); }
auto FieldsOf(MediaContents& m) { return std::tie(m.type, m.scale, m.samples, m.balance, m.bass, m.treble); }
auto FieldsOf(TrackImage& i) { return std::tie(i.track, i.media); }
auto FieldsOf(MovieImage& i) { return std::tie(i.movie, i.tracks); }

auto FieldsOf(TrackContents& t) {
    return std::tie(t.id, t.width, t.height, t.volume, t.enabled, t.localization, t.list.edits);
}

auto FieldsOf(MovieContents& m) {
    return std::tie(m.scale, m.time, m.selectionStart, m.selectionDuration, m.box, m.items);
}

template <typename Type>
concept Optional = requires(Type value) {
    value.has_value();
};

template <typename Type>
concept List = requires(Type value) {
    value.resize(0);
};

template <typename Type>
concept Samples = std::is_same_v<Type, SampleList>;

// The fewest bytes that a value takes in a file: a list or an optional value takes its count alone.
template <typename Type>
size_t LeastSize() {
    if constexpr (std::is_arithmetic_v<Type>) {
        return sizeof(Type);
    } else if constexpr (Optional<Type> || List<Type> || Samples<Type>) {
        return sizeof(uint32_t);
    } else {
        Type value{};
        return std::apply(
            [](auto&... fields) { return (LeastSize<std::remove_reference_t<decltype(fields)>>() + ...); },
            FieldsOf(value));
    }
}

struct Writer {
    void Number(auto& number) { bytes += AsBytes(number); }
    void Count(uint32_t& count, size_t, uint32_t) { Number(count); }

    Bytes bytes;
};

// Every field is checked as it is read, so that a damaged file is refused before any of it is used: a list may not
// claim more elements than the bytes left could hold, since making them would take memory far beyond the file's size.
struct Reader {
    template <typename Type>
    void Number(Type& number) {
        Require(rest.size() >= sizeof number, Error::BadFile);
        number = FromBytes<Type>(rest);
        rest.remove_prefix(sizeof number);
    }

    void Number(bool& flag) {
        uint8_t byte = 0;
        Number(byte);
        Require(byte <= 1, Error::BadFile);
        flag = byte;
    }

    void Count(uint32_t& count, size_t elementSize, uint32_t most) {
        Number(count);
        Require(count <= most && count <= rest.size() / elementSize, Error::BadFile);
    }

    std::string_view rest;
};

// Reads as the reader does, and notes where each number lies. The bytes of a list of bytes are its contents, not
// numbers, and only their count is noted.
struct Recorder : Reader {
    using Kind = standin::FileField::Kind;

    template <typename Type>
    void Number(Type& number) {
        if constexpr (!std::is_same_v<Type, char>) Note(KindOf<Type>());
        Reader::Number(number);
    }

    void Count(uint32_t& count, size_t elementSize, uint32_t most) {
        Note(Kind::Count);
        Reader::Count(count, elementSize, most);
    }

    template <typename Type>
    static constexpr Kind KindOf() {
        if constexpr (std::is_same_v<Type, bool>) {
            return Kind::Boolean;
        } else if constexpr (std::is_same_v<Type, int16_t>) {
            return Kind::Integer16;
        } else if constexpr (std::is_same_v<Type, int32_t>) {
            return Kind::Integer32;
        } else if constexpr (std::is_same_v<Type, uint32_t>) {
            return Kind::Unsigned32;
        } else {
            static_assert(std::is_same_v<Type, double>, "a number of a kind that files do not hold");
            return Kind::Double;
        }
    }

    void Note(Kind kind) { fields.push_back({size_t(rest.data() - file.data()), kind}); }

    std::string_view file;
    std::vector<standin::FileField> fields;
};

// One walk both writes and reads.
template <typename Type>
void Transfer(auto& stream, Type& value) {
    if constexpr (std::is_arithmetic_v<Type>) {
        stream.Number(value);
    } else if constexpr (Optional<Type>) {
        uint32_t count = value.has_value();
        stream.Count(count, LeastSize<typename Type::value_type>(), 1);
        if (count != 0) Transfer(stream, value ? *value : value.emplace());
    } else if constexpr (Samples<Type>) {
        std::vector<Sample> samples = std::move(value).Release();
        Transfer(stream, samples);
        value = SampleList(std::move(samples));
    } else if constexpr (List<Type>) {
        uint32_t count = value.size();
        stream.Count(count, LeastSize<typename Type::value_type>(), UINT32_MAX);
        value.resize(count);
        for (auto& element : value) Transfer(stream, element);
    } else {
        std::apply([&](auto&... fields) { (Transfer(stream, fields), ...); }, FieldsOf(value));
    }
}

// Durations are summed as the library does, in 32 bits, so no sum may pass that range.
template <typename Item>
void RequireDurations(const auto& items, TimeValue Item::*duration) {
    int64_t sum = 0;
    for (const Item& item : items) {
        Require(item.*duration >= 0, Error::BadFile);
        sum += item.*duration;
        Require(sum <= INT32_MAX, Error::BadFile);
    }
}

// What the rest of the library takes for granted of a movie, and a damaged file may not give. The edit states find a
// track again by its id, so no two tracks may share one.
void RequireUsable(const MovieImage& image) {
    Require(image.movie.scale > 0, Error::BadFile);
    std::set<int32_t> ids;
    for (const auto& [track, media] : image.tracks) {
        Require(ids.insert(track.id).second, Error::BadFile);
        Require(track.width >= 0 && track.height >= 0, Error::BadFile);
        for (const Edit& edit : track.list.edits) Require(edit.IsUsable(), Error::BadFile);
        RequireDurations(track.list.edits, &Edit::duration);
        if (!media) continue;
        Require(media->scale > 0, Error::BadFile);
        RequireDurations(media->samples, &Sample::duration);
    }
}

// An older release scaled edits down past the least rate and saved them. An edit that slow ends within a hair of where
// it starts, and shows the sample there alone, as it does at the least rate, where it is held.
void HoldSlowRatesAtTheLeast(MovieImage& image) {
    for (TrackImage& track : image.tracks) {
        for (Edit& edit : track.track.list.edits) {
            if (!edit.IsEmpty() && edit.rate > 0 && edit.rate < Edit::kLeastRate) edit.rate = Edit::kLeastRate;
        }
    }
}

// An edit's start a hair below 0 is where the library takes the media to start, and is kept as 0.
void TakeStartsNearZeroForZero(MovieImage& image) {
    for (TrackImage& track : image.tracks) {
        for (Edit& edit : track.track.list.edits) {
            if (!edit.IsEmpty() && edit.mediaStart < 0) edit.mediaStart = 0;
        }
    }
}

}  // namespace

Bytes EncodeMovie(MovieImage image, bool fastStart) {
    TakeStartsNearZeroForZero(image);
    Writer writer{Bytes(fastStart ? kFastStartHeader : kPlainHeader)};
    Transfer(writer, image);
    return writer.bytes;
}

MovieImage DecodeMovie(std::string_view bytes) {
    Require(bytes.starts_with(kPlainHeader) || bytes.starts_with(kFastStartHeader), Error::BadFile);
    Reader reader{bytes.substr(bytes.find('\n') + 1)};
    MovieImage image;
    Transfer(reader, image);
    HoldSlowRatesAtTheLeast(image);
    RequireUsable(image);
    TakeStartsNearZeroForZero(image);
    return image;
}

std::vector<standin::FileField> FieldsOf(std::string_view bytes) {
    Recorder recorder{{bytes.substr(bytes.find('\n') + 1)}, bytes, {}};
    MovieImage image;
    try {
        Transfer(recorder, image);
    } catch (Error) {
    }
    return recorder.fields;
}

}  // namespace qz::movie::qt
