/*
 * Turns a string into a mesh of glyph quads, lazily: the setters store a value and mark the mesh
 * dirty, and Collect rebuilds it just before queueing a draw. Layout runs at one fixed raster size
 * and is scaled to world units while the vertices are written. Collect draws with a private clone
 * of the shared material, so setting the font's atlas on it leaves the shared one untouched.
 */
#include "platform/render/TextMesh.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"

namespace dx {

namespace {
constexpr int kRasterSize = 64;

// The static is created on the first call, so text meshes start out sharing one material.
MaterialPtr DefaultTextMaterial() {
    static MaterialPtr m = Material::Create("Dexilo/Sprite", "Text Default");
    return m;
}
}  // namespace

TextMesh::TextMesh() {
    SetSharedMaterial(DefaultTextMaterial());
    castShadows = false;
    receiveShadows = false;
}

void TextMesh::SetText(std::string t) {
    if (t != text_) text_ = std::move(t), dirty_ = true;
}
void TextMesh::SetFontSize(int s) {
    s = std::clamp(s, 0, 500);
    if (s != fontSize_) fontSize_ = s, dirty_ = true;
}
void TextMesh::SetColor(Color c) {
    if (!(c == color_)) color_ = c, dirty_ = true;
}
void TextMesh::SetCharacterSize(float s) {
    // NaN and infinity are ignored and the old size stays, since the value scales every vertex
    // position.
    if (std::isfinite(s) && s != characterSize_) characterSize_ = s, dirty_ = true;
}
void TextMesh::SetAnchor(TextAnchor a) {
    if (a != anchor_) anchor_ = a, dirty_ = true;
}
void TextMesh::SetAlignment(TextAlignment a) {
    if (a != alignment_) alignment_ = a, dirty_ = true;
}
void TextMesh::SetLineSpacing(float s) {
    if (std::isfinite(s) && s != lineSpacing_) lineSpacing_ = s, dirty_ = true;
}
void TextMesh::SetFont(std::shared_ptr<Font> f) {
    font_ = std::move(f);
    dirty_ = true;
}

void TextMesh::Rebuild() {
    if (!mesh_) mesh_ = Mesh::Create("Text");
    // Cleared before the font check, so text without a font is not rebuilt every frame; the next
    // setter that changes something tries again.
    dirty_ = false;
    if (!font_) font_ = Font::Default();
    if (!font_) {
        mesh_->Clear();
        return;
    }
    TextLayout lay = LayoutText(*font_, text_, kRasterSize, lineSpacing_, alignment_);
    // Read after the layout, so a generation change made during it does not cause another rebuild.
    builtGeneration_ = font_->generation();
    // With characterSize 1 and fontSize 0, em is 1 × 13 / 10 = 1.3 units, and one raster pixel
    // becomes 1.3 / 64, about 0.02 units.
    float em = characterSize_ * float(fontSize_ > 0 ? fontSize_ : 13) / 10.0f;
    float s = em / float(kRasterSize);
    // The anchor's value is read as a cell of a grid three wide: 5 gives column 2, row 1, so a 200
    // × 80 block moves by (-200, 40) raster pixels before scaling.
    int col = int(anchor_) % 3, row = int(anchor_) / 3;
    float ox = col == 0 ? 0 : col == 1 ? -lay.width * 0.5f : -lay.width;
    float oy = row == 0 ? 0 : row == 1 ? lay.height * 0.5f : lay.height;
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<Vector3> n;
    std::vector<std::uint32_t> t;
    for (const TextQuad& q : lay.quads) {
        auto b = std::uint32_t(v.size());
        float x0 = (q.rect.x + ox) * s, x1 = (q.rect.xMax() + ox) * s;
        float y0 = (q.rect.y + oy) * s, y1 = (q.rect.yMax() + oy) * s;
        v.insert(v.end(), {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}});
        uv.insert(
            uv.end(),
            {{q.uv.x, q.uv.y}, {q.uv.x, q.uv.yMax()}, {q.uv.xMax(), q.uv.yMax()}, {q.uv.xMax(), q.uv.y}});
        for (int i = 0; i < 4; ++i) n.push_back({0, 0, -1});
        // The second pair of triangles repeats the first with reversed winding, so back-face
        // culling hides neither side.
        t.insert(t.end(), {b, b + 1, b + 2, b, b + 2, b + 3, b, b + 2, b + 1, b, b + 3, b + 2});
    }
    std::vector<Color> c(v.size(), color_);
    mesh_->Clear();
    mesh_->SetVertices(std::move(v));
    mesh_->SetNormals(std::move(n));
    mesh_->SetUV(std::move(uv));
    mesh_->SetColors(std::move(c));
    mesh_->SetTriangles(std::move(t));
}

Bounds TextMesh::bounds() const {
    Matrix4x4 m = node().localToWorldMatrix();
    // Without vertices the result is a zero-size box at the node's position.
    if (!mesh_ || mesh_->vertexCount() == 0) return {m.MultiplyPoint3x4(Vector3::zero()), Vector3::zero()};
    return mesh_->bounds().Transformed(m);
}

void TextMesh::Collect(RenderQueue& q) {
    if (text_.empty() || !sharedMaterial()) return;
    // A new font generation also forces a rebuild, because the mesh holds uvs from the earlier
    // layout.
    if (dirty_ || !mesh_ || (font_ && font_->generation() != builtGeneration_)) Rebuild();
    if (!font_ || mesh_->vertexCount() == 0) return;
    const MaterialPtr& shared = sharedMaterials()[0];
    // The clone is kept between frames and replaced once the shared material's name or shader kind
    // stops matching.
    if (!instance_ || instance_->name != shared->name + " (Text)" ||
        instance_->shader().kind() != shared->shader().kind()) {
        instance_ = shared->Clone();
        instance_->name = shared->name + " (Text)";
    }
    if (instance_->HasProperty("_MainTex") && instance_->mainTexture() != font_->atlas())
        instance_->SetMainTexture(font_->atlas());
    Matrix4x4 m = node().localToWorldMatrix();
    DrawItem d;
    // The item holds raw pointers, so this component must keep its mesh and material until the
    // queue has been drawn.
    d.mesh = mesh_.get();
    d.material = instance_.get();
    d.localToWorld = m;
    d.worldBounds = mesh_->bounds().Transformed(m);
    d.castShadows = castShadows;
    d.receiveShadows = receiveShadows;
    d.sortingOrder = sortingOrder;
    q.items.push_back(d);
}

DX_REFLECT_BEGIN(TextMesh, dx::Renderer)
DX_REFLECT_END()

}  // namespace dx
