#pragma once
// 3D text: a flat mesh of glyph quads in the node's XY plane, reading along +x, facing -z (towards a
// camera that looks along +z), visible from both sides.
//
// Size: one em is characterSize × fontSize / 10 world units (fontSize 0 means 13). The glyphs are
// rasterised at a fixed high pixel size and scaled, so the text stays sharp at any fontSize.
// Anchor places the text block around the node's origin; alignment lines up the lines inside it.
#include <memory>
#include <string>

#include "platform/render/Font.h"
#include "platform/render/Renderers.h"

namespace dx {

class TextMesh : public Renderer {
    DX_REFLECTED(TextMesh)
  public:
    TextMesh();
    const std::string& text() const { return text_; }
    void SetText(std::string t);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int s);  // clamped to [0, 500]
    Color color() const { return color_; }
    void SetColor(Color c);
    float characterSize() const { return characterSize_; }
    void SetCharacterSize(float s);
    TextAnchor anchor() const { return anchor_; }
    void SetAnchor(TextAnchor a);
    TextAlignment alignment() const { return alignment_; }
    void SetAlignment(TextAlignment a);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s);
    // nullptr: the default font (Font::Default()).
    void SetFont(std::shared_ptr<Font> f);

    Bounds bounds() const override;
    void Collect(RenderQueue& q) override;

  private:
    void Rebuild();
    std::string text_;
    int fontSize_ = 0;
    Color color_ = Color::white();
    float characterSize_ = 1;
    TextAnchor anchor_ = TextAnchor::UpperLeft;
    TextAlignment alignment_ = TextAlignment::Left;
    float lineSpacing_ = 1;
    std::shared_ptr<Font> font_;
    std::shared_ptr<Mesh> mesh_;
    MaterialPtr instance_;
    bool dirty_ = true;
    std::uint64_t builtGeneration_ = 0;
};

}  // namespace dx
