#include "runtime/Strings.h"

#include <algorithm>

#include "core/string.h"
#include "runtime/Exceptions.h"
#include "runtime/HotRoutines.h"
#include "runtime/Run.h"

namespace qz::runtime {

StringStorage* Input(StringStorage* prompt) {
    RunRecord& run = RunRecord::Current();
    run.PauseIfRequested();
    CountedString answer = run.Sink().Input(CountedString::Share(prompt).ToUTF8().View());
    answer.SetEncoding(UTF8Encoding);
    return answer.Detach();
}

void Print(StringStorage* text) {
    RunRecord& run = RunRecord::Current();
    run.PauseIfRequested();
    run.Sink().Print(CountedString::Share(text).ToUTF8().View());
}

int32_t RuntimeStringCompare(StringStorage* a, StringStorage* b) { return CompareRecords(a, b); }

StringStorage* RuntimeAddString(StringStorage* a, StringStorage* b) {
    StringStorage* joined = ConcatenateRecords(a, b);
    if (!joined && a && b && a->length > 0) RaiseNewException(BuiltInClass::OutOfMemoryException);
    return joined;
}

StringStorage* RuntimeBuildString(const char* bytes, int32_t length) {
    return CountedString({bytes, static_cast<size_t>(std::max(length, 0))}, UnknownEncoding).Detach();
}

[[gnu::aligned(kHotRoutineAlignment)]] void RuntimeLockString(StringStorage* string) { StringStorage::Retain(string); }

[[gnu::aligned(kHotRoutineAlignment)]] void RuntimeUnlockString(StringStorage* string) {
    StringStorage::Release(string);
}

[[gnu::aligned(kHotRoutineAlignment)]] void RuntimeLockUnlockStrings(StringStorage* added, StringStorage* dropped) {
    RuntimeLockString(added);
    RuntimeUnlockString(dropped);
}

}  // namespace qz::runtime
