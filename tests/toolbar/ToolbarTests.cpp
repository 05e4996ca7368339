#include <array>
#include <bit>
#include <sstream>

#include "standin/bitmaps/Patterns.h"
#include "standin/host/Pictures.h"
#include "toolbar/ToolbarFixture.h"

namespace qz::standin {
namespace {

using host::HostFunction;
using Lines = std::vector<std::string>;
using Texts = std::vector<DrawnText>;

const DrawnText kQuestionMark = {"?", 8, 15, "Times New Roman", 30, 0xA7A7A7};

DrawnText Caption(std::string text, int x, int y = 29) { return {std::move(text), x, y, "Helvetica", 10, 0}; }

template <typename... Fields>
std::string Line(const Fields&... fields) {
    std::ostringstream line;
    ((line << ' ' << fields), ...);
    return line.str().substr(1);
}

const char* Accessor(HostFunction function) {
    return function == HostFunction::StandardAccessor() ? "host" : function ? "plug-in" : "none";
}

// Reads the behaviour as the host does, as a table of 25 words.
Lines Describe(const Registration& registration) {
    const auto& control = *std::get<const host::HostControlDefinition*>(registration);
    Lines lines = {Line(control.version, control.name, control.dataSize, control.flags, control.firstPicture,
                        control.secondPicture, control.defaultWidth, control.defaultHeight)};
    for (const auto& property : control.properties) {
        lines.push_back(Line(property.group, property.name, property.type, property.flags, Accessor(property.getter),
                             Accessor(property.setter), property.param));
        for (const char* name : std::span(property.enumNames, property.enumCount)) lines.back() += Line(",", name);
    }
    for (const auto& method : control.methods) lines.push_back(method.declaration);
    for (const auto& event : control.events) lines.push_back(Line("event", event.declaration));

    auto slots = std::bit_cast<std::array<uint32_t, 25>>(*control.behaviour);
    lines.push_back("slots");
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        if (slots[slot]) lines.back() = Line(lines.back(), slot);
    }
    return lines;
}

TEST_F(Toolbar, RegistersBothControls) {
    host.Load(kPlugin);
    ASSERT_EQ(host.RegistrationLog(), (Lines{"version 5", "control StandardToolbarItem", "control ToolbarItem"}));
    EXPECT_EQ(Describe(host.Registrations()[1]),
              (Lines{
                  "5 StandardToolbarItem 20 68 171 172 32 32",
                  "Appearance Enabled Boolean 0 host plug-in 4",
                  "Behavior Type Integer 1 host host 12, Other, Separator, Space, Flexible Space",
                  "Behavior IdentifierOther String 0 host host 16",
                  "Handle() as Integer",
                  "slots 0 1 2 9",
              }));
    EXPECT_EQ(Describe(host.Registrations()[2]), (Lines{
                                                     "5 ToolbarItem 32 68 169 170 32 32",
                                                     "Appearance Enabled Boolean 0 host plug-in 4",
                                                     "Appearance Caption String 1 host plug-in 12",
                                                     "Appearance HelpTag String 0 host plug-in 16",
                                                     "Appearance HelpTagLong String 0 host plug-in 20",
                                                     "Appearance Image Picture 1 host plug-in 24",
                                                     "Handle() as Integer",
                                                     "SetImageFromIcon(Creator as string, Type as string)",
                                                     "event Action()",
                                                     "slots 0 1 2 9",
                                                 }));
}

TEST_F(Toolbar, BothControlsStartEnabledAndHaveNoHandle) {
    for (const char* name : {"StandardToolbarItem", "ToolbarItem"}) {
        SCOPED_TRACE(name);
        Object control = Place(name);
        EXPECT_TRUE(control.Get<bool>("Enabled"));
        EXPECT_EQ(control.Call<int>("Handle"), 0);

        // Only the low byte of a Boolean argument counts, and the three bytes after the stored one stay zero for a
        // host that reads a whole word.
        const Property& enabled = control.GetClass().GetProperty("Enabled");
        for (auto [given, stored] : {std::pair{0xABCDEF00u, 0u}, {0x12345601u, 1u}}) {
            enabled.setter.As<void(HostObject*, int32_t, uint32_t)>()(control.Pointer(), enabled.param, given);
            EXPECT_EQ(DataWord<uint32_t>(control, enabled.param), stored) << std::hex << given;
            EXPECT_EQ(control.Get<bool>("Enabled"), stored == 1);
        }
    }
    EXPECT_EQ(form.TakeInvalidations(), 0);
}

TEST_F(Toolbar, ControlsKeepTheirTexts) {
    Object standard = Place("StandardToolbarItem");
    Object item = Place("ToolbarItem");
    EXPECT_EQ(item.Get<std::string>("Caption"), Form::kDefaultCaption);

    const std::pair<Object, std::string> properties[] = {
        {standard, "IdentifierOther"}, {item, "Caption"}, {item, "HelpTag"}, {item, "HelpTagLong"}};
    for (const auto& [control, name] : properties) {
        for (const std::string& text : {std::string("first"), std::string(), name}) control.Set(name, text);
    }
    for (const auto& [control, name] : properties) EXPECT_EQ(control.Get<std::string>(name), name);

    // Kept for the host to read, and not a property.
    constexpr size_t kIdentifierOffset = 28;
    auto* identifier = DataWord<HostString*>(item, kIdentifierOffset);
    EXPECT_EQ(HostString::View(identifier), "org.example.tarnvell.toolbaritem.generic.item");
    EXPECT_EQ(HostString::Length(identifier), 45);

    constexpr int kIdentifier = 1;
    EXPECT_EQ(host.Live().strings, std::ssize(properties) + kIdentifier);
}

TEST_F(Toolbar, AStandardItemShowsTheBitmapOfItsTypeClippedAboveItsBottom) {
    Object item = Place("StandardToolbarItem");
    auto shows = [&](int number, int width, int height) {
        form.Redraw(item);
        return CanvasShows([=](int formX, int formY) {
            int x = formX - kLeft, y = formY - kTop;
            return x >= 0 && x < width && y >= 0 && y < height ? PatternPixel(number, x, y) : Canvas::kBlank;
        });
    };

    form.Resize(item, 32, 5);
    EXPECT_TRUE(shows(305, 0, 0)) << "lower than the margin";
    form.Resize(item, 32, 32);
    EXPECT_TRUE(shows(305, 32, 24)) << "a new item is a separator";
    for (auto [type, number] : {std::pair{0, 304}, {1, 305}, {7, 304}, {2, 306}, {-1, 304}, {3, 307}}) {
        item.Set("Type", type);
        EXPECT_TRUE(shows(number, 32, 24)) << "type " << type;
    }
    form.Resize(item, 60, 60);
    EXPECT_TRUE(shows(307, kPatternSize, kPatternSize)) << "larger than the bitmap";
    EXPECT_EQ(form.TakeInvalidations(), 0);
}

TEST_F(Toolbar, TheCountOfGraphicsObjectsWouldShowALeak) {
    Canvas another;
    EXPECT_EQ(Canvas::CountGraphicsObjects(), graphicsObjects + 2);
}

TEST_F(Toolbar, AnItemWithoutAnImageShowsAQuestionMarkAboveItsCaption) {
    form.DefineConstant("kOpen", "&Open");
    Object item = Place("ToolbarItem");
    const std::pair<const char*, DrawnText> cases[] = {
        {"#kOpen", Caption("Open", 6)},
        {"R&&D", Caption("R&D", 8)},
        {"Rather wide", Caption("Rather wide", -11)},
        {"", Caption("", 16)},
    };
    for (const auto& [caption, shown] : cases) {
        item.Set("Caption", caption);
        Drawing drawing = form.Redraw(item);
        EXPECT_EQ(drawing.texts, (Texts{kQuestionMark, shown}));
        EXPECT_TRUE(drawing.pictures.empty());
        EXPECT_EQ(drawing.backgrounds, 1);
        EXPECT_EQ(item.Get<std::string>("Caption"), caption);
    }
}

TEST_F(Toolbar, AnItemShowsItsImageAboveItsCaption) {
    Object item = Place("ToolbarItem");
    Object picture = NewPicture({.flag = 0x5A});
    form.Resize(item, 50, 44);
    item.Set("Image", NewPicture({}));
    item.Set("Image", picture);
    item.Set("Image", nullptr);
    item.Call("SetImageFromIcon", "abcd", "efgh");

    Drawing drawing = form.Redraw(item);
    host::HostRect area = {.top = kTop, .left = kLeft, .bottom = kTop + 30, .right = kLeft + 50};
    EXPECT_EQ(drawing.pictures, (std::vector<DrawnPicture>{{picture.Pointer(), area, 0x5A}}));
    EXPECT_EQ(drawing.texts, Texts{Caption(Form::kDefaultCaption, 5, 41)});
}

TEST_F(Toolbar, AnImageThatOnlyTheItemHoldsSurvivesBeingSetAgain) {
    Object item = Place("ToolbarItem");
    bool disposed = false;
    item.Set("Image", NewPicture({}, [&] { disposed = true; }));
    HostObject* borrowed = item.Get<Object>("Image").Pointer();

    const Property& image = item.GetClass().GetProperty("Image");
    image.setter.As<void(HostObject*, int32_t, HostObject*)>()(item.Pointer(), image.param, borrowed);
    ASSERT_FALSE(disposed);
    EXPECT_EQ(host.Objects().Find(borrowed)->referenceCount, 1);
    EXPECT_EQ(form.TakeInvalidations(), 2);

    item = nullptr;
    EXPECT_TRUE(disposed);
}

TEST_F(Toolbar, OnlyAChangedCaptionAndAnImageAskForARedraw) {
    Object item = Place("ToolbarItem");
    Value caption = "Open";
    const std::tuple<const char*, Value, int> steps[] = {
        {"Caption", caption, 1},   {"Caption", caption, 0}, {"Caption", "Open", 1},       {"HelpTag", "tag", 0},
        {"HelpTagLong", "tag", 0}, {"Image", nullptr, 0},   {"Image", NewPicture({}), 1},
    };
    for (const auto& [property, value, invalidations] : steps) {
        item.Set(property, value);
        EXPECT_EQ(form.TakeInvalidations(), invalidations) << property;
    }
}

TEST_F(Toolbar, NothingIsDrawnOrInvalidatedInARunningApplication) {
    form.SetRunning(true);
    Object item = Place("ToolbarItem");
    item.Set("Caption", "Open");
    item.Set("Image", NewPicture({}));
    EXPECT_EQ(form.TakeInvalidations(), 0);

    for (const Object& control : {item, Place("StandardToolbarItem")}) {
        Drawing drawing = form.Redraw(control);
        EXPECT_TRUE(drawing.texts.empty() && drawing.pictures.empty() && drawing.backgrounds == 0);
    }
    EXPECT_TRUE(CanvasIsBlank());
}

TEST_F(Toolbar, AHostThatResolvesNoConstantsShowsTheCaptionAsItIs) {
    form.DefineConstant("k&Open", "Open");
    host.Withhold("PluginInterpretConstantValue");
    Object item = Place("ToolbarItem");
    item.Set("Caption", "#k&Open");
    EXPECT_EQ(form.Redraw(item).texts, (Texts{kQuestionMark, Caption("#kOpen", 1)}));
    EXPECT_EQ(item.Get<std::string>("Caption"), "#k&Open");
}

TEST_F(Toolbar, AHostThatLacksTheDescribingEntriesGetsZeros) {
    for (const char* entry : {"GetControlBounds", "lockPictureDescription", "unlockPictureDescription",
                              "PluginDefaultControlCaption", "ZOVAStripAmpersands"}) {
        host.Withhold(entry);
    }
    Object item = Place("ToolbarItem");
    Object picture = NewPicture({.flag = 1});
    item.Set("Image", picture);

    Drawing drawing = form.Redraw(item);
    EXPECT_EQ(drawing.pictures, (std::vector<DrawnPicture>{{picture.Pointer(), {.bottom = -14}, 0}}));
    EXPECT_EQ(drawing.texts, Texts{Caption("", 0, -3)});
    form.Redraw(Place("StandardToolbarItem"));
    EXPECT_TRUE(CanvasIsBlank());
}

}  // namespace
}  // namespace qz::standin
