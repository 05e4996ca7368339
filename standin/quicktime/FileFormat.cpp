#include "standin/quicktime/FileFormat.h"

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

struct Writer {
    void Number(auto& number) { bytes += AsBytes(number); }
    void Count(uint32_t& count) { Number(count); }

    Bytes bytes;
};

struct Reader {
    template <typename Type>
    void Number(Type& number) {
        number = FromBytes<Type>(rest);
        rest.remove_prefix(sizeof number);
    }

    void Count(uint32_t& count) {
        Number(count);
        Require(count <= rest.size(), Error::BadValue);
    }

    std::string_view rest;
};

// One walk both writes and reads.
template <typename Type>
void Transfer(auto& stream, Type& value) {
    if constexpr (std::is_arithmetic_v<Type>) {
        stream.Number(value);
    } else if constexpr (requires { value.has_value(); }) {
        uint32_t count = value.has_value();
        stream.Count(count);
        if (count != 0) Transfer(stream, value ? *value : value.emplace());
    } else if constexpr (requires { value.resize(0); }) {
        uint32_t count = value.size();
        stream.Count(count);
        value.resize(count);
        for (auto& element : value) Transfer(stream, element);
    } else {
        std::apply([&](auto&... fields) { (Transfer(stream, fields), ...); }, FieldsOf(value));
    }
}

}  // namespace

Bytes EncodeMovie(MovieImage image, bool fastStart) {
    Writer writer{Bytes(fastStart ? kFastStartHeader : kPlainHeader)};
    Transfer(writer, image);
    return writer.bytes;
}

MovieImage DecodeMovie(std::string_view bytes) {
    Require(bytes.starts_with(kPlainHeader) || bytes.starts_with(kFastStartHeader), Error::BadValue);
    Reader reader{bytes.substr(bytes.find('\n') + 1)};
    MovieImage image;
    Transfer(reader, image);
    return image;
}

}  // namespace qz::movie::qt
