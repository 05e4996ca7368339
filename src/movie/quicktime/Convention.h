// How a call crosses QuickTime's dispatcher.
//
// The convention and the selectors are our own: the dispatcher takes a selector and the address of the arguments, one
// word each, and gives one word back. A library shows that it follows them by exporting kConventionMarker. Any other
// could take a selector for something else entirely, so its dispatcher is never called.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

namespace qz::movie::qt {

constexpr char kLibraryName[] = "QuickTime.qts";
constexpr char kDispatcherEntry[] = "theQuickTimeDispatcher";
constexpr char kConventionMarker[] = "QZDispatchConvention1";

using Word = uint32_t;
using Selector = uint32_t;
using Dispatcher = Word(Selector selector, const Word* arguments);

template <typename Type>
constexpr Word ToWord(Type value) {
    static_assert(sizeof(Type) <= sizeof(Word));
    if constexpr (std::is_null_pointer_v<Type>) {
        return 0;
    } else if constexpr (sizeof(Type) == sizeof(Word)) {
        return std::bit_cast<Word>(value);
    } else {
        return static_cast<Word>(value);
    }
}

// A narrow value lies in the low bits of its word. The others mean nothing.
template <typename Type>
Type FromWord(Word word) {
    if constexpr (std::is_null_pointer_v<Type>) {
        return nullptr;
    } else if constexpr (sizeof(Type) == sizeof(Word)) {
        return std::bit_cast<Type>(word);
    } else if constexpr (std::is_same_v<Type, bool>) {
        return static_cast<uint8_t>(word) != 0;
    } else if constexpr (std::is_enum_v<Type>) {
        return static_cast<Type>(static_cast<std::underlying_type_t<Type>>(word));
    } else {
        return static_cast<Type>(word);
    }
}

}  // namespace qz::movie::qt
