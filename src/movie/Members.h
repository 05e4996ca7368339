// Makes the members of a class record out of plain functions.
//
//     double Duration(Track self);
//     Property<Duration>("Duration", "Double")
//
// The type of the first parameter says what the member needs. Its `Of(HostObject*)` finds that, or gives nothing when
// the object has none: it was made with New, say, or its track has been deleted. The function is then not called, and
// the host gets 0, False, nil or the empty string. A member that needs nothing takes the HostObject* itself.
#pragma once

#include <optional>
#include <type_traits>

#include "movie/MovieEntries.h"
#include "platform/ThrowReserve.h"

namespace qz::movie {

using host::HostClassDefinition;
using host::HostMethodDefinition;
using host::HostObject;
using host::HostPropertyDefinition;
using host::HostString;
using host::OwnedObject;
using host::OwnedString;

namespace members {

// How a value crosses the boundary.
template <typename Type>
struct Crossing {
    using Raw = Type;
    static Type In(Raw value) { return value; }
    static Raw Out(Type value) { return value; }
};

template <>
struct Crossing<void> {
    using Raw = void;
};

template <>
struct Crossing<bool> {
    using Raw = host::HostBoolean;
    static bool In(Raw value) { return host::IsTrue(value); }
    static Raw Out(bool value) { return host::ToHostBoolean(value); }
};

template <typename Referent>
struct Crossing<std::unique_ptr<Referent, host::Unlock>> {
    using Raw = Referent*;
    static Raw Out(std::unique_ptr<Referent, host::Unlock> value) { return value.release(); }
};

template <typename Type>
using Raw = typename Crossing<Type>::Raw;

template <typename Self>
std::optional<Self> Find(HostObject* object) {
    if constexpr (std::is_same_v<Self, HostObject*>) {
        return object;
    } else {
        return Self::Of(object);
    }
}

template <auto kFunction, typename = decltype(kFunction)>
struct Adapter;

template <auto kFunction, typename Result, typename Self, typename... Parameters>
struct Adapter<kFunction, Result (*)(Self, Parameters...)> {
    static Raw<Result> Method(HostObject* object, Raw<Parameters>... arguments) {
        platform::ThrowReserveScope reserve;
        std::optional<Self> self = Find<Self>(object);
        if (!self) return Raw<Result>();
        if constexpr (std::is_void_v<Result>) {
            kFunction(*self, Crossing<Parameters>::In(arguments)...);
        } else {
            return Crossing<Result>::Out(kFunction(*self, Crossing<Parameters>::In(arguments)...));
        }
    }

    static Raw<Result> Accessor(HostObject* object, int32_t /*param*/, Raw<Parameters>... value) {
        return Method(object, value...);
    }
};

}  // namespace members

template <auto kFunction>
HostMethodDefinition Method(const char* declaration) {
    return {members::Adapter<kFunction>::Method, declaration};
}

template <auto kGetter>
HostPropertyDefinition Property(const char* name, const char* type) {
    return {.name = name, .type = type, .getter = members::Adapter<kGetter>::Accessor};
}

template <auto kGetter, auto kSetter>
HostPropertyDefinition Property(const char* name, const char* type) {
    HostPropertyDefinition property = Property<kGetter>(name, type);
    property.setter = members::Adapter<kSetter>::Accessor;
    return property;
}

// The data block of a class. The host fills it with zeros and runs no C++ constructor or destructor.
template <typename Data>
Data& DataOf(HostObject* object, const HostClassDefinition& definition) {
    static_assert(std::is_trivial_v<Data>);
    return host::ClassInstanceData<Data>(object, definition);
}

// Null when the host cannot make it.
inline OwnedObject NewInstance(const HostClassDefinition& definition) {
    return OwnedObject(host::PluginNewInstance(definition.name));
}

}  // namespace qz::movie
