// A form with controls on it, in the editor or in a running application. Make it before the plug-in is loaded: it gives
// the host the entries for controls and graphics.
//
// Bitmaps land in a canvas. Texts and pictures are only recorded, with what they were drawn with.
#pragma once

#include "standin/host/Canvas.h"
#include "standin/host/Host.h"

namespace qz::standin {

struct DrawnText {
    std::string text;
    int x = 0;  // within the control
    int y = 0;
    std::string fontName;
    int fontSize = 0;
    uint32_t colour = 0;

    bool operator==(const DrawnText&) const = default;
};

struct DrawnPicture {
    HostObject* picture = nullptr;
    host::HostRect area;
    uint8_t flag = 0;

    bool operator==(const DrawnPicture&) const = default;
};

std::ostream& operator<<(std::ostream& out, const DrawnText& drawn);

// What has been asked of the form's graphics. Every byte of a text is half as wide as the font's size.
struct Drawing {
    std::vector<DrawnText> texts;
    std::vector<DrawnPicture> pictures;
    int backgrounds = 0;
};

class Form {
public:
    static constexpr char kDefaultCaption[] = "Untitled";

    explicit Form(Host& host);
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    void SetRunning(bool running) { running_ = running; }

    // A caption of "#" and this name is shown as the value.
    void DefineConstant(const std::string& name, std::string value) { constants_["#" + name] = std::move(value); }

    // A new control of its default size.
    Object Place(std::string_view controlName, int left, int top);
    void Resize(const Object& control, int width, int height);

    Drawing Redraw(const Object& control);
    const Canvas& GetCanvas() const { return canvas_; }

    // How often controls have asked to be redrawn since the last call.
    int TakeInvalidations() { return std::exchange(invalidations_, 0); }

private:
    struct Entries;

    Host& host_;
    Canvas canvas_;
    bool running_ = false;
    std::map<std::string, std::string> constants_;
    std::map<const Class*, const host::HostControlDefinition*> definitions_;
    Drawing drawing_;
    int invalidations_ = 0;
};

}  // namespace qz::standin
