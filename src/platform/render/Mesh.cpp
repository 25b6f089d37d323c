/*
 * Keeps a mesh's vertex streams and index lists in CPU memory, derives bounds and normals from
 * them, and builds four simple shapes. A setter that accepts its data ends in Touch(), which
 * raises version_ so that the render device can tell its copy is stale; an edit without it could
 * leave old data on screen. The shapes are filled through the same public setters, so their bounds
 * come from SetVertices. Only the destructor calls the device, to hand back the handle kept in
 * gpu_.
 */
#include "platform/render/Mesh.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/RenderDevice.h"

namespace dx {

// Both corners are worked out before the box is overwritten, as min() and max() read the centre
// and extents. On x, centre 0 and extent 1 grown to the point 3 spans -1 to 3, so centre 1 and
// extent 2.
void Bounds::Encapsulate(Vector3 p) {
    Vector3 mn = Vector3::Min(min(), p), mx = Vector3::Max(max(), p);
    *this = FromMinMax(mn, mx);
}

void Bounds::Encapsulate(const Bounds& b) {
    Encapsulate(b.min());
    Encapsulate(b.max());
}

Bounds Bounds::Transformed(const Matrix4x4& m) const {
    Vector3 c = m.MultiplyPoint3x4(center);
    // Summing absolute matrix entries gives the farthest reach of the box along each axis without
    // transforming eight corners. Turned 90 degrees about z, extents (1, 2, 3) become (2, 1, 3).
    Vector3 e;
    for (int row = 0; row < 3; ++row)
        e[row] = std::fabs(m.at(row, 0)) * extents.x + std::fabs(m.at(row, 1)) * extents.y +
                 std::fabs(m.at(row, 2)) * extents.z;
    return {c, e};
}

// version_ and gpu_ are not copied and take their defaults: the copy starts without a device
// handle, so two destructors cannot release the same one. A new stream member has to be added to
// this list, or copies lose it.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices_(o.vertices_),
      normals_(o.normals_),
      uv_(o.uv_),
      colors_(o.colors_),
      boneWeights_(o.boneWeights_),
      bindposes_(o.bindposes_),
      submeshes_(o.submeshes_),
      bounds_(o.bounds_) {}

Mesh::~Mesh() {
    if (!gpu_.handle) return;
    // The slot holds a serial, not a pointer; when the lookup finds no such device, nothing is
    // released.
    if (RenderDevice* d = RenderDevice::FindBySerial(gpu_.device)) d->ReleaseMesh(gpu_.handle);
}

// Only the bounds follow the new positions. Normals, uv, colours and bone weights keep their old
// contents, so a caller that changes the vertex count has to refresh them as well.
void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    RecalculateBounds();
    Touch();
}
void Mesh::SetNormals(std::vector<Vector3> n) {
    normals_ = std::move(n), Touch();
}
void Mesh::SetUV(std::vector<Vector2> uv) {
    uv_ = std::move(uv), Touch();
}
void Mesh::SetColors(std::vector<Color> c) {
    colors_ = std::move(c), Touch();
}
void Mesh::SetBoneWeights(std::vector<BoneWeight> w) {
    boneWeights_ = std::move(w), Touch();
}
void Mesh::SetBindposes(std::vector<Matrix4x4> b) {
    bindposes_ = std::move(b), Touch();
}

// Shrinking drops the lists past n; n = 0 still leaves sub-mesh 0.
void Mesh::SetSubMeshCount(int n) {
    submeshes_.resize(std::size_t(std::max(1, n)));
    Touch();
}

void Mesh::SetTriangles(std::vector<std::uint32_t> tris, int submesh) {
    if (submesh < 0) {
        Log::Warning("Mesh::SetTriangles: negative sub-mesh index on " + name);
        return;
    }
    if (tris.size() % 3 != 0) {
        Log::Warning("Mesh::SetTriangles: index count is not a multiple of 3 on " + name + "; extra dropped");
        tris.resize(tris.size() - tris.size() % 3);
    }
    // Growing fills the gap with empty lists: sub-mesh 3 on a mesh with one list makes four, with
    // 1 and 2 empty.
    if (submesh >= subMeshCount()) submeshes_.resize(std::size_t(submesh) + 1);
    submeshes_[std::size_t(submesh)] = std::move(tris);
    Touch();
}

const std::vector<std::uint32_t>& Mesh::triangles(int submesh) const {
    // Static, so the reference returned for a bad index stays valid after the call.
    static const std::vector<std::uint32_t> kNone;
    if (submesh < 0 || submesh >= subMeshCount()) return kNone;
    return submeshes_[std::size_t(submesh)];
}

int Mesh::triangleCount() const {
    std::size_t n = 0;
    for (auto& s : submeshes_) n += s.size() / 3;
    return int(n);
}

