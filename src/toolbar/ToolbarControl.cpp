/*
 * Registers both toolbar controls with the host when the plug-in starts, and supplies the
 * behaviour record and the rectangle helpers that their definitions and drawing share.
 */
#include "toolbar/ToolbarControl.h"

namespace qz::toolbar {
namespace {

void DoNothing() {}

void RegisterToolbarItemControls() {
    host::PluginRegisterControl(&StandardToolbarItemDefinition());
    host::PluginRegisterControl(&ToolbarItemDefinition());
}

}  // namespace

host::HostControlBehaviour MakeBehaviour(void (*constructor)(HostObject*), void (*destructor)(HostObject*),
                                         void (*redraw)(HostObject*, HostObject*)) {
    return {.constructor = constructor, .destructor = destructor, .redraw = redraw, .slot9 = DoNothing};
}

HostRect BoundsOf(HostObject* control) {
    HostRect bounds;
    host::GetControlBounds(control, &bounds);
    return bounds;
}

// Works on a copy, so the caller's rectangle keeps its full height; a bottom of 32 raised by 8
// becomes 24.
HostRect WithBottomRaised(HostRect rectangle, int pixels) {
    rectangle.bottom -= pixels;
    return rectangle;
}

}  // namespace qz::toolbar

void ZOVAPluginMain(qz::host::HostResolver resolver) {
    qz::host::StartPlugin(resolver, qz::toolbar::RegisterToolbarItemControls);
}
