// The format of the stand-in's movie files, which is its own: a line of text, and then the fields of a MovieImage as
// they lie in memory, with a count in front of every list.
#pragma once

#include "standin/quicktime/Movies.h"

namespace qz::movie::qt {

// A file for a fast start differs only in its first line.
Bytes EncodeMovie(MovieImage image, bool fastStart);

// Throws Error::BadFile for what is not a whole movie, or one that the library could not use.
MovieImage DecodeMovie(std::string_view bytes);

// Where the reader finds each of the file's numbers, up to the end or the first that it refuses.
std::vector<standin::FileField> FieldsOf(std::string_view bytes);

}  // namespace qz::movie::qt
