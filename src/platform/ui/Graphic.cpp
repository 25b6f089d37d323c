/*
 * Works out a graphic's final tint and whether a screen point hits it, asking the groups and masks
 * above on each call, and counts text changes so that cached layouts can tell when they are stale.
 */
#include "platform/ui/Graphic.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"

namespace dx {

DX_REFLECT_BEGIN(Graphic, Behaviour)
DX_FIELD(raycastTarget)
DX_METHOD(color)
DX_METHOD(SetColor)
DX_REFLECT_END()

DX_REFLECT_BEGIN(UiImage, Graphic)
DX_FIELD(cornerRadius)
DX_FIELD(borderWidth)
DX_FIELD(preserveAspect)
DX_REFLECT_END()

DX_REFLECT_BEGIN(TextBase, Graphic)
DX_FIELD(fontStyle)
DX_FIELD(alignment)
DX_FIELD(horizontalOverflow)
DX_FIELD(verticalOverflow)
DX_FIELD(lineSpacing)
DX_FIELD(fontFamily)
DX_METHOD(text)
DX_METHOD(SetText)
DX_METHOD(fontSize)
DX_METHOD(SetFontSize)
DX_REFLECT_END()

DX_REFLECT_BEGIN(Text, TextBase)
DX_FIELD(supportRichText)
DX_REFLECT_END()

DX_REFLECT_BEGIN(RichText, TextBase)
DX_REFLECT_END()

Canvas* Graphic::canvas() const {
    return object().GetComponentInParent<Canvas>();
}

Color Graphic::EffectiveColor() const {
    Color c = color_ * stateTint_;
    c.a *= CanvasGroup::AlphaFor(object());
    return c;
}

bool Graphic::HitTest(Vector2 p) const {
    if (!rect()->ContainsScreenPoint(p)) return false;
    Rect clip;
    // When ClipFor returns false there is no clip to test, and the rectangle alone decides.
    return !RectMask::ClipFor(object(), clip) || clip.Contains(p);
}

void TextBase::SetText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    ++version_;
}

void TextBase::SetFontSize(float s) {
    // NaN compares unequal even to itself, so the equality test below could not be relied on to
    // stop it.
    if (std::isnan(s)) {
        Log::Warning("Text: font size of " + object().HierarchyPath() + " is not a number; ignored");
        return;
    }
    s = mathf::Clamp(s, 1.0f, 500.0f);
    // Compared after clamping, so asking for 900 when the size is already 500 leaves version_
    // alone.
    if (s == fontSize_) return;
    fontSize_ = s;
    ++version_;
}

}  // namespace dx
