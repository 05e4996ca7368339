/*
 * Wraps a script's values in Variant objects and converts them back. The routines that make a
 * Variant go through Box, which stores a type tag and the raw bytes; those that read one hand
 * Unbox a getter, and a getter without a conversion for the tag answers nullopt, which Unbox turns
 * into a TypeMismatchException. A Variant owns one reference to the string or object inside it,
 * taken after Box succeeds and dropped by VariantFinaliser.
 */
#include "runtime/Variants.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/CaseFolding.h"
#include "core/string.h"
#include "runtime/BuiltInClasses.h"
#include "runtime/Exceptions.h"
#include "runtime/Objects.h"
#include "runtime/Strings.h"
#include "runtime/text/TextFunctions.h"

namespace qz::runtime {
namespace {

// What True becomes as a Color; False becomes 0.
constexpr int32_t kWhite = 0xFFFFFF;

// Copies the bytes out, so the words need not be aligned for a Double or a pointer. Nothing checks
// the tag here: the caller must have done so.
template <typename Value>
Value As(const VariantValue& value) {
    Value result;
    std::memcpy(&result, value.words, sizeof result);
    return result;
}

CountedString TextOf(const VariantValue& value) { return CountedString::Share(As<StringStorage*>(value)); }

// Takes no reference to a string or object; the caller does. Only the value's own bytes are
// written, yet VariantHash and VariantEqual read all three words, so the rest must be alike in
// every new object.
template <typename Value>
VariantObject* Box(VariantType type, Value value) {
    ClassRecord* record = TryLookUpBuiltInClass(BuiltInClass::Variant);
    if (!record) {
        RaiseNewException(BuiltInClass::OutOfMemoryException);
        return nullptr;
    }
    auto* variant = reinterpret_cast<VariantObject*>(RuntimeNewObject(record));
    // RuntimeNewObject has raised already, or an initialiser's exception is on its way, so there
    // is no second raise.
    if (!variant) return nullptr;
    variant->value.type = type;
    std::memcpy(variant->value.words, &value, sizeof value);
    return variant;
}

// As generated code converts: whatever has no Integer, NaN included, becomes the lowest one.
int32_t Truncate(double value) {
    // The bounds lie one beyond the Integer range because the fraction is dropped: 2147483647.9
    // still gives 2147483647, while 2147483648.0 gives the lowest Integer. NaN fails both
    // comparisons. The test must precede the cast, which is undefined outside the range.
    bool fits = value > INT32_MIN - 1.0 && value < INT32_MAX + 1.0;
    return fits ? static_cast<int32_t>(value) : INT32_MIN;
}

std::optional<double> GetDouble(const VariantValue& value) {
    switch (value.type) {
    case VariantType::Integer:
    case VariantType::Color:
    case VariantType::Boolean: return As<int32_t>(value);
    case VariantType::Double: return As<double>(value);
    case VariantType::String: return GetSystemTextFunctions()->Val(TextOf(value));
    default: return std::nullopt;
    }
}

// A Double holds every Integer exactly.
std::optional<int32_t> GetInteger(const VariantValue& value) {
    // By way of a Double, so 2.9 gives 2 and 3e9 gives -2147483648.
    std::optional<double> number = GetDouble(value);
    return number ? std::optional(Truncate(*number)) : std::nullopt;
}

std::optional<int32_t> GetColor(const VariantValue& value) {
    if (value.type == VariantType::Boolean) return As<int32_t>(value) ? kWhite : 0;
    return GetInteger(value);
}

std::optional<bool> GetBoolean(const VariantValue& value) {
    // Only these two texts are True; "2" is False, although the number 2 is True.
    if (value.type == VariantType::String) {
        CountedString text = TextOf(value);
        return text.EqualsIgnoringCase("true") || text.EqualsIgnoringCase("1");
    }
    std::optional<double> number = GetDouble(value);
    // Nothing is truncated first, so 0.5 is True, and so is NaN.
    return number ? std::optional(*number != 0) : std::nullopt;
}

// The text of a number or a Boolean is never empty, so an empty one could not be made. The raise comes with nil, which
// its caller never sees.
StringStorage* Made(CountedString text) {
    if (text.IsEmpty()) RaiseNewException(BuiltInClass::OutOfMemoryException);
    return text.Detach();
}

// The result carries a reference for the caller, unlike that of GetObject.
std::optional<StringStorage*> GetString(const VariantValue& value) {
    switch (value.type) {
    case VariantType::Integer:
    case VariantType::Color: return Made(IntegerToString(As<int32_t>(value)));
    case VariantType::Boolean: return Made(As<int32_t>(value) ? "True" : "False");
    case VariantType::Double: return Made(GetSystemTextFunctions()->CStr(As<double>(value)));
    // Does not pass through Made, since a String may rightly be empty.
    case VariantType::String: return TextOf(value).Detach();
    default: return std::nullopt;
    }
}

// Borrowed from the Variant.
std::optional<ObjectHeader*> GetObject(const VariantValue& value) {
    // A stored nil object is a value, not a nullopt, and so raises nothing.
    return value.type == VariantType::Object ? std::optional(As<ObjectHeader*>(value)) : std::nullopt;
}

// Not inlined, so that its callers keep a plain frame.
template <typename Value>
[[gnu::noinline]] Value Unbox(const VariantObject* variant, std::optional<Value> (*get)(const VariantValue&)) {
    // A nil Variant converts without a raise, to 0, False, the empty string or nil.
    if (!variant) return {};
    if (std::optional<Value> value = get(variant->value)) return *value;
    RaiseNewException(BuiltInClass::TypeMismatchException);
    return {};
}

// Scripts may have stored hashes, so both of these keep their sign extensions.
uint32_t HashTextNoCase(std::string_view text) {
    uint32_t hash = 0;
    // Each step shifts by two bits, so only the last 16 bytes count. "12" gives (0x31 << 2) ^
    // 0x32, which is 0xF6. A folded byte of 0xC3 enters as 0xFFFFFFC3.
    for (uint8_t byte : text) hash = (hash << 2) ^ static_cast<int8_t>(FoldASCII(byte));
    return hash;
}

uint32_t HashWords(const uint32_t (&words)[3]) {
    // 0x00010002 becomes 0x00020001. In a negative word the copied sign fills the upper half, so
    // -1 and -2 both become 0xFFFFFFFF.
    uint32_t halvesExchanged = (static_cast<int32_t>(words[0]) >> 16) | (words[0] << 16);
    return halvesExchanged ^ words[1] ^ words[2];
}

}  // namespace

VariantObject* intToVariant(int32_t value) { return Box(VariantType::Integer, value); }
VariantObject* colorToVariant(int32_t color) { return Box(VariantType::Color, color); }
VariantObject* doubleToVariant(double value) { return Box(VariantType::Double, value); }
// Any non-zero value is stored as 1, so that two True Variants have equal words.
VariantObject* booleanToVariant(int32_t value) { return Box(VariantType::Boolean, int32_t{value != 0}); }

VariantObject* objectToVariant(ObjectHeader* object) {
    VariantObject* variant = Box(VariantType::Object, object);
    // Locked only once the Variant exists, so a failure leaves the count as it was. A nil object
    // still gets a Variant, whose type is Object, not Nil.
    if (variant) RuntimeLockObject(object);
    return variant;
}

VariantObject* stringToVariant(StringStorage* string) {
    VariantObject* variant = Box(VariantType::String, string);
    if (variant) RuntimeLockString(string);
    return variant;
}

int32_t variantToInt(const VariantObject* variant) { return Unbox(variant, GetInteger); }
int32_t variantToColor(const VariantObject* variant) { return Unbox(variant, GetColor); }
double variantToDouble(const VariantObject* variant) { return Unbox(variant, GetDouble); }
StringStorage* variantToString(const VariantObject* variant) { return Unbox(variant, GetString); }
bool variantToBoolean(const VariantObject* variant) { return Unbox(variant, GetBoolean); }

ObjectHeader* variantToObject(const VariantObject* variant) {
    ObjectHeader* object = Unbox(variant, GetObject);
    // GetObject only borrows, so this is the caller's reference. After a raise the object is nil,
    // which the lock accepts.
    RuntimeLockObject(object);
    return object;
}

ObjectHeader* VariantTypecast(const VariantObject* variant, ClassRecord* record) {
    // RuntimeCheckCast adds no reference when the record is null, so that case goes where one is
    // added.
    if (!record) return variantToObject(variant);
    return RuntimeCheckCast(Unbox(variant, GetObject), record);
}

bool VariantIsA(const VariantObject* /*variant*/, ClassRecord* /*record*/) { return false; }

VariantType VarType(const VariantObject* variant) { return variant ? variant->value.type : VariantType::Nil; }

bool IsNumeric(const VariantObject* variant) {
    // Goes by the tag alone: a String such as "12" is not numeric, though variantToDouble would
    // convert it.
    return VarType(variant) == VariantType::Integer || VarType(variant) == VariantType::Double;
}

bool IsNull(const VariantObject* variant) { return VarType(variant) == VariantType::Nil; }

uint32_t VariantHash(const VariantObject* variant) {
    if (IsNull(variant)) return 0;
    const VariantValue& value = variant->value;
    // The temporary string lasts to the end of the statement, so the view stays valid while it is
    // hashed.
    return value.type == VariantType::String ? HashTextNoCase(TextOf(value).View()) : HashWords(value.words);
}

bool VariantEqual(const VariantObject* a, const VariantObject* b) {
    if (a == b) return true;
    // Nothing is converted for the comparison: Integer 1 and Double 1.0 are unequal.
    if (!a || !b || a->value.type != b->value.type) return false;
    if (a->value.type == VariantType::String) return TextOf(a->value).EqualsIgnoringCase(TextOf(b->value));
    // Compares bits, so objects are equal by identity, and 0.0 differs from -0.0.
    return std::ranges::equal(a->value.words, b->value.words);
}

// Must match what objectToVariant and stringToVariant lock; the other types hold no reference.
void VariantFinaliser(ObjectHeader* variant) {
    const VariantValue& value = reinterpret_cast<VariantObject*>(variant)->value;
    if (value.type == VariantType::String) RuntimeUnlockString(As<StringStorage*>(value));
    if (value.type == VariantType::Object) RuntimeUnlockObject(As<ObjectHeader*>(value));
}

}  // namespace qz::runtime
