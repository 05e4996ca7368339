// The host's entries for controls and their drawing, which only this plug-in uses.
#pragma once

#include "hostapi/HostEntries.h"
#include "platform/Graphics.h"

namespace qz::host {

// Controls
QZ_HOST_ENTRY(ZOVAinRuntime, HostBoolean());  // false in the form editor
QZ_HOST_ENTRY(GetControlBounds, void(HostObject* control, HostRect*));
QZ_HOST_ENTRY(ZOVAInvalidateControl, void(HostObject* control));
QZ_HOST_ENTRY(ZOVASetSpecialBackground, void(HostObject* control, uint32_t* background));

// Captions
QZ_HOST_ENTRY(PluginDefaultControlCaption, HostString*());
QZ_HOST_ENTRY(PluginInterpretConstantValue, HostString*(HostString*));
QZ_HOST_ENTRY(ZOVAStripAmpersands, void(HostString** variable));  // releases the old string and leaves an owned one

// Texts, at positions within the control whose graphics they are drawn with
QZ_HOST_ENTRY(ZOVAGetControlGraphics, HostObject*(HostObject* control));
QZ_HOST_ENTRY(ZOVASetGraphicsStyle, void(HostObject* graphics, const HostGraphicsStyle*));
QZ_HOST_ENTRY(RuntimeGraphicsStringWidth, int32_t(HostObject* graphics, HostString*));
QZ_HOST_ENTRY(RuntimeGraphicsDrawString, void(HostObject* graphics, HostString*, int32_t x, int32_t y, int32_t zero));

// Images, in the coordinates of the control's bounds
QZ_HOST_ENTRY(ZOVAGraphicsDC, platform::DeviceContext(HostObject* graphics));
QZ_HOST_ENTRY(drawPicturePrimitive, void(platform::DeviceContext, HostObject* picture, const HostRect*, uint8_t flag));

}  // namespace qz::host
