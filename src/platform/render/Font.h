#pragma once
// Fonts: FreeType faces rasterised on demand into one single-channel atlas texture, and a simple
// text layout (UTF-8, explicit line breaks, optional word wrap, left / centre / right alignment).
// 3D text (TextMesh) uses it; the UI toolkit may share it.
//
//   auto font = dx::Font::Default();                  // DejaVu Sans, nullptr when not installed
//   dx::TextLayout lay = dx::LayoutText(*font, "Ciao\nmondo", 32);
//   for (auto& q : lay.quads) batch.DrawImage(q.rect, font->atlas(), white, q.uv);
//
// Layout coordinates are pixels with y up; the first line's top is at y = 0 (lines go down into
// negative y). When the atlas fills up it is cleared and `generation()` changes: layouts made before
// hold stale uv rectangles and must be made again.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math/Math.h"

namespace dx {

class Texture;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class TextAlignment { Left, Center, Right };

class Font {
  public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // nullptr (logged) when the file is missing or not a font.
    static std::shared_ptr<Font> Load(const std::string& path);
    // DejaVu Sans (Bold: DejaVu Sans Bold) from the system's fonts, loaded once.
    static std::shared_ptr<Font> Default(bool bold = false);

    struct Glyph {
        Rect uv;                      // in the atlas (empty for blanks)
        float width = 0, height = 0;  // pixels
        float left = 0;               // from the pen to the bitmap's left edge
        float top = 0;                // from the baseline up to the bitmap's top
        float advance = 0;
    };
    // The glyph at this pixel size (rasterised the first time). Missing characters give the
    // font's replacement glyph.
    const Glyph& GetGlyph(char32_t cp, int pixelSize);
    float Kerning(char32_t left, char32_t right, int pixelSize);
    float Ascender(int pixelSize);
    float Descender(int pixelSize);  // negative
    float LineHeight(int pixelSize);

    const std::shared_ptr<Texture>& atlas() const { return atlas_; }
    std::uint64_t generation() const { return generation_; }
    const std::string& name() const { return name_; }

  private:
    Font() = default;
    bool SetSize(int px);
    bool Place(int w, int h, int& x, int& y);
    void ResetAtlas();

    void* library_ = nullptr;
    void* face_ = nullptr;
    std::string name_;
    std::vector<unsigned char> data_;
    int currentSize_ = 0;
    std::shared_ptr<Texture> atlas_;
    std::uint64_t generation_ = 1;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
};

struct TextQuad {
    Rect rect;  // pixels, y up
    Rect uv;
};

struct TextLayout {
    std::vector<TextQuad> quads;
    float width = 0;   // widest line
    float height = 0;  // all lines
    int lines = 0;
};

// maxWidth > 0 wraps at spaces (a word longer than the width is broken).
TextLayout LayoutText(Font& font, std::string_view utf8, int pixelSize, float lineSpacing = 1,
                      TextAlignment align = TextAlignment::Left, float maxWidth = 0);

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view s);

}  // namespace dx
