// The adapter through which the entries behind a script's built-in functions are written over CountedString. Generated
// code calls them directly, so none may throw.
#pragma once

#include <type_traits>

#include "standin/host/Entries.h"
#include "standin/host/Host.h"

namespace qz::standin {

template <auto kFunction>
struct StringAdapter;

template <typename Result, typename... Parameters, Result (*kFunction)(Parameters...)>
struct StringAdapter<kFunction> {
    template <typename Type>
    using AtBorder = std::conditional_t<std::is_same_v<std::decay_t<Type>, CountedString>, HostString*, Type>;

    static AtBorder<Result> Call(AtBorder<Parameters>... arguments) {
        return Cross(kFunction(Pass(Cross(arguments))...));
    }

    // The caller holds its arguments until the entry returns, so the function reads them without a reference of its
    // own; whatever keeps one, as the character index does, takes it by copying.
    static BorrowedString Cross(HostString* argument) { return BorrowedString(argument); }
    static HostString* Cross(CountedString result) { return HandOver(std::move(result)); }
    static int32_t Cross(int32_t number) { return number; }
    static double Cross(double number) { return number; }

    static const CountedString& Pass(const BorrowedString& argument) { return *argument; }
    template <typename Number>
    static Number Pass(Number number) {
        return number;
    }
};

// The function as an entry: it borrows the strings that it is given, and hands over the one that it returns.
template <auto kFunction>
constexpr auto AsEntry = Guarded<StringAdapter<kFunction>::Call>;

// A text that the core library was to make at least `length` bytes long: a join may convert its pieces into a wider
// encoding. Short of memory, it gives the empty text or leaves a piece out, and that is no result to hand on.
inline CountedString Made(CountedString text, int64_t length) {
    if (text.Length() < length) EndForWantOfMemory();
    return text;
}

}  // namespace qz::standin
