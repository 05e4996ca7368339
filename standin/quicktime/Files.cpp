// Movie files. Only the routines that save write to one, so a save that was missed shows when it is opened again.

#include "standin/quicktime/Files.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "standin/quicktime/FileFormat.h"

namespace qz::movie::qt {
namespace {

struct OpenFile : Resource {
    FSSpec spec;
};

// By reference number, less one. A number is never used again.
using OpenFiles = std::vector<OpenFile*>;

int16_t Open(const FSSpec& spec) {
    State<OpenFiles>().emplace_back(Make<OpenFile>("file"))->spec = spec;
    return State<OpenFiles>().size();
}

OpenFile& FileNumbered(int16_t refNum) {
    Expect(refNum >= 1 && refNum <= std::ssize(State<OpenFiles>()), "an unknown file number");
    return Use<OpenFile>(State<OpenFiles>()[refNum - 1]);
}

void MakeEmptyFile(const FSSpec& spec, uint32_t flags) {
    Require((flags & kDeleteCurrentFile) || !std::ifstream(spec.path), Error::File);
    WriteFile(spec, {});
}

OSErr Save(Movie movie, int16_t refNum, int16_t resourceId, bool isUpdate) {
    const FSSpec& spec = FileNumbered(refNum).spec;
    Require(resourceId == kDataForkResourceId, Error::BadValue);
    Require(ReadFile(spec).empty() != isUpdate, Error::WrongState);
    WriteFile(spec, EncodeMovie(ImageOf(movie), false));
    return OSErr::None;
}

}  // namespace

Bytes ReadFile(const FSSpec& spec) {
    std::ifstream file(spec.path, std::ios::binary);
    Require(file.is_open(), Error::File);
    try {
        return {std::istreambuf_iterator<char>(file), {}};
    } catch (const std::ios::failure&) {
        throw Error::File;
    }
}

void WriteFile(const FSSpec& spec, std::string_view bytes) {
    std::ofstream file(spec.path, std::ios::binary);
    Require(bool(file << bytes << std::flush), Error::File);
}

OSErr NativePathNameToFSSpec(const char* path, FSSpec* result, int32_t) {
    Require(std::strlen(path) < sizeof result->path, Error::BadValue);
    std::strcpy(result->path, path);
    return OSErr::None;
}

OSErr CreateMovieFile(const FSSpec* spec, OSType, int16_t, uint32_t flags, int16_t* refNum, Movie* result) {
    MakeEmptyFile(*spec, flags);
    *refNum = Open(*spec);
    *result = NewMovie();
    return OSErr::None;
}

OSErr OpenMovieFile(const FSSpec* spec, int16_t* refNum, int8_t) {
    ReadFile(*spec);
    *refNum = Open(*spec);
    return OSErr::None;
}

OSErr CloseMovieFile(int16_t refNum) {
    Dispose(&FileNumbered(refNum));
    return OSErr::None;
}

OSErr NewMovieFromFile(Movie* result, int16_t refNum, int16_t* resourceId, Nil, int16_t, Nil) {
    *result = NewMovie(DecodeMovie(ReadFile(FileNumbered(refNum).spec)));
    *resourceId = kDataForkResourceId;
    return OSErr::None;
}

OSErr AddMovieResource(Movie movie, int16_t refNum, int16_t* resourceId, Nil) {
    return Save(movie, refNum, *resourceId, false);
}

OSErr UpdateMovieResource(Movie movie, int16_t refNum, int16_t resourceId, Nil) {
    return Save(movie, refNum, resourceId, true);
}

Movie FlattenMovieData(Movie movie, int32_t flags, const FSSpec* spec, OSType, int16_t, uint32_t fileFlags) {
    Require(flags & kFlattenIntoDataFork, Error::BadValue);
    MovieImage image = ImageOf(movie);
    for (TrackImage& track : image.tracks) {
        if (!track.media) continue;
        for (Sample& sample : track.media->samples) sample.isReference = false;
    }
    MakeEmptyFile(*spec, fileFlags);
    WriteFile(*spec, EncodeMovie(image, flags & kFlattenMovieBeforeData));
    return NewMovie(image);
}

}  // namespace qz::movie::qt
