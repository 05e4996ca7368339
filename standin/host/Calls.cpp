#include "standin/host/Calls.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdarg>
#include <cstring>

#include "standin/host/Host.h"
#include "standin/host/Strings.h"

namespace qz::standin {
namespace {

using Word = uint32_t;

constexpr size_t kMostArgumentWords = 32;

// As the caller removes the arguments, a function may be given more words than it reads.
struct ArgumentBlock {
    std::byte bytes[kMostArgumentWords * sizeof(Word)];
};

// Each slot has functions of its own, which is how a call finds its Callback.
constexpr size_t kSlotCount = 256;
constinit std::array<const Callback*, kSlotCount> callbacks{};

size_t SizeOnStack(ValueType type) { return type == ValueType::Double ? sizeof(double) : sizeof(Word); }

bool IsFloating(ValueType type) { return type == ValueType::Single || type == ValueType::Double; }

template <typename Type>
Type Load(const std::byte* place) {
    Type value;
    std::memcpy(&value, place, sizeof value);
    return value;
}

template <typename Type>
void Store(std::byte* place, Type value) {
    std::memcpy(place, &value, sizeof value);
}

// A string or object in the word has a reference of its own, which ReleaseWord drops.
Word ToOwnedWord(ValueType type, const Value& value) {
    switch (type) {
    case ValueType::Boolean: return value.As<bool>();
    case ValueType::Integer: return value.As<int32_t>();
    case ValueType::Single: return std::bit_cast<Word>(value.As<float>());
    case ValueType::String: return reinterpret_cast<Word>(HandOver(value.As<CountedString>()));
    case ValueType::Object: return reinterpret_cast<Word>(value.As<Object>().Detach());
    case ValueType::Address: return reinterpret_cast<Word>(value.As<void*>());
    default: return 0;
    }
}

void ReleaseWord(ValueType type, Word word) {
    if (type == ValueType::String) CountedString::Adopt(reinterpret_cast<HostString*>(word));
    if (type == ValueType::Object) Object::Adopt(reinterpret_cast<HostObject*>(word));
}

// The word is good while `value` lives.
void WriteArgument(ValueType type, std::byte* place, const Value& value) {
    if (type == ValueType::Double) return Store(place, value.As<double>());
    Word word = ToOwnedWord(type, value);
    Store(place, word);
    ReleaseWord(type, word);
}

}  // namespace

Value ReadValue(ValueType type, const std::byte* place) {
    switch (type) {
    case ValueType::Boolean: return Load<uint8_t>(place) != 0;
    case ValueType::Integer: return Load<int32_t>(place);
    case ValueType::Single: return Load<float>(place);
    case ValueType::Double: return Load<double>(place);
    case ValueType::String: return Borrowed(Load<HostString*>(place));
    case ValueType::Object: return Load<HostObject*>(place);
    case ValueType::Address: return Load<void*>(place);
    default: return {};
    }
}

void WriteField(ValueType type, std::byte* field, const Value& value) {
    if (type == ValueType::Boolean) return Store(field, value.As<bool>());
    if (type == ValueType::Double) return Store(field, value.As<double>());
    Word old = Load<Word>(field);
    Store(field, ToOwnedWord(type, value));
    ReleaseWord(type, old);
}

// Arguments are only lent, and `arguments` holds them until the call returns.
Value Invoke(host::HostFunction function, const Signature& signature, std::vector<Value> arguments) {
    if (arguments.size() != signature.parameters.size()) throw HostError("wrong arguments for " + signature.name);

    ArgumentBlock block{};
    size_t used = 0;
    for (size_t i = 0; i < arguments.size(); ++i) {
        ValueType type = signature.parameters[i];
        if (used + SizeOnStack(type) > sizeof block) throw HostError("too many arguments for " + signature.name);
        WriteArgument(type, block.bytes + used, arguments[i]);
        used += SizeOnStack(type);
    }

    if (IsFloating(signature.result)) return function.As<double(ArgumentBlock)>()(block);
    Word word = function.As<Word(ArgumentBlock)>()(block);
    Value result = ReadValue(signature.result, reinterpret_cast<const std::byte*>(&word));
    ReleaseWord(signature.result, word);
    return result;
}

Callback::Callback(Signature signature, Handler handler)
    : signature_(std::move(signature)),
      handler_(std::move(handler)),
      slot_(std::ranges::find(callbacks, nullptr) - callbacks.begin()) {
    if (slot_ == kSlotCount) throw HostError("the host's classes have too many members");
    callbacks[slot_] = this;
}

Callback::~Callback() { callbacks[slot_] = nullptr; }

Value Callback::Run(const std::byte* stack) const {
    std::vector<Value> arguments;
    for (ValueType type : signature_.parameters) {
        arguments.push_back(ReadValue(type, stack));
        stack += SizeOnStack(type);
    }
    return handler_(arguments);
}

template <typename Result>
[[gnu::noinline]] Result Callback::Answer(const std::byte* stack) const noexcept {
    return EndingIfMemoryRunsOut([&]() -> Result {
        Value result = Run(stack);
        if constexpr (std::is_same_v<Result, Word>) {
            return ToOwnedWord(signature_.result, result);
        } else {
            return signature_.result == ValueType::Single ? result.As<float>() : result.As<double>();
        }
    });
}

// An IA-32 va_list is the address of the second word. The frame pointer would not do for finding the arguments, as
// MinGW may realign the stack before it sets up the frame.
template <typename Result, size_t kSlot>
Result Callback::Enter(Word first, ...) {
    va_list rest;
    va_start(rest, first);
    const std::byte* stack = reinterpret_cast<const std::byte*>(rest) - sizeof first;
    va_end(rest);
    return callbacks[kSlot]->Answer<Result>(stack);
}

host::HostFunction Callback::Function() const {
    return [this]<size_t... kSlot>(std::index_sequence<kSlot...>)->host::HostFunction {
        static constexpr std::array kWordEntries = {&Enter<Word, kSlot>...};
        static constexpr std::array kFloatingEntries = {&Enter<double, kSlot>...};
        if (IsFloating(signature_.result)) return reinterpret_cast<void (*)()>(kFloatingEntries[slot_]);
        return reinterpret_cast<void (*)()>(kWordEntries[slot_]);
    }
    (std::make_index_sequence<kSlotCount>());
}

}  // namespace qz::standin
