// QuickTime's routines as typed functions: qt::GetMovieDuration(movie).
//
// A routine that is not bound writes nothing, so every variable whose address is passed starts with a value.
#pragma once

#include <memory>

#include "movie/quicktime/Binding.h"
#include "movie/quicktime/Constants.h"

namespace qz::movie::qt {

template <typename Signature>
struct Routine;

template <typename Result, typename... Parameters>
struct Routine<Result(Parameters...)> {
    Selector selector;
    Word unboundResult;

    Result operator()(Parameters... arguments) const {
        // The spare word is for a routine without parameters.
        const Word words[] = {ToWord(arguments)..., 0};
        [[maybe_unused]] Word result = Dispatch(selector, words).value_or(unboundResult);
        if constexpr (!std::is_void_v<Result>) return FromWord<Result>(result);
    }
};

#define QZ_ROUTINE(selector, name, unbound, signature) \
    inline constexpr Routine<signature> name{selector, ToWord(unbound)};
#include "movie/quicktime/RoutineTable.h"
#undef QZ_ROUTINE

template <auto& kDispose>
struct Disposer {
    void operator()(auto* resource) const { kDispose(resource); }
};

// These dispose of what they hold at the end of the scope.
using OwnedHandle = std::unique_ptr<char*, Disposer<DisposeHandle>>;
using OwnedAtomContainer = std::unique_ptr<char*, Disposer<QTDisposeAtomContainer>>;
using OwnedMovie = std::unique_ptr<MovieRecord, Disposer<DisposeMovie>>;
using OwnedPicture = std::unique_ptr<PictureRecord, Disposer<KillPicture>>;

// For a field of a data block, which cannot be a smart pointer: disposes of what it holds, if anything, and clears it.
template <typename Resource>
void Discard(Resource*& field, const auto& dispose) {
    if (field) dispose(field);
    field = nullptr;
}

}  // namespace qz::movie::qt
