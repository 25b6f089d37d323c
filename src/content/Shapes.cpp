/*
 * Generates meshes by walking around a circle, pushing vertices column by column and then joining
 * neighbouring columns with triangles wound clockwise as seen from the front. Each walk takes n +
 * 1 columns, so the last repeats the position of the first and the index arithmetic never has to
 * wrap. The light marker is assembled from a cylinder and a library sphere, merged into one vertex
 * list with two triangle lists. Segment counts must be positive, since the angle divides by them.
 */
#include "content/Shapes.h"

#include <cmath>

namespace dexilo::content {

using dx::Vector2;
using dx::Vector3;

namespace {
// Appends a quad (a, b, c, d clockwise seen from its front) to `tris`.
void Quad(std::vector<std::uint32_t>& t, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // Both triangles share the diagonal a-c: corners 0, 1, 3, 2 become 0, 1, 3 and 0, 3, 2.
    t.insert(t.end(), {a, b, c, a, c, d});
}
}  // namespace

// The side gives 2(n + 1) vertices and each cap n + 2, so n = 12 makes 54 vertices and 48
// triangles.
std::shared_ptr<dx::Mesh> Cylinder(float r, float h, int n) {
    auto m = dx::Mesh::Create("Cilindro");
    std::vector<Vector3> v, nrm;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> t;
    float y0 = -h * 0.5f, y1 = h * 0.5f;
    for (int i = 0; i <= n; ++i) {
        float a = float(i) / float(n) * 2.0f * dx::mathf::kPi;
        Vector3 d{std::cos(a), 0, std::sin(a)};
        v.push_back({d.x * r, y0, d.z * r});
        v.push_back({d.x * r, y1, d.z * r});
        nrm.push_back(d);
        nrm.push_back(d);
        // The repeated last column is needed here: it has u = 1 where the first has u = 0, so a
        // texture wraps once without running backwards in the final segment.
        uv.push_back({float(i) / float(n), 0});
        uv.push_back({float(i) / float(n), 1});
    }
    for (int i = 0; i < n; ++i) {
        // Even indices are the bottom edge and odd ones the top, so segment 0 uses 0, 1, 3, 2.
        std::uint32_t a = std::uint32_t(2 * i), b = a + 1, c = a + 3, d = a + 2;
        Quad(t, a, b, c, d);
    }
    // The caps get their own rim vertices because their normals point along Y while the side's
    // point outwards; sharing them would smooth away the sharp edge.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? y1 : y0;
        Vector3 nn{0, cap ? 1.0f : -1.0f, 0};
        std::uint32_t center = std::uint32_t(v.size());
        v.push_back({0, y, 0});
        nrm.push_back(nn);
        uv.push_back({0.5f, 0.5f});
        for (int i = 0; i <= n; ++i) {
            float a = float(i) / float(n) * 2.0f * dx::mathf::kPi;
            v.push_back({std::cos(a) * r, y, std::sin(a) * r});
            nrm.push_back(nn);
            uv.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int i = 0; i < n; ++i) {
            std::uint32_t p = center + 1 + std::uint32_t(i);
            // Angles run from +X towards +Z, which is counter-clockwise from above, so the top cap
            // swaps its rim vertices to face up and the bottom keeps their order to face down.
            if (cap)
                t.insert(t.end(), {center, p + 1, p});
            else
                t.insert(t.end(), {center, p, p + 1});
        }
    }
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(nrm));
    m->SetUV(std::move(uv));
    m->SetTriangles(std::move(t));
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<dx::Mesh> LightMarker(float s) {
    auto sphere = dx::Mesh::Sphere(s * 0.5f, 20, 14);
    auto stem = Cylinder(s * 0.12f, s * 0.9f, 12);
    auto m = dx::Mesh::Create("MarcatoreLuce");
    std::vector<Vector3> v, n;
    std::vector<std::uint32_t> t0, t1;
    // Stem: the cylinder turned from Y onto +Z, behind the bulb's centre... pointing where light goes.
    dx::Quaternion q = dx::Quaternion::AngleAxis(90, Vector3::right());
    for (std::size_t i = 0; i < stem->vertices().size(); ++i) {
        // With s = 1 the stem spans -0.45 to 0.45 along Y, and after the turn and shift 0.25 to
        // 1.15 along Z. Normals are turned but not shifted, as they are directions.
        v.push_back(q * stem->vertices()[i] + Vector3(0, 0, s * 0.7f));
        n.push_back(q * stem->normals()[i]);
    }
    for (std::uint32_t i : stem->triangles()) t0.push_back(i);
    // Must be read after the stem's vertices and before the bulb's: the 12-sided stem fills 0 to
    // 53, so the bulb's index 0 becomes 54.
    std::uint32_t base = std::uint32_t(v.size());
    for (std::size_t i = 0; i < sphere->vertices().size(); ++i) {
        v.push_back(sphere->vertices()[i]);
        n.push_back(sphere->normals()[i]);
    }
    for (std::uint32_t i : sphere->triangles()) t1.push_back(base + i);
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    // The count is set before the lists so that slot 1 exists when it is filled. Separate slots
    // let the bulb take its own material.
    m->SetSubMeshCount(2);
    m->SetTriangles(std::move(t0), 0);
    m->SetTriangles(std::move(t1), 1);
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<dx::Mesh> Ring(float inner, float outer, int n) {
    auto m = dx::Mesh::Create("Anello");
    std::vector<Vector3> v, nrm;
    std::vector<std::uint32_t> t;
    for (int i = 0; i <= n; ++i) {
        float a = float(i) / float(n) * 2.0f * dx::mathf::kPi;
        v.push_back({std::cos(a) * inner, std::sin(a) * inner, 0});
        v.push_back({std::cos(a) * outer, std::sin(a) * outer, 0});
        nrm.push_back(Vector3::back());
        nrm.push_back(Vector3::back());
    }
    for (int i = 0; i < n; ++i) {
        // Even indices lie on the inner circle, odd ones on the outer; segment 0 joins 0, 2, 1 and
        // 1, 2, 3.
        std::uint32_t a = std::uint32_t(2 * i);
        // Clockwise seen from -Z.
        t.insert(t.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(nrm));
    m->SetTriangles(std::move(t));
    m->RecalculateBounds();
    return m;
}

}  // namespace dexilo::content
