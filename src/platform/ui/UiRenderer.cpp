/*
 * Walks the canvas layers and turns images, glyphs and text carets into coloured quads in a batch.
 * Paint refreshes the canvases, then makes the same walk two or three times: first with a painter
 * that has no batch, so that text layout fills the font atlases, and last with one that emits
 * triangles. Draw methods work in their rectangle's own units, and UiPainter takes the corners to
 * screen pixels through the node's matrix.
 */
#include "platform/ui/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/FrameRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/UiBatch.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextLayout.h"

namespace dx {

namespace {
Vector2 World(const Matrix4x4& m, Vector2 p) {
    Vector3 w = m.MultiplyPoint3x4(Vector3(p.x, p.y, 0));
    return {w.x, w.y};
}
}  // namespace

void UiPainter::PushClip(Rect r) {
    if (batch_) batch_->PushClip(r);
}

void UiPainter::PopClip() {
    if (batch_) batch_->PopClip();
}

float UiPainter::PixelsPerUnit(const UIRect& r) {
    // Measuring from the transformed origin cancels the node's translation, and taking lengths
    // makes rotation irrelevant. A node scaled 2 by 3 gives 3, so text is laid out for its denser
    // axis.
    const Matrix4x4& m = r.node().localToWorldMatrix();
    Vector2 o = World(m, {0, 0});
    float sx = (World(m, {1, 0}) - o).magnitude(), sy = (World(m, {0, 1}) - o).magnitude();
    return std::max(sx, sy);
}

void UiPainter::Fill(const UIRect& r, Rect local, Color c, float radius, float border,
                     const std::shared_ptr<Texture>& tex, Rect uv) {
    if (!batch_ || c.a <= 0 || local.width <= 0 || local.height <= 0) return;
    const Matrix4x4& m = r.node().localToWorldMatrix();
    const Vector2 k[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Vector2 w[4];
    for (int i = 0; i < 4; ++i)
        w[i] = World(m, {local.x + k[i].x * local.width, local.y + k[i].y * local.height});
    const float hw = (w[1] - w[0]).magnitude() * 0.5f, hh = (w[3] - w[0]).magnitude() * 0.5f;
    // Written as a negated test so that a NaN size is rejected too.
    if (!(hw > 1e-3f) || !(hh > 1e-3f)) return;
    // The smaller axis scale converts radius and border to pixels. A 200 x 72 rectangle at half
    // scale has hw 50, hh 18 and s 0.5, so radius 14 becomes 7, while radius 60 becomes 30 and is
    // then clamped to 18.
    const float s = std::min(hw * 2 / local.width, hh * 2 / local.height);
    const Vector4 shape(hw, hh, std::clamp(radius * s, 0.0f, std::min(hw, hh)), std::max(0.0f, border * s));
    UiVertex v[4];
    const Color32 col = Color32::From(c);
    for (int i = 0; i < 4; ++i) {
        v[i].position = w[i];
        v[i].uv = {uv.x + k[i].x * uv.width, uv.y + k[i].y * uv.height};
        v[i].color = col;
        // Offset of the corner from the rectangle's centre in pixels, before rotation, so it is in
        // the same terms as the half sizes in shape.
        v[i].local = {(k[i].x - 0.5f) * 2 * hw, (k[i].y - 0.5f) * 2 * hh};
        v[i].shape = shape;
    }
    const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    batch_->DrawTriangles(v, idx, tex);
}

void UiPainter::Glyphs(const UIRect& r, const TextLayoutResult& layout, Vector2 offset) {
    if (!batch_) return;
    const Matrix4x4& m = r.node().localToWorldMatrix();
    std::vector<UiVertex> verts;
    std::vector<std::uint32_t> idx;
    // One draw per font atlas.
    std::vector<Font*> fonts;
    for (const LaidGlyph& g : layout.glyphs)
        if (std::find(fonts.begin(), fonts.end(), g.font) == fonts.end()) fonts.push_back(g.font);
    for (Font* f : fonts) {
        verts.clear();
        idx.clear();
        for (const LaidGlyph& g : layout.glyphs) {
            if (g.font != f || g.color.a <= 0) continue;
            const Rect q(g.rect.x + offset.x, g.rect.y + offset.y, g.rect.width, g.rect.height);
            const Vector2 k[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // Index of this glyph's first vertex, taken before its four are added. The second
            // glyph drawn starts at 4 and gets the triangles 4, 5, 6 and 4, 6, 7.
            const auto base = std::uint32_t(verts.size());
            const Color32 col = Color32::From(g.color);
            for (const Vector2& c : k) {
                UiVertex v;
                v.position = World(m, {q.x + c.x * q.width, q.y + c.y * q.height});
                v.uv = {g.uv.x + c.x * g.uv.width, g.uv.y + c.y * g.uv.height};
                v.color = col;
                verts.push_back(v);
            }
            for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + i);
        }
        if (!idx.empty()) batch_->DrawTriangles(verts, idx, f->atlas());
    }
}

void Graphic::Draw(UiPainter&) {}

void UiImage::Draw(UiPainter& p) {
    const Color c = EffectiveColor();
    if (c.a <= 0) return;
    const UIRect& r = *rect();
    Rect local = r.rect();
    const Sprite& s = sprite();
    if (s.texture && preserveAspect && s.texture->height() > 0 && s.uv.height > 0 && local.height > 0) {
        const float aspect = (s.texture->width() * s.uv.width) / (s.texture->height() * s.uv.height);
        // Fits the sprite inside the rectangle. For a square sprite in a 200 x 100 box, 2 > 1
        // picks the height and gives 100 x 100, centred with 50 free on each side.
        Vector2 size = local.width / local.height > aspect ? Vector2(local.height * aspect, local.height)
                                                           : Vector2(local.width, local.width / aspect);
        Vector2 centre = local.center();
        local = Rect(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y);
    }
    p.Fill(r, local, c, cornerRadius, borderWidth, s.texture, s.uv);
}

namespace {
TextLayoutSettings SettingsFor(const TextBase& t, float pixelsPerUnit, Rect box) {
    TextLayoutSettings s;
    s.text = t.text();
    s.rich = t.richText();
    s.family = t.fontFamily;
    s.style = t.fontStyle;
    s.fontSize = t.fontSize();
    s.pixelsPerUnit = pixelsPerUnit;
    s.box = box;
    s.alignment = t.alignment;
    s.wrap = t.horizontalOverflow == HorizontalWrap::Wrap;
    s.truncate = t.verticalOverflow == VerticalOverflow::Truncate;
    s.lineSpacing = t.lineSpacing;
    s.color = t.EffectiveColor();
    return s;
}
}  // namespace

float TextBase::preferredWidth() const {
    TextLayoutSettings s = SettingsFor(*this, UiPainter::PixelsPerUnit(*rect()), Rect(0, 0, 0, 0));
    // With wrapping and truncation off, the zero-sized box cannot break or cut lines, so the width
    // is the text's natural one.
    s.wrap = false;
    s.truncate = false;
    return LayoutText(s).width;
}

float TextBase::preferredHeight() const {
    Rect box = rect()->rect();
    // The width stays, because it decides where lines wrap; the height can be 0 once truncation is
    // off.
    box.height = 0;
    TextLayoutSettings s = SettingsFor(*this, UiPainter::PixelsPerUnit(*rect()), box);
    s.truncate = false;
    return LayoutText(s).height;
}

void TextBase::Draw(UiPainter& p) {
    const UIRect& r = *rect();
    // A text field's label also shows the caret and keeps it in view.
    TextField* field = object().GetComponentInParent<TextField>();
    // A label under a field that is not the field's text component is drawn as plain text, without
    // caret or shift.
    if (field && field->textComponent.get() != this) field = nullptr;
    if (text_.empty() && !(field && field->isFocused())) return;
    const Rect box = r.rect();
    const float ppu = UiPainter::PixelsPerUnit(r);
    if (ppu <= 1e-4f) return;
    TextLayoutResult lay = LayoutText(SettingsFor(*this, ppu, box));
    Vector2 offset;
    float cx = 0, top = 0, h = 0;
    const bool caret =
        field && field->isFocused() && lay.CaretAt(std::size_t(field->caretPosition()), cx, top, h);
    // Keeps the caret 2 units inside the right edge: with xMax 400 and cx 450 the offset is -52
    // and the caret lands at 398. Wrapped text is not shifted.
    if (caret && horizontalOverflow == HorizontalWrap::Overflow && cx > box.xMax() - 2)
        offset.x = box.xMax() - 2 - cx;

    p.PushClip(r.worldRect());
    p.Glyphs(r, lay, offset);
    if (caret && field->caretVisible()) {
        // At font size 22 the factor gives 1.76, so the minimum of 2 applies; at 50 the caret is 4
        // wide. y grows upwards, so the rectangle starts at top - h.
        const float w = std::max(2.0f, fontSize_ * 0.08f);
        p.Fill(r, Rect(cx + offset.x - w * 0.5f, top - h, w, h), field->caretColor);
    }
    p.PopClip();
}

namespace {
void PaintLayers(const std::vector<Canvas::Layer>& layers, UiPainter& painter) {
    for (const Canvas::Layer& layer : layers)
        for (Graphic* g : layer.graphics) {
            Rect clip;
            const bool masked = RectMask::ClipFor(g->object(), clip);
            if (masked) painter.PushClip(clip);
            g->Draw(painter);
            if (masked) painter.PopClip();
        }
}
}  // namespace

void UiRenderer::Paint(UiBatch& batch) {
    Canvas::ForceUpdateCanvases();
    // Fetched after the update, and held so that the list stays alive through every pass below.
    const std::shared_ptr<const std::vector<Canvas::Layer>> held = Canvas::Layers();  // no copy
    const std::vector<Canvas::Layer>& layers = *held;
    // Lay everything out first: a font atlas that fills up is rebuilt, which would stale glyphs
    // already in the batch. After a rebuild a second warm-up puts the frame's glyphs in the fresh
    // atlas, and drawing then finds them all there.
    UiPainter warm(nullptr);
    // A steady frame does one warm-up and stops. If the stamp moved, one more runs, and the loop
    // ends there whatever the stamp does.
    for (int pass = 0; pass < 2; ++pass) {
        const std::uint64_t stamp = UiFontStamp();
        PaintLayers(layers, warm);
        if (UiFontStamp() == stamp) break;
    }
    UiPainter painter(&batch);
    PaintLayers(layers, painter);
}

int UiRenderer::Install(FrameRenderer& frames) {
    return frames.AddUiPainter([](UiBatch& b) { Paint(b); });
}

}  // namespace dx
