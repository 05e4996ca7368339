// The host's values as C++ sees them: Object, a counted reference, and Value, which holds any of the language's types.
//
//     Object script = host.New("QzScript");
//     script.On("Print", [&](std::string text) { output += text; });
//     script.Set("Source", "Print \"Hello\"");
//     script.Call("Run");
//     int state = script.Get<int>("State");
//
// Names are matched without regard to letter case. A name that does not exist, or a value of the wrong type, is a
// mistake of the application and throws HostError.
#pragma once

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "core/string.h"
#include "hostapi/HostRecords.h"

namespace qz::standin {

using host::HostObject;
using host::HostString;

class Class;
class Handler;
class Value;

class HostError : public std::runtime_error {
    using runtime_error::runtime_error;
};

class Object {
public:
    Object() = default;
    Object(std::nullptr_t) {}
    Object(const Object& other) : Object(Share(other.object_)) {}
    Object(Object&& other) noexcept : object_(other.Detach()) {}
    Object& operator=(Object other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Object();

    // Adopt takes over the caller's reference, and Share takes one of its own.
    static Object Adopt(HostObject* object);
    static Object Share(HostObject* object);

    HostObject* Pointer() const { return object_; }
    [[nodiscard]] HostObject* Detach() { return std::exchange(object_, nullptr); }

    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const Object&) const = default;

    const Class& GetClass() const;
    const std::string& ClassName() const;
    int ReferenceCount() const;

    template <typename Result>
    Result Get(std::string_view property) const;
    void Set(std::string_view property, const Value& value) const;

    // Numbers are converted to the declared types. For a ByRef parameter pass the address of an int32_t, a double or
    // a CountedString.
    template <typename Result = void, typename... Arguments>
    Result Call(std::string_view method, const Arguments&... arguments) const;

    // Installs the handler of an event of this instance; an empty one removes it.
    void On(std::string_view event, Handler handler) const;

    // The data of the class in this object's chain that was made with Host::DefineClass<Block>.
    template <typename Block>
    Block& Data() const {
        return *static_cast<Block*>(FindData(typeid(Block)));
    }

private:
    Value GetValue(std::string_view property) const;
    Value CallWith(std::string_view method, std::vector<Value> arguments) const;
    void* FindData(const std::type_info& type) const;

    HostObject* object_ = nullptr;
};

// A Color is an integer, 0x00RRGGBB. A std::string goes in as UTF-8 and comes out as the bytes that the string holds;
// use CountedString where the encoding matters.
class Value {
public:
    // The zero of every type.
    Value() = default;
    Value(std::nullptr_t) {}

    Value(bool boolean) : value_(boolean) {}
    Value(std::integral auto integer) : value_(static_cast<int32_t>(integer)) {}
    Value(double number) : value_(number) {}
    Value(CountedString string) : value_(std::move(string)) {}
    Value(std::string_view text) : Value(Text(text)) {}
    Value(const std::string& text) : Value(std::string_view(text)) {}
    Value(const char* text) : Value(std::string_view(text)) {}
    Value(Object object) : value_(std::move(object)) {}
    Value(HostObject* object) : Value(Object::Share(object)) {}

    // The address of a variable that is passed ByRef.
    template <typename Variable>
    Value(Variable* variable) : value_(static_cast<void*>(variable)) {}

    template <typename Type>
    Type As() const {
        if constexpr (std::is_void_v<Type>) {
            return;
        } else if constexpr (std::is_same_v<Type, Value>) {
            return *this;
        } else if constexpr (std::is_same_v<Type, std::string>) {
            return std::string(Held<CountedString>().View());
        } else if constexpr (std::is_same_v<Type, HostObject*>) {
            return Held<Object>().Pointer();
        } else if constexpr (std::is_pointer_v<Type>) {
            return static_cast<Type>(Held<void*>());
        } else if constexpr (std::is_floating_point_v<Type>) {
            return std::holds_alternative<int32_t>(value_) ? Held<int32_t>() : Held<double>();
        } else if constexpr (std::is_integral_v<Type> && !std::is_same_v<Type, bool>) {
            return Held<int32_t>();
        } else {
            return Held<Type>();
        }
    }

private:
    template <typename Type>
    Type Held() const {
        if (const Type* held = std::get_if<Type>(&value_)) return *held;
        if (!std::holds_alternative<std::monostate>(value_)) throw HostError("a value is of the wrong type");
        return Type();
    }

    // The text as a CountedString, which comes out empty where there is no memory for it. A value is made by the
    // host's own code, which can throw, so that says so as std::bad_alloc.
    static CountedString Text(std::string_view text);

    std::variant<std::monostate, bool, int32_t, double, CountedString, Object, void*> value_;
};

// Any function or lambda over the types that a Value can hold, as the body of an event handler, a method or an
// accessor. It may leave out leading arguments, so only a handler that wants the instance need name it.
//
// It is called from a plug-in, perhaps on a script's worker thread, and must not throw.
class Handler {
public:
    using Body = std::function<Value(std::span<const Value>)>;

    Handler() = default;
    Handler(std::nullptr_t) {}

    template <typename Function>
    requires requires(Function function) { std::function(function); }
    Handler(Function function) : body_(Adapt(std::function(std::move(function)))) {}

    static Handler OverValues(Body body) {
        Handler handler;
        handler.body_ = std::move(body);
        return handler;
    }

    explicit operator bool() const { return body_ != nullptr; }
    Value operator()(std::span<const Value> arguments) const { return body_(arguments); }

private:
    template <typename Result, typename... Parameters>
    static Body Adapt(std::function<Result(Parameters...)> function) {
        return [function = std::move(function)](std::span<const Value> arguments) {
            if (arguments.size() < sizeof...(Parameters)) throw HostError("a handler has too many parameters");
            return Apply(function, arguments.last(sizeof...(Parameters)), std::index_sequence_for<Parameters...>());
        };
    }

    template <typename Result, typename... Parameters, size_t... kIndex>
    static Value Apply(const std::function<Result(Parameters...)>& function,
                       [[maybe_unused]] std::span<const Value> arguments, std::index_sequence<kIndex...>) {
        if constexpr (std::is_void_v<Result>) {
            function(arguments[kIndex].template As<std::decay_t<Parameters>>()...);
            return {};
        } else {
            return function(arguments[kIndex].template As<std::decay_t<Parameters>>()...);
        }
    }

    Body body_;
};

template <typename Result>
Result Object::Get(std::string_view property) const {
    return GetValue(property).As<Result>();
}

template <typename Result, typename... Arguments>
Result Object::Call(std::string_view method, const Arguments&... arguments) const {
    return CallWith(method, {Value(arguments)...}).template As<Result>();
}

}  // namespace qz::standin
