// What the two toolbar controls have in common.
//
// They only keep their settings and draw themselves in the form editor. In a running application the host builds the
// real toolbar from those settings, so there they draw nothing and have no native handle.
#pragma once

#include "toolbar/ControlEntries.h"

namespace qz::toolbar {

using host::HostControlDefinition;
using host::HostObject;
using host::HostPropertyDefinition;
using host::HostRect;
using host::HostString;

HostControlDefinition& StandardToolbarItemDefinition();
HostControlDefinition& ToolbarItemDefinition();

// The meaning of both sets of flags is the host's.
constexpr int32_t kControlFlags = 0x44;
enum PropertyFlags : int32_t { kPlainProperty = 0, kFlaggedProperty = 1 };

constexpr int32_t kDefaultSize = 32;
constexpr char kAppearance[] = "Appearance";
constexpr auto kByHost = host::HostFunction::StandardAccessor();

// The start of either control's data block.
struct ItemData {
    uint32_t reserved;
    host::HostBoolean enabled;  // a whole word, in case the host reads more than the byte
    int32_t handle;
};

static_assert(offsetof(ItemData, enabled) == 4 && offsetof(ItemData, handle) == 8);

inline constexpr ItemData kNewItem = {0, host::HostBoolean::True, 0};

// The members that both controls have, for the one that `Definition` describes.
template <HostControlDefinition& Definition()>
struct CommonMembers {
    static ItemData& Data(HostObject* control) { return host::ControlInstanceData<ItemData>(control, Definition()); }

    static void SetEnabled(HostObject* control, int32_t, host::HostBoolean value) {
        Data(control).enabled = host::ToHostBoolean(host::IsTrue(value));
    }
    static int32_t Handle(HostObject* control) { return Data(control).handle; }

    static HostPropertyDefinition EnabledProperty() {
        return {kAppearance, "Enabled", "Boolean", kPlainProperty, kByHost, SetEnabled, offsetof(ItemData, enabled)};
    }
    static host::HostMethodDefinition HandleMethod() { return {Handle, "Handle() as Integer"}; }
};

host::HostControlBehaviour MakeBehaviour(void (*constructor)(HostObject*), void (*destructor)(HostObject*),
                                         void (*redraw)(HostObject*, HostObject*));

inline bool IsInEditor() { return !host::IsTrue(host::ZOVAinRuntime()); }

// Empty when the host does not tell them.
HostRect BoundsOf(HostObject* control);

HostRect WithBottomRaised(HostRect rectangle, int pixels);

// Drops the field's reference, if it has one, and clears it.
template <typename Counted>
void Release(Counted*& field) {
    if (field) host::Unlock()(field);
    field = nullptr;
}

// The new value is locked first: it is only borrowed, and the field may be all that keeps it alive.
template <typename Counted>
void Replace(Counted*& field, Counted* value) {
    auto held = host::Retain(value);
    Release(field);
    field = held.release();
}

}  // namespace qz::toolbar
