#include "platform/Registry.h"

#include <map>
#include <tuple>

#include "platform/linux/StandIn.h"

namespace qz::platform {
namespace {

standin::RegistryValue& ValueAt(RegistryRoot root, const char* key, const char* name) {
    static std::map<std::tuple<RegistryRoot, std::string, std::string>, standin::RegistryValue> values;
    return values[{root, key, name}];
}

}  // namespace

void standin::SetRegistryValue(RegistryRoot root, const char* key, const char* name, RegistryValue value) {
    ValueAt(root, key, name) = std::move(value);
}

std::string ReadRegistryString(RegistryRoot root, const char* key, const char* name) {
    const std::string* text = std::get_if<std::string>(&ValueAt(root, key, name));
    return text ? text->c_str() : "";
}

}  // namespace qz::platform
