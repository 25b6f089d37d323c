/*
 * Turns scene components into draw items for one camera. Each Collect appends to the RenderQueue:
 * meshes go through AddItems with one item per sub-mesh that has a material, skinned meshes add
 * their bone matrices first, and sprites and lines build a small mesh of their own before they
 * draw it. The items hold plain pointers to meshes, materials and skin matrices, so the renderers
 * and the queue must stay alive and unchanged until the items are drawn. Materials start out
 * shared and become private copies when materials() is first asked for.
 */
#include "platform/render/Renderers.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"

namespace dx {

namespace {
// Made on first use and then shared by every sprite renderer that was given no other material, so
// a change to it shows on all of them.
MaterialPtr DefaultSpriteMaterial() {
    static MaterialPtr m = Material::Create("Dexilo/Sprite", "Sprite Default");
    return m;
}
MaterialPtr DefaultLineMaterial() {
    static MaterialPtr m = Material::Create("Dexilo/UnlitColor", "Line Default");
    return m;
}
}  // namespace

Vector2 Sprite::worldSize() const {
    if (!texture) return Vector2::zero();
    // A zero or negative value falls back to 100 pixels a unit, which also avoids dividing by
    // zero. A 256 pixel wide texture with uv.width 0.5 then gives 256 * 0.5 / 100 = 1.28 units.
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return {uv.width * float(texture->width()) / ppu, uv.height * float(texture->height()) / ppu};
}

// ---- Renderer ---------------------------------------------------------------------------------------

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> m) {
    materials_ = std::move(m);
    // Whatever was assigned counts as shared again, so the next materials() call clones it. owned_
    // must keep the same length as materials_.
    owned_.assign(materials_.size(), false);
}

void Renderer::SetSharedMaterial(MaterialPtr m) {
    if (materials_.empty()) {
        materials_.push_back(std::move(m));
        owned_.push_back(false);
    } else {
        // Only the first slot changes; materials of further sub-meshes and their ownership stay as
        // they were.
        materials_[0] = std::move(m);
        owned_[0] = false;
    }
}

// Clones each entry not owned yet and puts the copy back into the same vector, so drawing and
// sharedMaterials() see the copies from then on. Null entries are passed over and stay unowned.
const std::vector<MaterialPtr>& Renderer::materials() {
    for (std::size_t i = 0; i < materials_.size(); ++i)
        if (!owned_[i] && materials_[i]) {
            materials_[i] = materials_[i]->Clone();
            owned_[i] = true;
        }
    return materials_;
}

MaterialPtr Renderer::material() {
    const auto& m = materials();
    return m.empty() ? nullptr : m[0];
}

void Renderer::AddItems(RenderQueue& q, const Mesh& mesh, const Matrix4x4& localToWorld, const Bounds& world,
                        std::span<const Matrix4x4> skin) {
    // The smaller count wins: three sub-meshes with two materials draw sub-meshes 0 and 1, and
    // materials beyond the sub-mesh count are ignored.
    int n = std::min(mesh.subMeshCount(), int(materials_.size()));
    for (int i = 0; i < n; ++i) {
        if (!materials_[std::size_t(i)] || mesh.triangles(i).empty()) continue;
        DrawItem d;
        d.mesh = &mesh;
        d.submesh = i;
        d.material = materials_[std::size_t(i)].get();
        d.localToWorld = localToWorld;
        d.skin = skin;
        d.worldBounds = world;
        d.castShadows = castShadows;
        d.receiveShadows = receiveShadows;
        d.sortingOrder = sortingOrder;
        q.items.push_back(d);
    }
}

// ---- MeshRenderer -----------------------------------------------------------------------------------

Bounds MeshRenderer::bounds() const {
    Matrix4x4 m = node().localToWorldMatrix();
    if (!mesh) return {m.MultiplyPoint3x4(Vector3::zero()), Vector3::zero()};
    return mesh->bounds().Transformed(m);
}

void MeshRenderer::Collect(RenderQueue& q) {
    if (!mesh || mesh->vertexCount() == 0) return;
    Matrix4x4 m = node().localToWorldMatrix();
    AddItems(q, *mesh, m, mesh->bounds().Transformed(m));
}

// ---- SkinnedMeshRenderer ----------------------------------------------------------------------------

