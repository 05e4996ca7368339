// ToolbarItem is a toolbar button of the application's own. The editor shows its image, or a question mark while it has
// none, above its caption.

#include "toolbar/ToolbarControl.h"

namespace qz::toolbar {
namespace {

constexpr std::string_view kGenericIdentifier = "org.example.tarnvell.toolbaritem.generic.item";

constexpr int kCaptionHeight = 14;
constexpr int kBaselineMargin = 3;

struct Font {
    std::string_view name;
    int32_t size;
    uint32_t colour;
};

constexpr Font kPlaceholderFont = {"Times New Roman", 30, 0xA7A7A7};
constexpr Font kCaptionFont = {"Helvetica", 10, 0x000000};

// Each string, and the image, is held with a reference.
struct ToolbarItemData {
    ItemData item;
    HostString* caption;
    HostString* helpTag;
    HostString* helpTagLong;
    HostObject* image;
    HostString* identifier;
};

// 12 bytes of ItemData and five 4-byte pointers make 32; the image, after three strings, lies at
// 24.
static_assert(sizeof(ToolbarItemData) == 32 && offsetof(ToolbarItemData, caption) == 12 &&
              offsetof(ToolbarItemData, image) == 24);

ToolbarItemData& Data(HostObject* control) {
    return host::ControlInstanceData<ToolbarItemData>(control, ToolbarItemDefinition());
}

void Construct(HostObject* control) {
    ToolbarItemData& data = Data(control);
    // Nulls the help tags and the image, which Release then skips if they are never set.
    data = {};
    data.item = kNewItem;
    // The field takes over the caption's reference as it comes from the host, without a lock of
    // its own, and Destroy gives it back.
    data.caption = host::PluginDefaultControlCaption();
    // release() hands the new string's reference to the field; otherwise the temporary would give
    // it back at the end of this statement.
    data.identifier = host::BuildString(kGenericIdentifier).release();
}

void Destroy(HostObject* control) {
    ToolbarItemData& data = Data(control);
    Release(data.caption);
    Release(data.helpTag);
    Release(data.helpTagLong);
    Release(data.identifier);
    Release(data.image);
}

void RequestRedraw(HostObject* control) {
    if (IsInEditor()) host::ZOVAInvalidateControl(control);
}

void SetCaption(HostObject* control, int32_t, HostString* caption) {
    // Compares pointers, not text: an equal caption in another string object still replaces the
    // old one and asks for a redraw.
    if (caption == Data(control).caption) return;
    Replace(Data(control).caption, caption);
    RequestRedraw(control);
}

// One setter serves both tags, with the field as a template argument. It asks for no redraw, as
// Redraw does not show the tags.
template <HostString* ToolbarItemData::*kField>
void SetHelpTag(HostObject* control, int32_t, HostString* tag) {
    if (tag != Data(control).*kField) Replace(Data(control).*kField, tag);
}

// An image cannot be taken away, only replaced.
void SetImage(HostObject* control, int32_t, HostObject* picture) {
    if (!picture) return;
    Replace(Data(control).image, picture);
    RequestRedraw(control);
}

// Creator and type codes name no icon on Windows.
void SetImageFromIcon(HostObject*, HostString*, HostString*) {}

// Constants resolved, and without the marks of keyboard shortcuts.
host::OwnedString DisplayedCaption(HostString* caption) {
    // Both branches must leave a reference that text owns, because ZOVAStripAmpersands releases
    // the string it is given. Without Retain the second would use up the control's own reference
    // to its caption.
    HostString* text = host::PluginInterpretConstantValue.IsAvailable() ? host::PluginInterpretConstantValue(caption)
                                                                        : host::Retain(caption).release();
    host::ZOVAStripAmpersands(&text);
    return host::OwnedString(text);
}

// Along the bottom of an area that starts at the control's top left corner. A wider text sticks out on both sides.
void DrawCentred(HostObject* graphics, HostString* text, const Font& font, const HostRect& area) {
    // style keeps only a bare pointer to the name, so fontName has to outlive the call that sets
    // the style.
    host::OwnedString fontName = host::BuildString(font.name);
    host::HostGraphicsStyle style = {.fontName = fontName.get(), .fontSize = font.size, .colour = font.colour};
    host::ZOVASetGraphicsStyle(graphics, &style);

    // Measured after the style is set, as the width depends on the font. In an area 32 wide, a
    // text of 20 starts at 6 and one of 40 at -4.
    int32_t x = (area.Width() - host::RuntimeGraphicsStringWidth(graphics, text)) / 2;
    host::RuntimeGraphicsDrawString(graphics, text, x, area.Height() - kBaselineMargin, 0);
}

void DrawImage(platform::DeviceContext context, HostObject* picture, const HostRect& area) {
    host::HostPictureDescription description;
    host::lockPictureDescription(picture, &description);
    uint8_t flag = description.flag;
    host::unlockPictureDescription(picture);
    host::drawPicturePrimitive(context, picture, &area, flag);
}

// The image goes through the context of the graphics passed in and is placed by the control's
// bounds. The texts go through the control's own graphics, where positions count from its corner,
// so DrawCentred uses only the area's width and height.
void Redraw(HostObject* control, HostObject* graphics) {
    if (!IsInEditor()) return;

    HostRect bounds = BoundsOf(control);
    host::OwnedObject textGraphics(host::ZOVAGetControlGraphics(control));
    platform::DeviceContext context = host::ZOVAGraphicsDC(graphics);
    uint32_t background = 0;
    host::ZOVASetSpecialBackground(control, &background);

    const ToolbarItemData& data = Data(control);
    // In a control 32 high the image area is 18 high. That puts the question mark at a y of 15,
    // and the caption, reckoned from the full bounds, at 29.
    HostRect imageArea = WithBottomRaised(bounds, kCaptionHeight);
    if (data.image) {
        DrawImage(context, data.image, imageArea);
    } else {
        // The temporary string lives until the call has returned, so the pointer from get() stays
        // valid throughout.
        DrawCentred(textGraphics.get(), host::BuildString("?").get(), kPlaceholderFont, imageArea);
    }
    DrawCentred(textGraphics.get(), DisplayedCaption(data.caption).get(), kCaptionFont, bounds);
}

}  // namespace

HostControlDefinition& ToolbarItemDefinition() {
    using Common = CommonMembers<ToolbarItemDefinition>;
    using Fields = ToolbarItemData;
    // The setters for caption, tags and image exchange the references that Destroy later gives
    // back. identifier has no property, so it keeps the value from Construct.
    static HostPropertyDefinition properties[] = {
        Common::EnabledProperty(),
        {kAppearance, "Caption", "String", kFlaggedProperty, kByHost, SetCaption, offsetof(Fields, caption)},
        {kAppearance, "HelpTag", "String", kPlainProperty, kByHost, SetHelpTag<&Fields::helpTag>,
         offsetof(Fields, helpTag)},
        {kAppearance, "HelpTagLong", "String", kPlainProperty, kByHost, SetHelpTag<&Fields::helpTagLong>,
         offsetof(Fields, helpTagLong)},
        {kAppearance, "Image", "Picture", kFlaggedProperty, kByHost, SetImage, offsetof(Fields, image)},
    };
    static host::HostMethodDefinition methods[] = {
        Common::HandleMethod(),
        {SetImageFromIcon, "SetImageFromIcon(Creator as string, Type as string)"},
    };
    static host::HostEventDefinition events[] = {{"Action()"}};  // never raised from here
    static host::HostControlBehaviour behaviour = MakeBehaviour(Construct, Destroy, Redraw);
    static HostControlDefinition definition = {
        .name = "ToolbarItem",
        .dataSize = sizeof(ToolbarItemData),
        .flags = kControlFlags,
        .firstPicture = 169,
        .secondPicture = 170,
        .defaultWidth = kDefaultSize,
        .defaultHeight = kDefaultSize,
        .properties = properties,
        .methods = methods,
        .events = events,
        .behaviour = &behaviour,
    };
    return definition;
}

}  // namespace qz::toolbar
