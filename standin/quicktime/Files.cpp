// Movie files. Only the routines that save write to one, so a save that was missed shows when it is opened again.

#include "standin/quicktime/Files.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>

#include "standin/quicktime/FileFormat.h"

namespace qz::movie::qt {
namespace {

struct OpenFile : Resource {
    FSSpec spec;
};

// Reference numbers are 16 bits and positive. While new ones last, the number of a closed file is not given out
// again, so that a use of it after the close shows; then the one closed longest ago is. With every number taken by a
// file that is open, there is none to give.
constexpr size_t kMostFileNumbers = INT16_MAX;

struct OpenFiles {
    std::vector<OpenFile*> byNumber;  // less one
    std::deque<int16_t> closed;       // in the order closed, each number once
};

int16_t Open(const FSSpec& spec) {
    OpenFiles& files = State<OpenFiles>();
    bool isNew = files.byNumber.size() < kMostFileNumbers;
    Require(isNew || !files.closed.empty(), Error::File);

    OpenFile* file = Make<OpenFile>("file");
    file->spec = spec;
    if (isNew) {
        files.byNumber.push_back(file);
        return files.byNumber.size();
    }
    int16_t refNum = files.closed.front();
    files.closed.pop_front();
    files.byNumber[refNum - 1] = file;
    return refNum;
}

OpenFile& FileNumbered(int16_t refNum) {
    Expect(refNum >= 1 && refNum <= std::ssize(State<OpenFiles>().byNumber), "an unknown file number");
    return Use<OpenFile>(State<OpenFiles>().byNumber[refNum - 1]);
}

void Close(int16_t refNum) {
    Dispose(&FileNumbered(refNum));
    State<OpenFiles>().closed.push_back(refNum);
}

void MakeEmptyFile(const FSSpec& spec, uint32_t flags) {
    Require((flags & kDeleteCurrentFile) || !std::ifstream(spec.path), Error::File);
    WriteFile(spec, {});
}

// Whether the file holds nothing, or only what this movie put there when it was flattened onto it. What another
// movie or anything else has written there since is not the movie's to replace.
bool HoldsOnlyItsOwn(Movie movie, const FSSpec& spec) {
    Bytes held = ReadFile(spec);
    auto flattened = movie->flattenedInto.find(spec.path);
    return held.empty() || (flattened != movie->flattenedInto.end() && flattened->second == Digest::Of(held));
}

// A movie is added to a file that holds nothing of anyone else's, as when it was flattened onto its own file; it then
// takes the place of what is there. Only a movie that is in its file can be updated.
OSErr Save(Movie movie, int16_t refNum, int16_t resourceId, bool isUpdate) {
    const FSSpec& spec = FileNumbered(refNum).spec;
    Require(resourceId == kDataForkResourceId, Error::BadValue);
    Require(isUpdate ? !ReadFile(spec).empty() : HoldsOnlyItsOwn(movie, spec), Error::WrongState);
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
    Close(refNum);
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
        if (track.media) track.media->samples.HoldAllData();
    }
    MakeEmptyFile(*spec, fileFlags);
    Bytes flattened = EncodeMovie(image, flags & kFlattenMovieBeforeData);
    WriteFile(*spec, flattened);
    movie->flattenedInto.insert_or_assign(spec->path, Digest::Of(flattened));
    return NewMovie(image);
}

}  // namespace qz::movie::qt
