// The values and records that cross between the host and a plug-in. Every layout here is the host's.
//
// The host writes into the records that a plug-in registers, and keeps using them. They must be writable and live for
// the rest of the process: make them statics of the function that hands them out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/StringStorage.h"

namespace qz::host {

constexpr int32_t kPluginInterfaceVersion = 5;

// Gives the address of a host entry, or null when the host has none of that name.
using HostResolver = void* (*)(const char* name);

// Opaque, but for the data blocks of the plug-in's own classes.
struct HostObject;

// Null is the empty string. A plug-in reads a host string directly, but never writes into it.
struct HostString : StringStorage {
    static int32_t Length(const HostString* string) { return string ? string->length : 0; }
    static const char* Text(const HostString* string) { return string ? string->buffer + 1 : ""; }
    static std::string_view View(const HostString* string) { return {Text(string), size_t(Length(string))}; }
};

// A Boolean as an argument or a result. Some readers take a byte of it, some a word and some one bit, so we give a
// whole word of 0 or 1, and read only the low byte.
enum class HostBoolean : uint32_t { False, True };

constexpr HostBoolean ToHostBoolean(bool value) { return value ? HostBoolean::True : HostBoolean::False; }
constexpr bool IsTrue(HostBoolean value) { return static_cast<uint8_t>(value) != 0; }

// The address of a function whose signature is known only from the record that holds it.
class HostFunction {
public:
    constexpr HostFunction() = default;
    constexpr HostFunction(std::nullptr_t) {}

    template <typename Result, typename... Arguments>
    HostFunction(Result (*function)(Arguments...)) : address_(reinterpret_cast<uintptr_t>(function)) {}

    // In place of a getter or setter: the host itself reads or writes the field at `param` in the data block. Such a
    // field owns a reference to its string or object, which the class's destructor drops.
    static constexpr HostFunction StandardAccessor() {
        HostFunction marker;
        marker.address_ = UINTPTR_MAX;
        return marker;
    }

    template <typename Signature>
    Signature* As() const {
        return reinterpret_cast<Signature*>(address_);
    }

    explicit operator bool() const { return address_ != 0; }
    bool operator==(const HostFunction&) const = default;

private:
    uintptr_t address_ = 0;
};

// A pointer to an array and the number of its entries.
template <typename Entry>
struct HostTable {
    constexpr HostTable() = default;

    template <size_t kCount>
    constexpr HostTable(Entry (&array)[kCount]) : entries(array), count(kCount) {}

    Entry* begin() const { return entries; }
    Entry* end() const { return entries + count; }

    Entry* entries = nullptr;
    int32_t count = 0;
};

struct HostPropertyDefinition {
    const char* group = nullptr;  // the heading under which the editor lists it
    const char* name = nullptr;
    const char* type = nullptr;
    int32_t flags = 0;
    HostFunction getter = nullptr;  // value (instance, param)
    HostFunction setter = nullptr;  // void (instance, param, value); null when read-only
    int32_t param = 0;
    int32_t reserved = 0;
    int32_t enumCount = 0;
    const char* const* enumNames = nullptr;  // name the values 0, 1, 2... of an Integer
};

// The function takes the instance, unless the method is global, and then the declared arguments.
struct HostMethodDefinition {
    template <typename Function>
    HostMethodDefinition(Function* function, const char* declaration) : function(function), declaration(declaration) {}