void Mesh::RecalculateNormals() {
    // Each vertex sums the normals of its triangles, so shared vertices shade smoothly while split
    // ones, as in Cube, keep hard edges.
    std::vector<Vector3> n(vertices_.size(), Vector3::zero());
    for (auto& tris : submeshes_)
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            std::uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
            // SetTriangles does not compare indices with the vertex count, so this check keeps the
            // reads and writes below in range.
            if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
            // Area-weighted; with clockwise fronts in a left-handed space this cross points out.
            Vector3 f = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            n[a] += f, n[b] += f, n[c] += f;
        }
    // A vertex that no triangle uses, or whose face normals cancel out, has a zero sum with no
    // direction to normalise.
    for (auto& v : n) v = v.sqrMagnitude() > 0 ? v.normalized() : Vector3::up();
    normals_ = std::move(n);
    Touch();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Seeded with a real vertex; seeding with zero would pull the origin into the box of a mesh
    // that lies away from it.
    Vector3 mn = vertices_[0], mx = vertices_[0];
    for (const Vector3& v : vertices_) mn = Vector3::Min(mn, v), mx = Vector3::Max(mx, v);
    bounds_ = Bounds::FromMinMax(mn, mx);
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    submeshes_.assign(1, {});
    bounds_ = {};
    Touch();
}

// ---- shapes -----------------------------------------------------------------------------------------

std::shared_ptr<Mesh> Mesh::Quad(float w, float h) {
    auto m = Create("Quad");
    float x = w * 0.5f, y = h * 0.5f;
    m->SetVertices({{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}});
    m->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    m->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // The edges of triangle 0, 1, 2 have the cross product (0, 0, -w * h), which agrees with the
    // normals set above.
    m->SetTriangles({0, 1, 2, 0, 2, 3});
    return m;
}

std::shared_ptr<Mesh> Mesh::Cube(float size) {
    auto m = Create("Cube");
    float s = size * 0.5f;
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> t;
    // Each face: normal, and two axes (u, v) such that u x v = normal's front side runs clockwise.
    const Vector3 faces[6][3] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (auto& f : faces) {
        auto base = std::uint32_t(v.size());
        Vector3 nn = f[0], u = f[1], w = f[2];
        // Every face gets its own four corners, 24 in all, because a shared corner could hold only
        // one normal. In each table row w x u equals the normal, which keeps 0, 1, 2 clockwise
        // from outside.
        v.push_back((nn - u - w) * s), v.push_back((nn - u + w) * s);
        v.push_back((nn + u + w) * s), v.push_back((nn + u - w) * s);
        uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        for (int i = 0; i < 4; ++i) n.push_back(nn);
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) t.push_back(base + i);
    }
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUV(std::move(uv));
    m->SetTriangles(std::move(t));
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    auto m = Create("Sphere");
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    for (int r = 0; r <= rings; ++r) {
        float phi = float(r) / rings * 3.14159265f;  // from the top
        // The seam column is stored twice, with u = 0 and u = 1, so the texture does not run
        // backwards across the last strip. The default 24 by 16 gives 25 * 17 = 425 vertices.
        for (int s = 0; s <= segments; ++s) {
            float th = float(s) / segments * 6.28318531f;
            Vector3 d{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
            v.push_back(d * radius);
            n.push_back(d);
            uv.push_back({float(s) / segments, 1.0f - float(r) / rings});
        }
    }
    std::vector<std::uint32_t> t;
    auto at = [&](int r, int s) { return std::uint32_t(r * (segments + 1) + s); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            std::uint32_t a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
            // Seen from outside, a -> c -> d runs clockwise (rings go down, segments go left).
            t.insert(t.end(), {a, c, d, a, b, c});
        }
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUV(std::move(uv));
    m->SetTriangles(std::move(t));
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane(float size, int cells) {
    auto m = Create("Plane");
    cells = std::max(1, cells);
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            float fx = float(x) / cells, fz = float(z) / cells;
            v.push_back({(fx - 0.5f) * size, 0, (fz - 0.5f) * size});
            n.push_back(Vector3::up());
            uv.push_back({fx, fz});
        }
    std::vector<std::uint32_t> t;
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            auto a = std::uint32_t(z * (cells + 1) + x);
            // Rows are cells + 1 vertices apart. With one cell, a = 0, b = 1, c = 3 and d = 2,
            // giving triangles 0, 2, 3 and 0, 3, 1, both facing up.
            std::uint32_t b = a + 1, c = a + std::uint32_t(cells) + 2, d = a + std::uint32_t(cells) + 1;
            t.insert(t.end(), {a, d, c, a, c, b});
        }
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUV(std::move(uv));
    m->SetTriangles(std::move(t));
    return m;
}

}  // namespace dx