std::vector<Matrix4x4> SkinnedMeshRenderer::SkinMatrices() const {
    std::vector<Matrix4x4> out;
    if (!sharedMesh) return out;
    const auto& bind = sharedMesh->bindposes();
    out.reserve(bind.size());
    Matrix4x4 own = node().localToWorldMatrix();
    for (std::size_t i = 0; i < bind.size(); ++i) {
        SceneObject* b = i < bones.size() ? bones[i].get() : nullptr;
        // The bind pose applies first and takes a mesh vertex into the bone's space, then the
        // bone's matrix carries it into the world. Swapping the factors would break every pose.
        out.push_back((b ? b->node().localToWorldMatrix() : own) * bind[i]);
    }
    return out;
}

const std::vector<Bounds>& SkinnedMeshRenderer::BoneBoxes() const {
    const Mesh* m = sharedMesh.get();
    // The boxes are kept while both the mesh pointer and its version are unchanged, since walking
    // all vertices for each camera would be costly. With no mesh this test fails and both lists
    // are emptied below.
    if (m == boxesMesh_ && m && m->version() == boxesVersion_) return boneBoxes_;
    boxesMesh_ = m;
    boxesVersion_ = m ? m->version() : 0;
    boneBoxes_.assign(m ? m->bindposes().size() : 0, Bounds{});
    boneUsed_.assign(boneBoxes_.size(), false);
    if (!m) return boneBoxes_;
    const auto& w = m->boneWeights();
    const auto& v = m->vertices();
    for (std::size_t i = 0; i < v.size() && i < w.size(); ++i)
        for (int k = 0; k < 4; ++k) {
            int b = w[i].bone[std::size_t(k)];
            // Slots without weight do not move the vertex, so they must not enlarge that bone's
            // box; indices outside the bind poses would run past the lists.
            if (w[i].weight[std::size_t(k)] <= 0 || b < 0 || b >= int(boneBoxes_.size())) continue;
            // The first vertex replaces the default box. Encapsulating it would pull the origin
            // into a box that may lie far from it.
            if (!boneUsed_[std::size_t(b)])
                boneBoxes_[std::size_t(b)] = {v[i], Vector3::zero()};
            else
                boneBoxes_[std::size_t(b)].Encapsulate(v[i]);
            boneUsed_[std::size_t(b)] = true;
        }
    return boneBoxes_;
}

Bounds SkinnedMeshRenderer::BoundsFor(const std::vector<Matrix4x4>& skin) const {
    // A skinned vertex is a blend of its bones' transforms, so it lies inside the union of each
    // bone's bind-space box carried by that bone.
    const auto& boxes = BoneBoxes();
    // This zero-size box at the node is the answer when no bone moves a vertex; the first used
    // bone replaces it and does not grow it.
    Bounds out{node().position(), Vector3::zero()};
    bool any = false;
    for (std::size_t i = 0; i < boxes.size() && i < skin.size(); ++i) {
        if (!boneUsed_[i]) continue;
        Bounds b = boxes[i].Transformed(skin[i]);
        if (!any)
            out = b;
        else
            out.Encapsulate(b);
        any = true;
    }
    return out;
}

Bounds SkinnedMeshRenderer::bounds() const {
    return BoundsFor(SkinMatrices());
}

void SkinnedMeshRenderer::Collect(RenderQueue& q) {
    if (!sharedMesh || sharedMesh->vertexCount() == 0) return;
    // A mesh without skin data is drawn as a rigid one at this node, and the bones are ignored.
    if (!sharedMesh->isSkinned()) {
        Matrix4x4 m = node().localToWorldMatrix();
        AddItems(q, *sharedMesh, m, sharedMesh->bounds().Transformed(m));
        return;
    }
    // The matrices live in the queue's deque, where adding further skins does not move earlier
    // ones, so the span in each DrawItem stays valid until the queue is cleared.
    std::vector<Matrix4x4>& skin = q.NewSkin();
    skin = SkinMatrices();
    AddItems(q, *sharedMesh, node().localToWorldMatrix(), BoundsFor(skin), skin);
}

// ---- SpriteRenderer ---------------------------------------------------------------------------------

SpriteRenderer::SpriteRenderer() {
    SetSharedMaterial(DefaultSpriteMaterial());
    castShadows = false;
    receiveShadows = false;
}

