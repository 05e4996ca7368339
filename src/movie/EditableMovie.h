// The class EditableMovie: a host Movie that belongs to an open movie file, and can be edited and written back.
//
// An edit is reported in up to three ways. Refreshing shows it, counting it tells the host, and marking the movie as
// changed has it saved on closing.
#pragma once

#include "movie/Conversions.h"

namespace qz::movie {

struct EditableMovieData {
    qt::Movie movie;
    int16_t fileRefNum;
    int16_t resourceId;
    bool changed;
    bool isNewFile;  // the file does not hold the movie yet
    bool saveOnClose;
    qt::TimeValue cachedTime;  // as last read or set through this object, or found by a track's search
    qt::TimeValue selectionStart;
    qt::TimeValue selectionDuration;
    qt::MovieEditState undoState;
    qt::MovieEditState redoState;
};

static_assert(sizeof(EditableMovieData) == 32);

// An instance that has a movie.
struct EditableMovie {
    static std::optional<EditableMovie> Of(HostObject* object);

    void Refresh() const;
    void MarkChanged() const { data.changed = true; }
    void MarkChangedUnlessFailed(qt::OSErr status) const { data.changed |= !Failed(status); }
    void CountEdit() const;

    // Refreshes, marks and counts.
    void ReportEdit() const;

    HostObject* object;
    EditableMovieData& data;
    qt::Movie movie;
};

HostClassDefinition& EditableMovieClass();

void SetTime(qt::Movie movie, qt::TimeValue time);

// The movie keeps QuickTime's progress dialog from then on.
void ShowProgress(qt::Movie movie);

}  // namespace qz::movie
