// StandardToolbarItem stands for one of a toolbar's ready-made items: a separator, a space, or another that it names.
// The editor shows it as a bitmap of the host executable's own.

#include "toolbar/ToolbarControl.h"

namespace qz::toolbar {
namespace {

// The application may store any number in Type.
enum class ItemType : int32_t { Other, Separator, Space, FlexibleSpace };

// Indexed by ItemType, as is kTypeBitmaps, so the entries of both must keep the order of the
// enumerators.
constexpr const char* kTypeNames[] = {"Other", "Separator", "Space", "Flexible Space"};
constexpr uint16_t kTypeBitmaps[] = {304, 305, 306, 307};

constexpr int kBottomMargin = 8;

// ItemData has to come first, because CommonMembers reads the same block as a bare ItemData.
struct StandardItemData {
    ItemData item;
    ItemType type;
    HostString* identifierOther;
};

// 12 bytes of ItemData, 4 of type and a 4-byte pointer make 20, so a build with 8-byte pointers
// stops here.
static_assert(sizeof(StandardItemData) == 20 && offsetof(StandardItemData, type) == 12);

StandardItemData& Data(HostObject* control) {
    return host::ControlInstanceData<StandardItemData>(control, StandardToolbarItemDefinition());
}

// Overwrites the block without releasing anything, so it must run before identifierOther holds a
// reference.
void Construct(HostObject* control) { Data(control) = {kNewItem, ItemType::Separator, nullptr}; }

void Destroy(HostObject* control) { Release(Data(control).identifierOther); }

// A stored 2 gives 306, while -1 or 7 would index outside the table and so falls back to Other's
// 304.
uint16_t BitmapFor(ItemType type) {
    bool isKnown = type >= ItemType::Other && type <= ItemType::FlexibleSpace;
    return kTypeBitmaps[static_cast<size_t>(isKnown ? type : ItemType::Other)];
}

// The bitmap is clipped to the area, not scaled.
void DrawBitmap(platform::DeviceContext context, platform::Bitmap bitmap, const HostRect& area) {
    platform::DeviceContext source = platform::CreateMemoryContext(context);
    if (!source) return;
    platform::Bitmap previous = platform::SelectBitmap(source, bitmap);
    platform::CopyPixels(context, area.left, area.top, area.Width(), area.Height(), source);
    // GDI does not delete a bitmap that is still selected into a context, so the previous one goes
    // back before Redraw deletes this one.
    platform::SelectBitmap(source, previous);
    platform::DeleteMemoryContext(source);
}

void Redraw(HostObject* control, HostObject* graphics) {
    if (!IsInEditor()) return;

    // A control 32 high leaves 24 for the bitmap.
    HostRect area = WithBottomRaised(BoundsOf(control), kBottomMargin);
    platform::DeviceContext context = host::ZOVAGraphicsDC(graphics);
    platform::Bitmap bitmap = platform::LoadExecutableBitmap(BitmapFor(Data(control).type));
    if (!bitmap) return;
    DrawBitmap(context, bitmap, area);
    platform::DeleteBitmap(bitmap);
}

}  // namespace

// The definition holds pointers to the arrays and the behaviour, so all of them are static. They
// are built on the first call, and later calls give the same object.
HostControlDefinition& StandardToolbarItemDefinition() {
    using Common = CommonMembers<StandardToolbarItemDefinition>;
    static HostPropertyDefinition properties[] = {
        Common::EnabledProperty(),
        {"Behavior", "Type", "Integer", kFlaggedProperty, kByHost, kByHost, offsetof(StandardItemData, type), 0,
         std::size(kTypeNames), kTypeNames},
        {"Behavior", "IdentifierOther", "String", kPlainProperty, kByHost, kByHost,
         offsetof(StandardItemData, identifierOther)},
    };
    static host::HostMethodDefinition methods[] = {Common::HandleMethod()};
    static host::HostControlBehaviour behaviour = MakeBehaviour(Construct, Destroy, Redraw);
    static HostControlDefinition definition = {
        .name = "StandardToolbarItem",
        .dataSize = sizeof(StandardItemData),
        .flags = kControlFlags,
        .firstPicture = 171,
        .secondPicture = 172,
        .defaultWidth = kDefaultSize,
        .defaultHeight = kDefaultSize,
        .properties = properties,
        .methods = methods,
        .behaviour = &behaviour,
    };
    return definition;
}

}  // namespace qz::toolbar
