// Calls across the plug-in boundary whose signature is known only at run time, in both directions.
//
// Arguments lie on the stack as words, first to last, and the caller removes them. They are borrowed, whereas a string
// or object that is returned carries a reference for the caller.
#pragma once

#include "standin/host/Signature.h"
#include "standin/host/Value.h"

namespace qz::standin {

Value Invoke(host::HostFunction function, const Signature& signature, std::vector<Value> arguments);

// A plain function that runs a Handler. Its address is good for as long as the Callback lives.
class Callback {
public:
    Callback(Signature signature, Handler handler);
    ~Callback();
    Callback(const Callback&) = delete;
    Callback& operator=(const Callback&) = delete;

    host::HostFunction Function() const;

private:
    template <typename Result, size_t kSlot>
    static Result Enter(uint32_t first, ...);

    template <typename Result>
    Result Answer(const std::byte* stack) const noexcept;
    Value Run(const std::byte* stack) const;

    Signature signature_;
    Handler handler_;
    size_t slot_;
};

// A field of a data block, or an argument. A field owns a reference to its string or object.
Value ReadValue(ValueType type, const std::byte* place);
void WriteField(ValueType type, std::byte* field, const Value& value);

}  // namespace qz::standin