    HostFunction function;
    int32_t reserved = 0;
    const char* declaration;
};

struct HostEventDefinition {
    const char* declaration = nullptr;
    int32_t token = 0;  // written by the host
};

struct HostClassDefinition {
    int32_t version = kPluginInterfaceVersion;
    const char* name = nullptr;
    const char* superName = nullptr;
    int32_t dataSize = 0;
    int32_t dataOffset = 0;  // written by the host
    void (*constructor)(HostObject*) = nullptr;
    void (*destructor)(HostObject*) = nullptr;
    HostTable<HostPropertyDefinition> properties = {};
    HostTable<HostMethodDefinition> methods = {};
    HostTable<HostEventDefinition> events = {};
    int32_t reserved[5] = {};
};

// Names a class of the host's, and carries only the properties and methods to add to it.
using HostClassExtensionDefinition = HostClassDefinition;

struct HostControlBehaviour {
    void (*constructor)(HostObject* control) = nullptr;
    void (*destructor)(HostObject* control) = nullptr;
    void (*redraw)(HostObject* control, HostObject* graphics) = nullptr;
    HostFunction slots3To8[6] = {};
    HostFunction slot9 = nullptr;
    HostFunction slots10To24[15] = {};
};

struct HostControlDefinition {
    int32_t version = kPluginInterfaceVersion;
    const char* name = nullptr;
    int32_t dataSize = 0;
    int32_t flags = 0;
    int32_t firstPicture = 0;
    int32_t secondPicture = 0;
    int32_t defaultWidth = 0;
    int32_t defaultHeight = 0;
    HostTable<HostPropertyDefinition> properties = {};
    HostTable<HostMethodDefinition> methods = {};
    HostTable<HostEventDefinition> events = {};
    HostControlBehaviour* behaviour = nullptr;
    int32_t dataOffset = 0;  // written by the host
    int32_t reserved[5] = {};
};

// Not in the order of a Win32 RECT.
struct HostRect {
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const HostRect&) const = default;
};

struct HostGraphicsStyle {
    int32_t version = 1;
    HostString* fontName = nullptr;
    int32_t fontSize = 0;  // in points
    uint32_t colour = 0;   // 0x00RRGGBB
    int32_t reserved = 0;
};

enum class HostPictureKind : uint32_t { None = 0, QuickDrawPicture = 1, GraphicsWorld = 4, Bitmap = 5 };

struct HostPictureDescription {
    HostPictureKind kind = HostPictureKind::None;
    void* image = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t reserved = 0;
    uint8_t flag = 0;  // handed back to the host when the picture is drawn
};

static_assert(sizeof(HostString) == sizeof(StringStorage));
static_assert(sizeof(HostPropertyDefinition) == 40 && offsetof(HostPropertyDefinition, getter) == 16 &&
              offsetof(HostPropertyDefinition, enumCount) == 32);
static_assert(sizeof(HostMethodDefinition) == 12 && offsetof(HostMethodDefinition, declaration) == 8);
static_assert(sizeof(HostEventDefinition) == 8);
static_assert(sizeof(HostClassDefinition) == 72 && offsetof(HostClassDefinition, dataOffset) == 16 &&
              offsetof(HostClassDefinition, properties) == 28 && offsetof(HostClassDefinition, events) == 44);
static_assert(sizeof(HostControlBehaviour) == 25 * 4 && offsetof(HostControlBehaviour, slot9) == 9 * 4);
static_assert(sizeof(HostControlDefinition) == 84 && offsetof(HostControlDefinition, properties) == 32 &&
              offsetof(HostControlDefinition, dataOffset) == 60);
static_assert(sizeof(HostRect) == 8 && sizeof(HostGraphicsStyle) == 20);
static_assert(sizeof(HostPictureDescription) == 24 && offsetof(HostPictureDescription, flag) == 20);

// The data block that an instance carries for one class of its chain. The host hands it over filled with zeros.
template <typename Data>
Data& ClassInstanceData(HostObject* instance, const HostClassDefinition& definition) {
    return *reinterpret_cast<Data*>(reinterpret_cast<char*>(instance) + definition.dataOffset);
}

template <typename Data>
Data& ControlInstanceData(HostObject* control, const HostControlDefinition& definition) {
    return *reinterpret_cast<Data*>(reinterpret_cast<char*>(control) + definition.dataOffset);
}

}  // namespace qz::host
