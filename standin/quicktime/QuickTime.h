// A stand-in for QuickTime, as its users other than the plug-in see it: the stand-in host, and tests.
//
// It is the library QuickTime.qts, and keeps real state: movies with edit lists and samples, files in a format of its
// own, worlds with pixels. Passing it something that is nil or has been disposed of gives an assertion report. What can
// be done through the routines of the dispatcher is not repeated here.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "hostapi/HostRecords.h"
#include "movie/quicktime/Constants.h"
#include "movie/quicktime/Convention.h"
#include "platform/Modules.h"

namespace qz::standin {

namespace qt = movie::qt;

using Colour = uint32_t;  // 0x00RRGGBB
constexpr Colour kWhite = 0xFFFFFF;

struct Image {
    Image() = default;
    Image(int width, int height, Colour colour) : width(width), height(height), pixels(width * height, colour) {}

    Colour& At(int x, int y) { return pixels[y * width + x]; }
    Colour At(int x, int y) const { return pixels[y * width + x]; }
    bool operator==(const Image&) const = default;

    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;  // row by row from the top
};

struct Size {
    int width = 0;
    int height = 0;
};

// The codec besides 'raw '. Between key frames it stores only the difference from the frame before.
constexpr qt::OSType kDifferenceCodec = qt::Code("diff");

// What the user does in a settings dialog. An exporter's takes only the status.
struct DialogAnswer {
    qt::OSErr status = qt::OSErr::None;
    qt::OSType codecType = qt::kRawCodec;
    int16_t depth = 0;
    int32_t keyFrameRate = 1;
};

struct MediaFacts {
    bool editsBegun = false;
    int ownSamples = 0;
    int referredSamples = 0;  // inserted from another media while no edits were begun

    bool operator==(const MediaFacts&) const = default;
};

// How much the library's searches have looked at since it was loaded. A test compares these at two sizes of a movie.
struct SearchFacts {
    int64_t recordsVisited = 0;   // by going through every record that the library has made
    int64_t samplesCompared = 0;  // with an edit, to find the samples that it shows
    int64_t itemsVisited = 0;     // of a movie's user data, to find one by its index
};

struct EffectFacts {
    qt::OSType type = 0;
    int32_t wipeId = 0;

    bool operator==(const EffectFacts&) const = default;
};

// A number that a movie file holds: each that the reader reads, with the counts of lists and of bytes. No field of
// the file's own is a Float; the records that its bytes hold may have them.
struct FileField {
    enum class Kind { Boolean, Integer16, Integer32, Unsigned32, Double, Count, Float };

    size_t offset;
    Kind kind;
};

class QuickTime {
public:
    // Null unless the process has loaded the stand-in.
    static QuickTime* Loaded() {
        std::string path = platform::LoadedModulePath(qt::kLibraryName);
        platform::Module library = path.empty() ? nullptr : platform::OpenModule(path.c_str());
        if (!library) return nullptr;
        auto* get = reinterpret_cast<QuickTime* (*)()>(platform::FindSymbol(library, "QZStandInQuickTime"));
        platform::CloseModule(library);
        return get ? get() : nullptr;
    }

    virtual qt::Word Dispatch(qt::Selector selector, const qt::Word* arguments) = 0;

    // It is 6.0 at the start.
    virtual void SetVersion(uint32_t version) = 0;
    virtual void AnswerDialogs(DialogAnswer answer) = 0;

    // The routine's next call, or its next so many, do nothing and give an error, nil or 0.
    virtual void FailNext(const std::string& routine, int calls = 1) = 0;
    virtual int CountCalls(const std::string& routine) = 0;

    // How many of each kind of thing are alive, and how many locks are held. Kinds with none are left out.
    virtual std::map<std::string, int> Live() = 0;

    // The bytes of samples, blocks and pixels that its records hold, alive or disposed of. The scrap is not a record.
    virtual size_t BytesHeld() = 0;

    // An image is a QuickDraw picture, a graphics world or a bitmap.
    virtual void* NewImage(host::HostPictureKind kind, const Image& image) = 0;
    virtual Image ReadImage(void* image) = 0;
    virtual Size SizeOfImage(void* image) = 0;  // without a copy of its pixels
    virtual void DisposeImage(void* image) = 0;

    // The movie may be null, and stays the caller's. CloseComponent disposes of the controller.
    virtual qt::MovieController NewController(qt::Movie movie) = 0;

    // Node 1 is a panorama with the hot spots 101 and 102, of which the first leads to node 2, an object with none.
    virtual qt::Movie NewVRMovie() = 0;

    virtual bool ShowsProgress(qt::Movie movie) = 0;
    virtual MediaFacts Inspect(qt::Media media) = 0;
    virtual EffectFacts LastEffect() = 0;
    virtual SearchFacts Searched() = 0;

    // The fields of a whole movie file, in the order read. What is refused gives those read until then.
    virtual std::vector<FileField> FieldsOfFile(const std::string& file) = 0;

    // The movie as its file would hold it, to compare one moment with another.
    virtual std::string Contents(qt::Movie movie) = 0;

protected:
    ~QuickTime() = default;
};

}  // namespace qz::standin