void SpriteRenderer::Rebuild() {
    if (!quad_) quad_ = Mesh::Create("Sprite");
    Vector2 size = sprite_.worldSize();
    // Places the quad so that the pivot falls on the node's origin. Pivot (0.5, 0.5) with size 2 x
    // 1 gives corners (-1, -0.5) and (1, 0.5); pivot (0, 0) gives (0, 0) and (2, 1).
    Vector2 lo{-sprite_.pivot.x * size.x, -sprite_.pivot.y * size.y};
    Vector2 hi = lo + size;
    Rect uv = sprite_.uv;
    float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
    // Flipping swaps texture coordinates and not corners, so the picture mirrors inside the same
    // rectangle and the bounds do not change.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    quad_->SetVertices({{lo.x, lo.y, 0}, {lo.x, hi.y, 0}, {hi.x, hi.y, 0}, {hi.x, lo.y, 0}});
    quad_->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    quad_->SetUV({{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}});
    quad_->SetColors({color_, color_, color_, color_});
    // Both windings, so a sprite shows from behind too (as flat artwork does).
    quad_->SetTriangles({0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2});
    builtFlipX_ = flipX, builtFlipY_ = flipY;
    dirty_ = false;
}

Bounds SpriteRenderer::bounds() const {
    Matrix4x4 m = node().localToWorldMatrix();
    Vector2 size = sprite_.worldSize();
    // Centre of the same rectangle that Rebuild makes, worked out from the sprite so it is right
    // even before the quad exists. Pivot (0, 0) with size 2 x 1 gives centre (1, 0.5).
    Vector3 c{(0.5f - sprite_.pivot.x) * size.x, (0.5f - sprite_.pivot.y) * size.y, 0};
    return Bounds{c, {size.x * 0.5f, size.y * 0.5f, 0}}.Transformed(m);
}

void SpriteRenderer::Collect(RenderQueue& q) {
    if (!sprite_ || !sharedMaterial()) return;
    // flipX and flipY are public fields that set no dirty flag, so they are compared with the
    // values the quad was last built with.
    if (dirty_ || flipX != builtFlipX_ || flipY != builtFlipY_) Rebuild();
    // The sprite's picture goes into a private copy of the material, made once per material.
    const MaterialPtr& shared = sharedMaterials()[0];
    if (!instance_ || instance_->shader().kind() != shared->shader().kind() ||
        instance_->name != shared->name + " (Sprite)") {
        instance_ = shared->Clone();
        instance_->name = shared->name + " (Sprite)";
    }
    if (instance_->HasProperty("_MainTex") && instance_->mainTexture() != sprite_.texture)
        instance_->SetMainTexture(sprite_.texture);
    Matrix4x4 m = node().localToWorldMatrix();
    // Filled in by hand because AddItems would draw the shared material and not the copy that
    // holds this sprite's texture. The quad has one sub-mesh, so submesh stays 0.
    DrawItem d;
    d.mesh = quad_.get();
    d.material = instance_.get();
    d.localToWorld = m;
    d.worldBounds = bounds();
    d.castShadows = castShadows;
    d.receiveShadows = receiveShadows;
    d.sortingOrder = sortingOrder;
    q.items.push_back(d);
}

// ---- LineRenderer -----------------------------------------------------------------------------------

LineRenderer::LineRenderer() {
    SetSharedMaterial(DefaultLineMaterial());
    castShadows = false;
    receiveShadows = false;
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
    if (useWorldSpace) return positions;
    Matrix4x4 m = node().localToWorldMatrix();
    std::vector<Vector3> out;
    out.reserve(positions.size());
    for (const Vector3& p : positions) out.push_back(m.MultiplyPoint3x4(p));
    return out;
}

Bounds LineRenderer::bounds() const {
    std::vector<Vector3> pts = WorldPoints();
    if (pts.empty()) return {node().position(), Vector3::zero()};
    Bounds b{pts[0], Vector3::zero()};
    for (const Vector3& p : pts) b.Encapsulate(p);
    // Half the larger width is added on every axis, because the ribbon may turn any way to face
    // the camera. Widths 0.1 and 0.3 add 0.15 on each side.
    float w = std::max(startWidth, endWidth) * 0.5f;
    b.extents += Vector3(w, w, w);
    return b;
}

