/*
 * Gives the host the entries through which a plug-in registers controls and draws them, and
 * records what is drawn. The constructor defines the base classes and provides the entries.
 * RegisterControl then turns a plug-in's record into a class, Place makes an instance of it, and
 * Redraw calls the record's redraw function. While that runs, the plug-in calls back into the
 * entries, which reach the form through currentForm and add to its drawing_.
 */
#include "standin/host/Form.h"

#include <ostream>

#include "core/Assertion.h"

namespace qz::standin {
namespace {

using host::HostRect;

constexpr char kUnit[] = "host form";

// The entries are plain functions with no parameter for the form, so they find it here. They use
// it unchecked, and the host keeps them after the form is gone, so plug-in code may call them only
// while a Form lives.
constinit Form* currentForm = nullptr;

struct ControlData {
    HostRect bounds;
};

// The form's graphics have the device context, and a control's own take its texts.
struct GraphicsData {
    bool belongsToControl = false;
    DrawnText style;
};

GraphicsData* ControlGraphics(HostObject* graphics) {
    auto* data = DataOf<GraphicsData>(graphics);
    return data && Verify(data->belongsToControl, kUnit) ? data : nullptr;
}

// "&&" stands for an ampersand that is to be shown.
std::string WithoutAmpersands(std::string_view caption) {
    std::string shown;
    for (size_t i = 0; i < caption.size(); ++i) {
        // An ampersand is skipped and the character after it taken unexamined: "E&xit" gives
        // "Exit", and "A && B" gives "A & B". One at the very end has nothing after it and is
        // dropped.
        if (caption[i] != '&' || ++i < caption.size()) shown += caption[i];
    }
    return shown;
}

}  // namespace

struct Form::Entries {
    static void RegisterControl(host::HostControlDefinition* definition) {
        Host& host = currentForm->host_;
        // Noted before the check for a duplicate, so a refused control is in the log too.
        host.NoteRegistration(definition);
        if (!Verify(!host.FindClass(definition->name), kUnit)) return;

        const host::HostControlBehaviour& behaviour = *definition->behaviour;
        DataBlock block = PluginDataBlock(definition->dataSize, behaviour.constructor, behaviour.destructor);
        Class& added = host.DefineClass(definition->name, "Control", std::move(block));
        // The plug-in finds its data in an instance by this offset, which is known once the class
        // has its place after "Control".
        definition->dataOffset = added.DataOffset();
        added.AddMembers(definition->properties, definition->methods, definition->events);
        // The record itself is kept, not a copy, and Place and Redraw read it later, so it must
        // outlive its controls.
        currentForm->definitions_[&added] = definition;
    }

    static host::HostBoolean InRuntime() { return host::ToHostBoolean(currentForm->running_); }

    static void GetBounds(HostObject* control, HostRect* bounds) {
        if (auto* data = DataOf<ControlData>(control)) *bounds = data->bounds;
    }

    static void Invalidate(HostObject* control) {
        if (DataOf<ControlData>(control)) ++currentForm->invalidations_;
    }

    static void SetSpecialBackground(HostObject* control, uint32_t* background) {
        // The count is for controls alone, but the caller gets a background in either case.
        if (DataOf<ControlData>(control)) ++currentForm->drawing_.backgrounds;
        *background = Canvas::kBlank;
    }

    static HostString* DefaultCaption() { return HandOver(kDefaultCaption); }

    static HostString* InterpretConstantValue(HostString* caption) {
        // The keys include the "#", so the whole caption is looked up. After
        // DefineConstant("Title", "Hello"), "#Title" gives "Hello", while "Title" and an unknown
        // "#Other" come back as they are.
        auto constant = currentForm->constants_.find(std::string(HostString::View(caption)));
        if (constant == currentForm->constants_.end()) return HandOver(Borrowed(caption));
        return HandOver({constant->second, UTF8Encoding});
    }

    static void StripAmpersands(HostString** variable) {
        // The old text must live until the new one is made, since View reads it in place.
        CountedString old = CountedString::Adopt(*variable);
        *variable = HandOver({WithoutAmpersands(old.View()), old.Encoding()});
    }

    static HostObject* GetControlGraphics(HostObject* control) {
        if (!DataOf<ControlData>(control)) return nullptr;
        Object graphics = currentForm->host_.New("Graphics");
        // This flag separates the two kinds of graphics: texts and styles need it set, and
        // GraphicsContext needs it unset, as it is in the object that Redraw passes.
        graphics.Data<GraphicsData>().belongsToControl = true;
        return graphics.Detach();
    }

    static void SetStyle(HostObject* graphics, const host::HostGraphicsStyle* style) {
        GraphicsData* data = ControlGraphics(graphics);
        if (!data || !Verify(style->version == 1 && style->reserved == 0, kUnit)) return;
        data->style.fontName = HostString::View(style->fontName);
        data->style.fontSize = style->fontSize;
        data->style.colour = style->colour;
    }

