#pragma once
// Text layout for the UI labels: UTF-8, optional markup, word wrap inside a box, alignment,
// truncation, and caret stops for text fields. Glyphs come from the renderer's fonts (render/Font.h)
// at a pixel size quantised from the on-screen size, so a label being scaled by a tween does not
// rasterise a new size every frame.
//
// Coordinates are the label's own canvas units, y up, in the same space as the box given.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Font.h"
#include "platform/ui/Graphic.h"

namespace dx {

// The font of a family and style (falls back to the regular sans face, then to none).
std::shared_ptr<Font> UiFont(FontFamily family, FontStyle style);
// Whether any UI font's atlas was rebuilt since `stamp` (a value from UiFontStamp()).
std::uint64_t UiFontStamp();

// Pixel size used for a font of `pixels` on screen (fewer distinct sizes as they grow).
int QuantizePixelSize(float pixels);

struct TextLayoutSettings {
    std::string_view text;
    bool rich = false;
    FontFamily family = FontFamily::Sans;
    FontStyle style = FontStyle::Normal;
    float fontSize = 24;      // canvas units
    float pixelsPerUnit = 1;  // on-screen pixels per canvas unit
    Rect box;                 // the label's rectangle
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool truncate = true;  // drop lines that do not fit below the first
    float lineSpacing = 1;
    Color color = Color::white();
};

struct LaidGlyph {
    Rect rect;  // canvas units
    Rect uv;
    Color color;
    Font* font = nullptr;  // whose atlas holds the glyph
};

struct TextLayoutResult {
    struct Line {
        float top = 0, height = 0, width = 0;
    };
    struct CaretStop {
        std::size_t byte = 0;
        float x = 0;
        int line = 0;
    };
    std::vector<LaidGlyph> glyphs;
    std::vector<Line> lines;
    std::vector<CaretStop> carets;  // one before every character and one at the end of each line
    float width = 0;                // widest line
    float height = 0;               // all kept lines
    bool truncated = false;
    // Where a caret at byte offset `byte` stands: x, and its line's top and height.
    bool CaretAt(std::size_t byte, float& x, float& top, float& height) const;
};

TextLayoutResult LayoutText(const TextLayoutSettings& s);

}  // namespace dx
