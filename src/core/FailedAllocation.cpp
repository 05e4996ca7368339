/*
 * Counts the live scopes, so a failure noted after an inner one ends still throws while an outer
 * one lives.
 */
#include "core/FailedAllocation.h"

#include <new>

namespace qz {
namespace {

constinit int unwindingScopes = 0;

}  // namespace

UnwindOnFailedAllocation::UnwindOnFailedAllocation() { ++unwindingScopes; }

UnwindOnFailedAllocation::~UnwindOnFailedAllocation() { --unwindingScopes; }

void NoteFailedAllocation() {
    if (unwindingScopes > 0) throw std::bad_alloc();
}

}  // namespace qz