    static int32_t StringWidth(HostObject* graphics, HostString* text) {
        GraphicsData* data = ControlGraphics(graphics);
        // Five bytes at size 12 are 30 wide, and three at size 11 are 16, as the half is dropped.
        // Before a style is set the size is 0, and so is the width.
        return data ? HostString::Length(text) * data->style.fontSize / 2 : 0;
    }

    static void DrawString(HostObject* graphics, HostString* text, int32_t x, int32_t y, int32_t zero) {
        GraphicsData* data = ControlGraphics(graphics);
        if (!data || !Verify(zero == 0, kUnit)) return;
        // The style is copied into the record, so a later SetStyle leaves texts already drawn
        // unchanged.
        DrawnText& drawn = currentForm->drawing_.texts.emplace_back(data->style);
        drawn.text = HostString::View(text);
        drawn.x = x;
        drawn.y = y;
    }

    static platform::DeviceContext GraphicsContext(HostObject* graphics) {
        auto* data = DataOf<GraphicsData>(graphics);
        return data && Verify(!data->belongsToControl, kUnit) ? currentForm->canvas_.Context() : nullptr;
    }

    static void DrawPicture(platform::DeviceContext context, HostObject* picture, const HostRect* area, uint8_t flag) {
        // Pictures drawn to another context are passed over. The pointer is kept without a
        // reference to the picture, so it serves to compare and not to use.
        if (context == currentForm->canvas_.Context()) currentForm->drawing_.pictures.push_back({picture, *area, flag});
    }
};

std::ostream& operator<<(std::ostream& out, const DrawnText& drawn) {
    // The colour is in hexadecimal, 255 as ff, and the stream is then set back to decimal for
    // whatever is written next.
    return out << '"' << drawn.text << "\" at " << drawn.x << ", " << drawn.y << " in " << drawn.fontName << ' '
               << drawn.fontSize << ", colour " << std::hex << drawn.colour << std::dec;
}

Form::Form(Host& host) : host_(host) {
    // RegisterControl names "Control" as the superclass, and DefineClass throws if that is
    // missing, so both classes must exist before a plug-in registers anything.
    host.DefineClass<ControlData>("Control");
    host.DefineClass<GraphicsData>("Graphics");
    currentForm = this;

    const std::pair<const char*, host::HostFunction> entries[] = {
        {"PluginRegisterControl", Guarded<Entries::RegisterControl>},
        {"ZOVAinRuntime", Guarded<Entries::InRuntime>},
        {"GetControlBounds", Guarded<Entries::GetBounds>},
        {"ZOVAInvalidateControl", Guarded<Entries::Invalidate>},
        {"ZOVASetSpecialBackground", Guarded<Entries::SetSpecialBackground>},
        {"PluginDefaultControlCaption", Guarded<Entries::DefaultCaption>},
        {"PluginInterpretConstantValue", Guarded<Entries::InterpretConstantValue>},
        {"ZOVAStripAmpersands", Guarded<Entries::StripAmpersands>},
        {"ZOVAGetControlGraphics", Guarded<Entries::GetControlGraphics>},
        {"ZOVASetGraphicsStyle", Guarded<Entries::SetStyle>},
        {"RuntimeGraphicsStringWidth", Guarded<Entries::StringWidth>},
        {"RuntimeGraphicsDrawString", Guarded<Entries::DrawString>},
        {"ZOVAGraphicsDC", Guarded<Entries::GraphicsContext>},
        {"drawPicturePrimitive", Guarded<Entries::DrawPicture>},
    };
    for (const auto& [name, function] : entries) host.Provide(name, function);
}

Form::~Form() { currentForm = nullptr; }

Object Form::Place(std::string_view controlName, int left, int top) {
    Object control = host_.New(controlName);
    HostRect& bounds = control.Data<ControlData>().bounds;
    bounds.left = left;
    bounds.top = top;
    // The exact class is looked up, and at() throws for one that did not come through
    // RegisterControl, such as "Control" itself.
    const host::HostControlDefinition& definition = *definitions_.at(&control.GetClass());
    // Left and top must be set by now, because Resize reckons from them: left 10 and width 80 give
    // right 90.
    Resize(control, definition.defaultWidth, definition.defaultHeight);
    return control;
}

void Form::Resize(const Object& control, int width, int height) {
    HostRect& bounds = control.Data<ControlData>().bounds;
    bounds.right = bounds.left + width;
    bounds.bottom = bounds.top + height;
}

Drawing Form::Redraw(const Object& control) {
    Object graphics = host_.New("Graphics");
    definitions_.at(&control.GetClass())->behaviour->redraw(control.Pointer(), graphics.Pointer());
    // This takes everything recorded since the last Redraw, including what was asked for between
    // the two. The canvas is not cleared.
    return std::exchange(drawing_, {});
}

}  // namespace qz::standin