void LineRenderer::Collect(RenderQueue& q) {
    std::vector<Vector3> pts = WorldPoints();
    // Closing repeats the first point at the end, so four corners become five points and four
    // segments. Two points are left open, as closing them would only retrace the line.
    if (loop && pts.size() > 2) pts.push_back(pts[0]);
    if (pts.size() < 2 || !sharedMaterial()) return;
    if (!ribbon_) ribbon_ = Mesh::Create("Line");
    // A strip that faces the camera: each point is widened across the line and the view direction.
    std::vector<Vector3> verts;
    std::vector<Color> cols;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> tris;
    const std::size_t n = pts.size();
    float total = 0;
    std::vector<float> along(n, 0);
    // Running length at each point: (0,0,0), (3,0,0), (3,1,0) give 0, 3, 4 and a total of 4.
    for (std::size_t i = 1; i < n; ++i) along[i] = total += (pts[i] - pts[i - 1]).magnitude();
    for (std::size_t i = 0; i < n; ++i) {
        // The direction runs from the previous point to the next, which splits the angle at a
        // bend; the clamped indices make the two ends use their single segment.
        Vector3 tangent = (pts[std::min(i + 1, n - 1)] - pts[i > 0 ? i - 1 : 0]);
        // An orthographic camera sees every point along the same direction, while a perspective
        // one needs the direction from each point to the eye.
        Vector3 toCam = q.cameraOrthographic ? -q.cameraForward : (q.cameraPosition - pts[i]);
        Vector3 side = Vector3::Cross(tangent, toCam);
        // The cross product vanishes when neighbours coincide or the line points straight at the
        // camera. Normalising that would be meaningless, so up is used instead.
        side = side.sqrMagnitude() > 1e-12f ? side.normalized() : Vector3::up();
        // Widths and colours follow distance, not point number: length 3 of 4 gives 0.75. When all
        // points coincide the index is used; n is at least 2 here, so n - 1 is not zero.
        float t = total > 0 ? along[i] / total : float(i) / float(n - 1);
        float w = mathf::Lerp(startWidth, endWidth, t) * 0.5f;
        Color c = Color::Lerp(startColor, endColor, t);
        verts.push_back(pts[i] - side * w);
        verts.push_back(pts[i] + side * w);
        cols.insert(cols.end(), {c, c});
        uvs.insert(uvs.end(), {{t, 0}, {t, 1}});
        if (i + 1 < n) {
            // Each point owns two vertices, 2i and 2i + 1, so segment 1 joins vertices 2, 3, 4 and
            // 5. The last point starts no segment.
            auto a = std::uint32_t(i * 2);
            // Both windings: the strip can twist towards or away from the camera.
            tris.insert(tris.end(), {a, a + 1, a + 3, a, a + 3, a + 2, a, a + 3, a + 1, a, a + 2, a + 3});
        }
    }
    std::vector<Vector3> normals(verts.size(), -q.cameraForward);
    ribbon_->SetVertices(std::move(verts));
    ribbon_->SetNormals(std::move(normals));
    ribbon_->SetColors(std::move(cols));
    ribbon_->SetUV(std::move(uvs));
    ribbon_->SetTriangles(std::move(tris));
    // The points are already in world space, hence the identity matrix. The ribbon's shape depends
    // on this queue's camera and the next Collect overwrites it, so the item must be drawn before
    // another camera collects.
    AddItems(q, *ribbon_, Matrix4x4::identity(), ribbon_->bounds());
}

// Materials and their ownership flags are not listed as reflected fields, unlike the public
// drawing options.
DX_REFLECT_BEGIN(Renderer, dx::Behaviour)
DX_FIELD(castShadows)
DX_FIELD(receiveShadows)
DX_FIELD(sortingOrder)
DX_REFLECT_END()

DX_REFLECT_BEGIN(MeshRenderer, dx::Renderer)
DX_REFLECT_END()

DX_REFLECT_BEGIN(SkinnedMeshRenderer, dx::Renderer)
DX_FIELD(bones)
DX_FIELD(rootBone)
DX_REFLECT_END()

DX_REFLECT_BEGIN(SpriteRenderer, dx::Renderer)
DX_FIELD(flipX)
DX_FIELD(flipY)
DX_REFLECT_END()

DX_REFLECT_BEGIN(LineRenderer, dx::Renderer)
DX_FIELD(positions)
DX_FIELD(useWorldSpace)
DX_FIELD(loop)
DX_FIELD(startWidth)
DX_FIELD(endWidth)
DX_FIELD(startColor)
DX_FIELD(endColor)
DX_REFLECT_END()

}  // namespace dx
