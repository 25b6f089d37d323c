#pragma once
// Things a canvas draws: the common base with a colour, images (solid, textured, rounded panels) and
// text labels. A Graphic needs a Canvas above it to be drawn or hit; its rectangle is the UIRect of
// its object (added when missing).
//
//   auto* img = obj->AddComponent<dx::UiImage>();
//   img->SetColor({0.1f, 0.1f, 0.12f, 0.9f});
//   img->cornerRadius = 16;                  // canvas units
//   auto* label = child->AddComponent<dx::Text>();
//   label->SetText("Hello");
//   label->alignment = dx::TextAnchor::MiddleCenter;
//
// Colours are straight alpha, multiplied by the group fades above (CanvasGroup) and by the state
// tint a Selectable puts on its target graphic.
#include <memory>
#include <string>

#include "platform/math/Math.h"
#include "platform/render/Font.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Behaviour.h"
#include "platform/ui/UIRect.h"

namespace dx {

class Canvas;
class Texture;
class UiPainter;

class Graphic : public Behaviour {
    DX_REFLECTED(Graphic)
  public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    // Whether pointers hit it (a hit also makes the pointer count as over UI).
    bool raycastTarget = true;

    UIRect* rect() { return RectOf(object()); }
    const UIRect* rect() const { return RectOf(object()); }
    Canvas* canvas() const;

    // Multiplier set by a Selectable for its states (pressed, disabled...); white = none.
    Color stateTint() const { return stateTint_; }
    void SetStateTint(Color c) { stateTint_ = c; }
    // color x state tint, alpha x the group fades above.
    Color EffectiveColor() const;

    // Whether a screen point hits this graphic (inside its rectangle and its masks).
    virtual bool HitTest(Vector2 screenPoint) const;
    // Adds the graphic's drawing to the UI batch (the base draws nothing).
    virtual void Draw(UiPainter& painter);

    void Awake() override { RectOf(object()); }

  private:
    Color color_ = Color::white();
    Color stateTint_ = Color::white();
};

class UiImage : public Graphic {
    DX_REFLECTED(UiImage)
  public:
    const Sprite& sprite() const { return sprite_; }
    void SetSprite(Sprite s) { sprite_ = std::move(s); }
    const std::shared_ptr<Texture>& texture() const { return sprite_.texture; }
    void SetTexture(std::shared_ptr<Texture> t) {
        sprite_ = Sprite{};
        sprite_.texture = std::move(t);
    }

    // Rounded corners in canvas units (clamped to half the shorter side when drawn).
    float cornerRadius = 0;
    // > 0 draws only an outline of this width (canvas units).
    float borderWidth = 0;
    // Fits a textured picture inside the rectangle keeping its aspect ratio.
    bool preserveAspect = false;

    void Draw(UiPainter& painter) override;

  private:
    Sprite sprite_;
};

enum class FontStyle { Normal, Bold, Italic, BoldItalic };
// Horizontal: wrap long lines at word boundaries or let them run (clipped to the rectangle).
enum class HorizontalWrap { Wrap, Overflow };
// Vertical: lines that do not fit are dropped (Truncate) or drawn and clipped at the edge.
enum class VerticalOverflow { Truncate, Overflow };

// Sans: DejaVu Sans (with its bold and oblique faces); Icons: Font Awesome (see Icons.h).
enum class FontFamily { Sans, Icons };

// Common base of the plain and the rich text label. The text never draws outside its rectangle:
// lines wrap (when set) and what still does not fit is clipped.
class TextBase : public Graphic {
    DX_REFLECTED(TextBase)
  public:
    const std::string& text() const { return text_; }
    void SetText(std::string t);

    float fontSize() const { return fontSize_; }
    void SetFontSize(float s);  // canvas units, clamped to [1, 500]; NaN ignored

    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
    float lineSpacing = 1;  // multiple of the font's line height
    FontFamily fontFamily = FontFamily::Sans;

    // Markup (<b>, <i>, <color=...>, <size=...>) is read when set.
    virtual bool richText() const = 0;

    // Width of the text on one line (no wrapping) and its height wrapped to the rect's width, in
    // canvas units.
    float preferredWidth() const;
    float preferredHeight() const;

    void Draw(UiPainter& painter) override;

    // Increments on every change that alters the layout (for cached layouts).
    unsigned version() const { return version_; }

  protected:
    std::string text_;
    float fontSize_ = 24;
    unsigned version_ = 1;
};

// Plain text label (markup shown as typed).
class Text : public TextBase {
    DX_REFLECTED(Text)
  public:
    bool supportRichText = false;
    bool richText() const override { return supportRichText; }
};

// Text label that reads markup: <b>..</b>, <i>..</i>, <color=red>, <color='red'>, <color=#rrggbb[aa]>,
// <size=N>; unknown tags are shown as typed.
class RichText : public TextBase {
    DX_REFLECTED(RichText)
  public:
    bool richText() const override { return true; }
};

}  // namespace dx
