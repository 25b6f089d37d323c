#include "content/hand/HandMesh.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace dexilo::content {

using dx::Color;
using dx::Matrix4x4;
using dx::Quaternion;
using dx::Vector3;

namespace {

constexpr float kCm = 0.05f;  // the flesh is built in centimetres, the mesh is in scene units

// ---- frames and distance primitives -----------------------------------------------------------

struct Frame {
    Vector3 pos;
    Quaternion rot;
    Frame operator*(const Frame& b) const { return {pos + rot * b.pos, rot * b.rot}; }
    Vector3 Point(Vector3 p) const { return pos + rot * p; }
    Vector3 Dir(Vector3 v) const { return rot * v; }
};
Frame At(Vector3 p) {
    return {p, Quaternion::identity()};
}
Frame Turned(const Frame& f, Quaternion q) {
    return {f.pos, f.rot * q};
}

float SmoothMin(float a, float b, float k) {
    if (k <= 0) return std::min(a, b);
    float h = std::max(k - std::fabs(a - b), 0.0f) / k;
    return std::min(a, b) - h * h * k * 0.25f;
}
float SmoothMax(float a, float b, float k) {
    return -SmoothMin(-a, -b, k);
}
float Smoothstep(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

enum class Shape { RoundCone, Ellipsoid, RoundBox };

// One piece of flesh in its own frame (cm). Round cones run along +Y from 0 to `len`, radii r0 -> r1,
// the cross-section scaled by (sx, sz); boxes shrink by `taper` towards -Y.
struct Prim {
    Shape shape = Shape::Ellipsoid;
    Vector3 origin;
    Quaternion toLocal;
    float len = 0, r0 = 0, r1 = 0, sx = 1, sz = 1;
    Vector3 radii;
    Vector3 half;
    float round = 0, taper = 0;
    bool nail = false;

    float Eval(Vector3 pw) const {
        Vector3 p = toLocal * (pw - origin);
        switch (shape) {
            case Shape::RoundCone: {
                const float s = std::min(sx, sz);
                p.x /= sx;
                p.z /= sz;
                const float l2 = len * len, rr = r0 - r1, a2 = l2 - rr * rr, il2 = 1.0f / l2;
                const float y = p.y * len, z = y - l2;
                const float x2 = (p.x * p.x + p.z * p.z) * l2 * l2;
                const float y2 = y * y * l2, z2 = z * z * l2;
                const float k = (rr >= 0 ? 1.0f : -1.0f) * rr * rr * x2;
                float d;
                if ((z >= 0 ? 1.0f : -1.0f) * a2 * z2 > k)
                    d = std::sqrt(x2 + z2) * il2 - r1;
                else if ((y >= 0 ? 1.0f : -1.0f) * a2 * y2 < k)
                    d = std::sqrt(x2 + y2) * il2 - r0;
                else
                    d = (std::sqrt(x2 * a2 * il2) + y * rr) * il2 - r0;
                return d * s;
            }
            case Shape::Ellipsoid: {
                Vector3 q{p.x / radii.x, p.y / radii.y, p.z / radii.z};
                Vector3 q2{p.x / (radii.x * radii.x), p.y / (radii.y * radii.y), p.z / (radii.z * radii.z)};
                float k0 = q.magnitude(), k1 = q2.magnitude();
                if (k1 < 1e-9f) return -std::min({radii.x, radii.y, radii.z});
                return k0 * (k0 - 1.0f) / k1;
            }
            case Shape::RoundBox: {
                float t = 1.0f;
                if (taper > 0)
                    t = 1.0f - taper * (1.0f - std::clamp((p.y + half.y) / (2 * half.y), 0.0f, 1.0f));
                Vector3 q{std::fabs(p.x) - half.x * t, std::fabs(p.y) - half.y, std::fabs(p.z) - half.z};
                Vector3 m{std::max(q.x, 0.0f), std::max(q.y, 0.0f), std::max(q.z, 0.0f)};
                return m.magnitude() + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f) - round;
            }
        }
        return 1e9f;
    }
    // A sphere that holds the whole piece.
    void Bound(Vector3& centre, float& radius) const {
        const Quaternion toWorld = Quaternion::Inverse(toLocal);
        switch (shape) {
            case Shape::RoundCone:
                centre = origin + toWorld * Vector3(0, len * 0.5f, 0);
                radius = len * 0.5f + std::max(r0, r1) * std::max(sx, sz);
                return;
            case Shape::Ellipsoid:
                centre = origin;
                radius = std::max({radii.x, radii.y, radii.z});
                return;
            case Shape::RoundBox:
                centre = origin;
                radius = half.magnitude() + round;
                return;
        }
        centre = origin;
        radius = 0;
    }
};

Prim Cone(const Frame& f, float len, float r0, float r1, float sx = 1, float sz = 1) {
    Prim p;
    p.shape = Shape::RoundCone;
    p.origin = f.pos;
    p.toLocal = Quaternion::Inverse(f.rot);
    p.len = std::max(len, 0.05f);
    p.r0 = r0;
    p.r1 = r1;
    p.sx = sx;
    p.sz = sz;
    return p;
}
Prim Blob(const Frame& f, Vector3 radii) {
    Prim p;
    p.origin = f.pos;
    p.toLocal = Quaternion::Inverse(f.rot);
    p.radii = radii;
    return p;
}
Prim Box(const Frame& f, Vector3 half, float round, float taper) {
    Prim p;
    p.shape = Shape::RoundBox;
    p.origin = f.pos;
    p.toLocal = Quaternion::Inverse(f.rot);
    p.half = half;
    p.round = round;
    p.taper = taper;
    return p;
}

// Pieces blended in order with their own smoothness, hollows carved out, the group blended into the
// whole with `k`.
struct Group {
    std::vector<Prim> add;
    std::vector<float> addK;
    std::vector<Prim> sub;
    float subK = 0;
    float k = 0;
    Vector3 centre;
    float radius = 0;
    void Add(const Prim& p, float blend) {
        add.push_back(p);
        addK.push_back(blend);
    }
    float Distance(Vector3 p) const {
        float d = 1e9f;
        for (std::size_t i = 0; i < add.size(); ++i) d = SmoothMin(d, add[i].Eval(p), addK[i]);
        for (const Prim& s : sub) d = SmoothMax(d, -s.Eval(p), subK);
        return d;
    }
    void Seal() {
        Vector3 mn(1e9f, 1e9f, 1e9f), mx = -mn;
        for (const Prim& p : add) {
            Vector3 c;
            float r = 0;
            p.Bound(c, r);
            mn = Vector3::Min(mn, c - Vector3(r, r, r));
            mx = Vector3::Max(mx, c + Vector3(r, r, r));
        }
        centre = (mn + mx) * 0.5f;
        radius = (mx - mn).magnitude() * 0.5f;
    }
};

struct Field {
    std::vector<Group> groups;
    float cutY = -1e9f, cutK = 0;  // keeps y > cutY (the forearm's end)

    // The first group is the body; every other one blends into the body alone, never into its
    // neighbours, so fingers lying side by side stay apart instead of growing webs.
    float Eval(Vector3 p) const {
        if (groups.empty()) return 1e9f;
        const float body = groups[0].Distance(p);
        float d = body;
        for (std::size_t i = 1; i < groups.size(); ++i) {
            const Group& g = groups[i];
            // A limb that cannot come within its blend distance of the body changes nothing.
            if ((p - g.centre).magnitude() - g.radius > body + g.k) continue;
            d = std::min(d, SmoothMin(body, g.Distance(p), g.k));
        }
        if (cutY > -1e8f) d = SmoothMax(d, cutY - p.y, cutK);
        return d;
    }
    // Four samples on a tetrahedron around p.
    // Four samples on a tetrahedron around p; their mean is the value at p, to second order.
    Vector3 Gradient(Vector3 p, float h, float* value = nullptr) const {
        const Vector3 a(1, -1, -1), b(-1, -1, 1), c(-1, 1, -1), d(1, 1, 1);
        const float fa = Eval(p + a * h), fb = Eval(p + b * h), fc = Eval(p + c * h), fd = Eval(p + d * h);
        if (value) *value = (fa + fb + fc + fd) * 0.25f;
        return (a * fa + b * fb + c * fc + d * fd).normalized();
    }
    float NailDistance(Vector3 p) const {
        float nail = 1e9f;
        for (const Group& g : groups)
            for (const Prim& pr : g.add)
                if (pr.nail) nail = std::min(nail, pr.Eval(p));
        return nail;
    }
};

// ---- the rig in centimetres ---------------------------------------------------------------------

struct Bones {
    const HandRig& rig;
    std::vector<Frame> bind;  // bone-to-wrist, cm
    explicit Bones(const HandRig& r) : rig(r) {
        for (const HandBone& b : rig.bones) {
            Frame local{b.localPosition / kCm, Quaternion::Euler(b.localEuler)};
            bind.push_back(b.parent < 0 ? local : bind[std::size_t(b.parent)] * local);
        }
    }
    int Find(const std::string& n) const { return rig.Find(n); }
    int Phalanx(int finger, int ph) const { return rig.Find(HandRig::PhalanxName(finger, ph)); }
    // The bone's frame turned so that +Y runs along the bone.
    Frame Along(int b) const {
        return Turned(bind[std::size_t(b)],
                      Quaternion::FromToRotation(Vector3::up(), rig.bones[std::size_t(b)].axis));
    }
    float Length(int b) const { return rig.bones[std::size_t(b)].length / kCm; }
    float Radius(int b) const { return rig.bones[std::size_t(b)].radius / kCm; }
    Vector3 Origin(int b) const { return bind[std::size_t(b)].pos; }
};

// A finger as the skin sees it: joint positions from the knuckle to the tip, flesh radii there, and the
// bones that carry each stretch.
struct Chain {
    std::array<Vector3, 4> joint;
    std::array<float, 4> radius;
    std::array<int, 3> bone;
    std::array<float, 3> length;
};
Chain ChainOf(const Bones& b, int finger) {
    Chain c;
    for (int ph = 0; ph < 3; ++ph) c.bone[std::size_t(ph)] = b.Phalanx(finger, ph);
    const int tip = b.Find(std::string("punta") + kNomiDita[std::size_t(finger)]);
    c.joint = {b.Origin(c.bone[0]), b.Origin(c.bone[1]), b.Origin(c.bone[2]), b.Origin(tip)};
    c.radius = {b.Radius(c.bone[0]), b.Radius(c.bone[1]), b.Radius(c.bone[2]), b.Radius(tip)};
    for (int k = 0; k < 3; ++k)
        c.length[std::size_t(k)] = (c.joint[std::size_t(k) + 1] - c.joint[std::size_t(k)]).magnitude();
    return c;
}

// ---- the four looks -----------------------------------------------------------------------------

struct Style {
    float flesh = 1.0f;      // radius scale of fingers and palm thickness
    float palmWidth = 1.0f;  // palm and wrist width
    float taper = 1.0f;      // fingertip radius scale
    bool detail = true;      // pads, knuckles, creases
    bool nails = true;
    float nailLength = 1.0f;
    float cell = 0.2f;  // cm
    int targetTris = 20000;
    bool flat = false;
};

Style StyleOf(HandStyle s) {
    Style st;
    switch (s) {
        case HandStyle::Realistic:
            break;
        case HandStyle::Slender:
            st.flesh = 0.84f;
            st.palmWidth = 0.92f;
            st.taper = 0.86f;
            st.nailLength = 1.12f;
            break;
        case HandStyle::Mannequin:
            st.cell = 0.16f;
            st.targetTris = 12000;
            st.detail = false;
            st.nails = false;
            break;
        case HandStyle::LowPoly:
            st.detail = false;
            st.nails = false;
            st.cell = 0.35f;
            st.targetTris = 1200;
            st.flat = true;
            break;
    }
    return st;
}

// ---- the living hand as a field -----------------------------------------------------------------

void AddPalm(Field& f, const Bones& b, const Style& st) {
    const float fl = st.flesh, pw = st.palmWidth;
    Group palm;
    // The body of the palm, a little narrower at the wrist.
    palm.Add(Box(At({0.15f * pw, 4.9f, 0.3f}), Vector3(2.45f * pw, 3.2f, 0.32f * fl), 0.9f * fl, 0.1f), 0);
    // The four metacarpals under the back of the hand, ending in the knuckles.
    for (int d = 0; d < 4; ++d) {
        const int p0 = b.Phalanx(d, 0);
        Vector3 head = b.Origin(p0);
        head.x *= pw;
        Vector3 base{head.x * 0.55f + 0.1f, 1.4f, 0.05f};
        Vector3 dir = head - base;
        Frame fr{base, Quaternion::FromToRotation(Vector3::up(), dir)};
        const float r = b.Radius(p0) * fl;
        palm.Add(Cone(fr, dir.magnitude(), 0.72f * fl, r * 0.96f, 1.15f, 0.9f), 1.1f);
        // The metacarpal's head: it stays with the palm when the finger bends, the knuckle of a fist.
        if (st.detail)
            palm.Add(Blob(Frame{head + Vector3(0, -0.25f, -0.3f * r), fr.rot},
                          Vector3(0.8f * r, 0.75f * r, 0.72f * r)),
                     0.5f);
    }
    if (st.detail) {
        // The pad under the knuckles, lower on the little finger's side.
        palm.Add(Blob(Frame{{0.25f * pw, 8.05f, 0.95f * fl}, Quaternion::AngleAxis(-8, Vector3::forward())},
                      Vector3(3.6f * pw, 1.2f, 0.72f * fl)),
                 0.9f);
        // The hypothenar along the little finger's edge.
        palm.Add(Blob(Frame{{2.5f * pw, 4.1f, 0.7f * fl}, Quaternion::AngleAxis(-5, Vector3::forward())},
                      Vector3(1.3f * pw, 3.0f, 0.92f * fl)),
                 1.0f);
    }
    // The thumb's metacarpal and the thenar mass around it.
    {
        const int mc = b.Phalanx(4, 0);
        const Frame fr = b.Along(mc);
        const float len = b.Length(mc);
        const Vector3 d = fr.Dir(Vector3::up());
        Vector3 palmSide = (Vector3::forward() - d * Vector3::Dot(Vector3::forward(), d)).normalized();
        Vector3 inner = Vector3::Cross(d, palmSide).normalized();
        if (inner.x < 0) inner = -inner;  // towards the little finger
        palm.Add(Cone(fr, len, 1.3f * fl, b.Radius(b.Phalanx(4, 1)) * fl, 1.05f, 1.0f), 0.9f);
        const Vector3 c = fr.pos + d * (len * 0.4f) + palmSide * (0.45f * fl) + inner * 0.55f;
        palm.Add(Blob(Frame{c, Quaternion::LookRotation(palmSide, d)}, Vector3(1.6f, 2.55f, 1.15f * fl)),
                 1.8f);
    }
    // Wrist and the start of the forearm.
    palm.Add(Cone(Frame{{0.1f, 1.4f, 0.2f}, Quaternion::AngleAxis(180, Vector3::forward())}, 9.0f, 2.2f * pw,
                  2.0f * pw, 1.2f, 0.7f * fl),
             1.6f);
    if (st.detail) {
        // A shallow cup in the middle of the palm.
        palm.sub.push_back(
            Blob(At({0.35f * pw, 5.3f, 2.1f + 0.9f * (fl - 1)}), Vector3(1.9f * pw, 2.2f, 0.55f)));
        palm.subK = 1.4f;
    }
    palm.Seal();
    f.groups.push_back(std::move(palm));
    f.cutY = -7.0f;
    f.cutK = 0.7f;
}

void AddFinger(Field& f, const Bones& b, const Style& st, int d) {
    Group g;
    g.k = (d == 4 ? 0.8f : 0.9f);
    const Chain c = ChainOf(b, d);
    for (int ph = (d == 4 ? 1 : 0); ph < 3; ++ph) {
        const int bone = c.bone[std::size_t(ph)];
        const Frame fr = b.Along(bone);
        const float r0 = c.radius[std::size_t(ph)] * st.flesh;
        float r1 = c.radius[std::size_t(ph) + 1] * st.flesh;
        if (ph == 2) r1 *= st.taper;
        const float len = c.length[std::size_t(ph)];
        const bool tip = ph == 2;
        // The bone's flesh starts a little behind the joint so neighbouring phalanges overlap there.
        const float back = ph == 0 ? 0.35f * r0 : 0.1f * r0;
        const float end = tip ? len - r1 * 0.4f : len;
        g.Add(Cone(fr * At({0, -back, 0}), end + back, r0, r1, 1.08f, 0.9f), 0.2f * r0);
        if (st.detail) {
            // The pad on the palm side; its ends make the creases at the joints.
            const float py = tip ? 0.56f : 0.5f;
            g.Add(Blob(fr * At({0, len * py, r0 * 0.3f}),
                       Vector3(r0 * (tip ? 0.86f : 0.8f), len * (tip ? 0.42f : 0.36f),
                               r0 * (tip ? 0.64f : 0.52f))),
                  0.3f * r0);
            // The knuckle on the back of the joint this bone turns about.
            if (ph > 0)
                g.Add(Blob(fr * At({0, 0.05f * r0, -0.42f * r0}), Vector3(r0 * 0.55f, r0 * 0.5f, r0 * 0.5f)),
                      0.45f * r0);
        }
        if (st.nails && tip) {
            // A plate barely proud of the skin, ending short of the tip; its colour draws its edge.
            const float nl = st.nailLength;
            Prim nail = Blob(fr * At({0, len * (0.58f - 0.1f * (nl - 1)), -r0 * 0.64f}),
                             Vector3(r0 * 0.66f, len * 0.36f * nl, r0 * 0.2f));
            nail.nail = true;
            g.Add(nail, 0.2f * r0);
        }
    }
    g.Seal();
    f.groups.push_back(std::move(g));
}

Field BuildField(const Bones& b, const Style& st) {
    Field f;
    AddPalm(f, b, st);
    for (int d = 0; d < 5; ++d) AddFinger(f, b, st, d);
    return f;
}

// ---- surface nets -------------------------------------------------------------------------------

struct RawMesh {
    std::vector<Vector3> pos, nrm;
    std::vector<std::uint32_t> tris;
};

RawMesh Polygonise(const Field& field, Vector3 mn, Vector3 mx, float cell) {
    const int nx = int(std::ceil((mx.x - mn.x) / cell)) + 1;
    const int ny = int(std::ceil((mx.y - mn.y) / cell)) + 1;
    const int nz = int(std::ceil((mx.z - mn.z) / cell)) + 1;
    auto idx = [&](int i, int j, int k) {
        return (std::size_t(k) * std::size_t(ny) + std::size_t(j)) * std::size_t(nx) + std::size_t(i);
    };
    std::vector<float> v(std::size_t(nx) * std::size_t(ny) * std::size_t(nz));
    // Blocks far from the surface take the value at their centre (only signs matter there); nearer
    // ones split in eight, down to single samples next to the surface.
    auto fill = [&](auto&& self, int bi, int bj, int bk, int size) -> void {
        const int ei = std::min(bi + size, nx), ej = std::min(bj + size, ny), ek = std::min(bk + size, nz);
        if (bi >= ei || bj >= ej || bk >= ek) return;
        const Vector3 c =
            mn +
            Vector3(0.5f * float(bi + ei - 1), 0.5f * float(bj + ej - 1), 0.5f * float(bk + ek - 1)) * cell;
        const float dc = field.Eval(c);
        if (std::fabs(dc) > float(size) * cell * 0.87f * 1.5f) {
            for (int k = bk; k < ek; ++k)
                for (int j = bj; j < ej; ++j)
                    for (int i = bi; i < ei; ++i) v[idx(i, j, k)] = dc;
            return;
        }
        if (size <= 2) {
            for (int k = bk; k < ek; ++k)
                for (int j = bj; j < ej; ++j)
                    for (int i = bi; i < ei; ++i)
                        v[idx(i, j, k)] = field.Eval(mn + Vector3(float(i), float(j), float(k)) * cell);
            return;
        }
        const int h = size / 2;
        for (int q = 0; q < 8; ++q) self(self, bi + (q & 1) * h, bj + (q >> 1 & 1) * h, bk + (q >> 2) * h, h);
    };
    constexpr int kBlock = 16;
    for (int bk = 0; bk < nz; bk += kBlock)
        for (int bj = 0; bj < ny; bj += kBlock)
            for (int bi = 0; bi < nx; bi += kBlock) fill(fill, bi, bj, bk, kBlock);

    RawMesh out;
    std::vector<int> cellVert(v.size(), -1);
    static const int corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                     {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    static const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                     {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (int k = 0; k + 1 < nz; ++k)
        for (int j = 0; j + 1 < ny; ++j)
            for (int i = 0; i + 1 < nx; ++i) {
                float c[8];
                int inside = 0;
                for (int q = 0; q < 8; ++q) {
                    c[q] = v[idx(i + corner[q][0], j + corner[q][1], k + corner[q][2])];
                    inside += c[q] < 0;
                }
                if (inside == 0 || inside == 8) continue;
                Vector3 sum;
                int n = 0;
                for (auto& e : edges) {
                    const float a = c[e[0]], bb = c[e[1]];
                    if ((a < 0) == (bb < 0)) continue;
                    const float t = a / (a - bb);
                    Vector3 pa(float(corner[e[0]][0]), float(corner[e[0]][1]), float(corner[e[0]][2]));
                    Vector3 pb(float(corner[e[1]][0]), float(corner[e[1]][1]), float(corner[e[1]][2]));
                    sum += pa + (pb - pa) * t;
                    ++n;
                }
                Vector3 p = mn + (Vector3(float(i), float(j), float(k)) + sum / float(n)) * cell;
                // The cell's own gradient orients the faces; the vertices that survive simplification
                // are put on the surface and given their normals afterwards (Refine).
                const Vector3 g = Vector3(c[1] - c[0] + c[3] - c[2] + c[5] - c[4] + c[7] - c[6],
                                          c[2] - c[0] + c[3] - c[1] + c[6] - c[4] + c[7] - c[5],
                                          c[4] - c[0] + c[5] - c[1] + c[6] - c[2] + c[7] - c[3])
                                      .normalized();
                cellVert[idx(i, j, k)] = int(out.pos.size());
                out.pos.push_back(p);
                out.nrm.push_back(g);
            }
    auto quad = [&](int a, int b, int c, int d, bool flip) {
        if (a < 0 || b < 0 || c < 0 || d < 0) return;
        std::uint32_t q[4] = {std::uint32_t(a), std::uint32_t(b), std::uint32_t(c), std::uint32_t(d)};
        if (flip) std::swap(q[1], q[3]);
        out.tris.insert(out.tris.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    };
    for (int k = 1; k + 1 < nz; ++k)
        for (int j = 1; j + 1 < ny; ++j)
            for (int i = 1; i + 1 < nx; ++i) {
                const bool s0 = v[idx(i, j, k)] < 0;
                if (s0 != (v[idx(i + 1, j, k)] < 0))
                    quad(cellVert[idx(i, j - 1, k - 1)], cellVert[idx(i, j, k - 1)], cellVert[idx(i, j, k)],
                         cellVert[idx(i, j - 1, k)], s0);
                if (s0 != (v[idx(i, j + 1, k)] < 0))
                    quad(cellVert[idx(i - 1, j, k - 1)], cellVert[idx(i - 1, j, k)], cellVert[idx(i, j, k)],
                         cellVert[idx(i, j, k - 1)], s0);
                if (s0 != (v[idx(i, j, k + 1)] < 0))
                    quad(cellVert[idx(i - 1, j - 1, k)], cellVert[idx(i, j - 1, k)], cellVert[idx(i, j, k)],
                         cellVert[idx(i - 1, j, k)], s0);
            }
    // Winding: the front (normal = Cross(b - a, c - a)) faces out of the flesh.
    for (std::size_t t = 0; t + 2 < out.tris.size(); t += 3) {
        const Vector3 a = out.pos[out.tris[t]], bb = out.pos[out.tris[t + 1]], c = out.pos[out.tris[t + 2]];
        const Vector3 n = Vector3::Cross(bb - a, c - a);
        const Vector3 g = out.nrm[out.tris[t]] + out.nrm[out.tris[t + 1]] + out.nrm[out.tris[t + 2]];
        if (Vector3::Dot(n, g) < 0) std::swap(out.tris[t + 1], out.tris[t + 2]);
    }
    return out;
}

// One Newton step onto the surface, then the field's normal there.
void Refine(const Field& field, RawMesh& m, float cell) {
    for (std::size_t v = 0; v < m.pos.size(); ++v) {
        float d = 0;
        const Vector3 g = field.Gradient(m.pos[v], cell * 0.25f, &d);
        m.pos[v] -= g * d;
        m.nrm[v] = field.Gradient(m.pos[v], cell * 0.25f);
    }
}

void Simplify(RawMesh& m, int targetTris) {
    if (int(m.tris.size() / 3) <= targetTris) return;
    std::vector<std::uint32_t> dst(m.tris.size());
    float err = 0;
    std::size_t n = meshopt_simplify(dst.data(), m.tris.data(), m.tris.size(), &m.pos[0].x, m.pos.size(),
                                     sizeof(Vector3), std::size_t(targetTris) * 3, 0.02f, 0, &err);
    dst.resize(n);
    // Drop the vertices no triangle uses any more.
    std::vector<int> remap(m.pos.size(), -1);
    RawMesh out;
    for (std::uint32_t& i : dst) {
        if (remap[i] < 0) {
            remap[i] = int(out.pos.size());
            out.pos.push_back(m.pos[i]);
            out.nrm.push_back(m.nrm[i]);
        }
        out.tris.push_back(std::uint32_t(remap[i]));
    }
    m = std::move(out);
}

// One normal per face: the low-poly look.
void Flatten(RawMesh& m) {
    RawMesh out;
    for (std::size_t t = 0; t + 2 < m.tris.size(); t += 3) {
        const Vector3 a = m.pos[m.tris[t]], b = m.pos[m.tris[t + 1]], c = m.pos[m.tris[t + 2]];
        const Vector3 n = Vector3::Cross(b - a, c - a).normalized();
        for (Vector3 p : {a, b, c}) {
            out.tris.push_back(std::uint32_t(out.pos.size()));
            out.pos.push_back(p);
            out.nrm.push_back(n);
        }
    }
    m = std::move(out);
}

// ---- skin weights -------------------------------------------------------------------------------

struct Influence {
    std::vector<float> w;
    void Add(int bone, float x) {
        if (x > 0) w[std::size_t(bone)] += x;
    }
};

// Where a point lies along a finger: the distance along the chain from the knuckle (negative before
// it) and the distance from the chain relative to the flesh radius there.
struct ChainSpot {
    float along = 0, reach = 1e9f;
    int segment = 0;
};
ChainSpot Locate(const Chain& c, Vector3 p) {
    ChainSpot best;
    float start = 0;
    for (int k = 0; k < 3; ++k) {
        const Vector3 a = c.joint[std::size_t(k)], e = c.joint[std::size_t(k) + 1] - a;
        const float len = c.length[std::size_t(k)];
        float t = Vector3::Dot(p - a, e) / (len * len);
        const float tc = std::clamp(t, 0.0f, 1.0f);
        const float r =
            c.radius[std::size_t(k)] + (c.radius[std::size_t(k) + 1] - c.radius[std::size_t(k)]) * tc;
        const float reach = (p - (a + e * tc)).magnitude() / r;
        if (reach < best.reach) {
            if (k > 0) t = std::max(t, 0.0f);
            if (k < 2) t = std::min(t, 1.0f);
            best = {start + t * len, reach, k};
        }
        start += len;
    }
    return best;
}

// Weights blended smoothly across each joint, along the finger the point belongs to: the wrist carries
// the palm, each phalanx its stretch, and the thumb's metacarpal hands its stretch from the swing-only
// twist bone at the wrist to the whole roll at the thumb's knuckle.
std::vector<dx::BoneWeight> Weights(const Bones& b, const std::vector<Vector3>& pos) {
    std::array<Chain, 5> chains;
    for (int d = 0; d < 5; ++d) chains[std::size_t(d)] = ChainOf(b, d);
    std::vector<int> twistBones;  // by share, then the metacarpal itself
    for (const HandTwist& t : b.rig.twists) twistBones.push_back(t.bone);
    twistBones.push_back(chains[4].bone[0]);

    std::vector<dx::BoneWeight> out(pos.size());
    Influence inf{std::vector<float>(b.rig.bones.size())};
    for (std::size_t v = 0; v < pos.size(); ++v) {
        std::fill(inf.w.begin(), inf.w.end(), 0.0f);
        std::array<ChainSpot, 5> spots;
        float nearest = 1e9f;
        for (int d = 0; d < 5; ++d) {
            spots[std::size_t(d)] = Locate(chains[std::size_t(d)], pos[v]);
            nearest = std::min(nearest, spots[std::size_t(d)].reach);
        }
        // Fingers about as near as the nearest share the point, so skin between them never tears.
        std::array<float, 5> own{};
        float owned = 0;
        for (std::size_t d = 0; d < 5; ++d) {
            const float x = std::max(0.0f, 1 - (spots[d].reach - nearest) / 0.7f);
            own[d] = x * x;
            owned += own[d];
        }
        for (int d = 0; d < 5; ++d) {
            const float share = own[std::size_t(d)] / owned;
            if (share <= 0) continue;
            const Chain& c = chains[std::size_t(d)];
            const ChainSpot& spot = spots[std::size_t(d)];
            const float u = spot.along, l0 = c.length[0], l1 = c.length[1];
            float s1 = Smoothstep(-0.55f, 0.55f, (u - l0) / c.radius[1]);
            float s2 = Smoothstep(-0.45f, 0.45f, (u - l0 - l1) / c.radius[2]);
            float first;  // what the finger carries; the rest goes to the palm
            if (d < 4) {
                // Centred a little past the knuckle, so the metacarpal's head stays with the palm.
                first = Smoothstep(-0.5f, 1.2f, u / c.radius[0]);
                inf.Add(c.bone[0], share * first * (1 - s1));
            } else {
                // The thenar keeps to the palm away from the metacarpal and near the wrist.
                const float nearBone = 1 - Smoothstep(1.15f, 2.3f, spot.reach);
                const float fromWrist = Smoothstep(-0.2f * l0, 0.4f * l0, u);
                first = fromWrist * (nearBone + (1 - nearBone) * Smoothstep(0.7f * l0, l0, u));
                // The metacarpal rolls far: skin off the bone (the web, the thenar) takes less of the
                // roll and stays off the phalanges, which carry all of it, so it never folds.
                const float onBone = 1 - Smoothstep(1.0f, 1.9f, spot.reach);
                s1 *= onBone;
                s2 *= onBone;
                const float t = std::clamp(u / l0, 0.0f, 1.0f) * onBone * float(twistBones.size() - 1);
                const int i = std::min(int(t), int(twistBones.size()) - 2);
                const float f = t - float(i);
                inf.Add(twistBones[std::size_t(i)], share * first * (1 - s1) * (1 - f));
                inf.Add(twistBones[std::size_t(i) + 1], share * first * (1 - s1) * f);
            }
            inf.Add(0, share * (1 - first));
            inf.Add(c.bone[1], share * first * s1 * (1 - s2));
            inf.Add(c.bone[2], share * first * s2);
        }

        std::array<int, 4> best{0, 0, 0, 0};
        std::array<float, 4> bw{0, 0, 0, 0};
        for (std::size_t bone = 0; bone < inf.w.size(); ++bone) {
            const float x = inf.w[bone];
            for (std::size_t s = 0; s < 4; ++s)
                if (x > bw[s]) {
                    for (std::size_t t = 3; t > s; --t) {
                        bw[t] = bw[t - 1];
                        best[t] = best[t - 1];
                    }
                    bw[s] = x;
                    best[s] = int(bone);
                    break;
                }
        }
        const float sum = bw[0] + bw[1] + bw[2] + bw[3];
        for (std::size_t s = 0; s < 4; ++s) {
            out[v].bone[s] = best[s];
            out[v].weight[s] = sum > 0 ? bw[s] / sum : (s == 0 ? 1.0f : 0.0f);
        }
    }
    return out;
}

std::vector<Color> NailColours(const Field& field, const std::vector<Vector3>& pos) {
    std::vector<Color> c(pos.size(), Color::white());
    for (std::size_t v = 0; v < pos.size(); ++v) {
        const float nail = field.NailDistance(pos[v]);
        if (nail > 1e8f) continue;
        // Pinker on the plate, fading over a millimetre at its edge.
        const float t = 1 - Smoothstep(0.0f, 0.1f, nail);
        c[v] = Color(1.0f, 1.0f - 0.17f * t, 1.0f - 0.15f * t, 1.0f);
    }
    return c;
}

void BoundsOf(const Bones& b, Vector3& mn, Vector3& mx) {
    mn = Vector3(1e9f, 1e9f, 1e9f);
    mx = -mn;
    for (const Frame& f : b.bind) {
        mn = Vector3::Min(mn, f.pos);
        mx = Vector3::Max(mx, f.pos);
    }
    const Vector3 pad(3.0f, 2.5f, 3.0f);
    mn = Vector3::Min(mn - pad, Vector3(-5, -7.5f, -3.5f));
    mx = Vector3::Max(mx + pad, Vector3(5, 0, 3.5f));
}

// The flesh is shaped on the right-hand twin; the model is its mirror image on the shared rig.
std::shared_ptr<dx::Mesh> Assemble(const char* name, RawMesh raw, std::vector<dx::BoneWeight> weights,
                                   std::vector<Color> colours) {
    auto mesh = dx::Mesh::Create(name);
    std::vector<Matrix4x4> bindposes;
    for (const Matrix4x4& m : SharedRig().BindWorld()) bindposes.push_back(m.inverse());
    for (Vector3& p : raw.pos) p = Vector3(-p.x, p.y, p.z) * kCm;
    for (Vector3& n : raw.nrm) n.x = -n.x;
    for (std::size_t t = 0; t + 2 < raw.tris.size(); t += 3) std::swap(raw.tris[t + 1], raw.tris[t + 2]);
    mesh->SetVertices(std::move(raw.pos));
    mesh->SetNormals(std::move(raw.nrm));
    if (!colours.empty()) mesh->SetColors(std::move(colours));
    mesh->SetBoneWeights(std::move(weights));
    mesh->SetBindposes(std::move(bindposes));
    mesh->SetTriangles(std::move(raw.tris), 0);
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<dx::Mesh> BuildOrganic(HandStyle style) {
    const Bones b(TwinRig());
    const Style st = StyleOf(style);
    const Field field = BuildField(b, st);
    Vector3 mn, mx;
    BoundsOf(b, mn, mx);
    RawMesh raw = Polygonise(field, mn, mx, st.cell);
    Simplify(raw, st.targetTris);
    Refine(field, raw, st.cell);
    if (st.flat) Flatten(raw);
    std::vector<Color> colours;
    if (st.nails) colours = NailColours(field, raw.pos);
    auto weights = Weights(b, raw.pos);
    return Assemble(style == HandStyle::Slender   ? "ManoSlanciata"
                    : style == HandStyle::LowPoly ? "ManoLowPoly"
                                                  : "Mano",
                    std::move(raw), std::move(weights), std::move(colours));
}

// ---- the artist's wooden mannequin --------------------------------------------------------------

// Rigid pieces, one bone each: a palm block, a wrist post, ball joints and turned segments.
std::shared_ptr<dx::Mesh> BuildMannequin() {
    const Bones b(TwinRig());
    const Style st = StyleOf(HandStyle::Mannequin);
    RawMesh all;
    std::vector<dx::BoneWeight> weights;
    auto piece = [&](const Prim& p, int bone, int budget) {
        Field f;
        Group g;
        g.Add(p, 0);
        g.Seal();
        f.groups.push_back(g);
        const float r = g.radius + 2 * st.cell;
        RawMesh m = Polygonise(f, g.centre - Vector3(r, r, r), g.centre + Vector3(r, r, r), st.cell);
        Simplify(m, budget);
        Refine(f, m, st.cell);
        const std::uint32_t base = std::uint32_t(all.pos.size());
        for (std::size_t i = 0; i < m.pos.size(); ++i) {
            all.pos.push_back(m.pos[i]);
            all.nrm.push_back(m.nrm[i]);
            dx::BoneWeight w;
            w.bone = {bone, 0, 0, 0};
            weights.push_back(w);
        }
        for (std::uint32_t t : m.tris) all.tris.push_back(base + t);
    };
    // Palm block with bevelled edges and the wrist post under it.
    piece(Box(At({0.15f, 5.0f, 0.3f}), Vector3(2.6f, 3.55f, 0.55f), 0.75f, 0.12f), 0, 1800);
    piece(Cone(Frame{{0.1f, 0.2f, 0.3f}, Quaternion::AngleAxis(180, Vector3::forward())}, 6.5f, 1.75f, 1.6f,
               1.2f, 0.8f),
          0, 900);
    piece(Blob(At({0.1f, 0.9f, 0.3f}), Vector3(2.05f, 1.1f, 1.25f)), 0, 500);
    // The thumb's heel rides with the metacarpal's swing, not its roll.
    {
        const int mc = b.Phalanx(4, 0);
        const Frame fr = b.Along(mc);
        const Vector3 d = fr.Dir(Vector3::up());
        const Vector3 palmSide = (Vector3::forward() - d * Vector3::Dot(Vector3::forward(), d)).normalized();
        const Vector3 c = fr.pos + d * (b.Length(mc) * 0.38f) + palmSide * 0.35f;
        const int swing = b.rig.twists.empty() ? mc : b.rig.twists.front().bone;
        piece(Blob(Frame{c, Quaternion::LookRotation(palmSide, d)}, Vector3(1.25f, 2.2f, 1.0f)), swing, 600);
    }
    for (int d = 0; d < 5; ++d) {
        const Chain c = ChainOf(b, d);
        for (int ph = 0; ph < 3; ++ph) {
            const int bone = c.bone[std::size_t(ph)];
            const Frame fr = b.Along(bone);
            const float r0 = c.radius[std::size_t(ph)], r1 = c.radius[std::size_t(ph) + 1];
            const float len = c.length[std::size_t(ph)];
            // The ball this segment turns on.
            const float ball = r0 * (ph == 0 ? 0.78f : 0.7f);
            piece(Blob(fr, Vector3(ball, ball, ball)), bone, 260);
            // The segment, clear of the balls at both ends.
            const float start = ball * 0.8f;
            const float end = ph == 2 ? len - r1 * 0.35f : len - r1 * 0.7f * 0.8f;
            piece(Cone(fr * At({0, start, 0}), end - start, r0 * 0.78f, r1 * (ph == 2 ? 0.85f : 0.74f), 1.05f,
                       0.95f),
                  bone, 420);
        }
    }
    return Assemble("ManoManichino", std::move(all), std::move(weights), {});
}

}  // namespace

const std::vector<HandCollider>& HandColliders() {
    static const std::vector<HandCollider> colliders = [] {
        const HandRig& rig = SharedRig();
        std::vector<HandCollider> v;
        for (int d = 0; d < 5; ++d)
            for (int ph = 0; ph < 3; ++ph) {
                const int b = rig.Find(HandRig::PhalanxName(d, ph));
                const HandBone& bone = rig.bones[std::size_t(b)];
                // A little fatter than the flesh, so a fingertip-sized tap finds it.
                const float r = bone.radius * 1.1f;
                HandCollider c;
                c.name = std::string("Collider") + kNomiDita[std::size_t(d)] + kNomiFalangi[std::size_t(ph)];
                c.bone = b;
                c.rotation = Quaternion::FromToRotation(Vector3::up(), bone.axis);
                c.center = Vector3(0, bone.length * 0.5f, 0);
                c.axis = 1;
                c.radius = r;
                c.height = bone.length + r;
                v.push_back(c);
            }
        HandCollider wrist;
        wrist.name = "ColliderFalangePolso";
        wrist.bone = 0;
        wrist.box = true;
        wrist.center = Vector3(-0.1f, 3.6f, 0.25f) * kCm;
        wrist.size = Vector3(6.6f, 9.5f, 2.9f) * kCm;
        v.push_back(wrist);
        return v;
    }();
    return colliders;
}

MarkerPlace MarkerFor(int code) {
    const HandRig& rig = SharedRig();
    if (code >= 0 && code < 15) {
        int b = rig.Find(HandRig::PhalanxName(code / 3, code % 3));
        const HandBone& bone = rig.bones[std::size_t(b)];
        // The thumb's metacarpal rolls far; its marker rides the twist bone that only swings.
        for (const HandTwist& t : rig.twists)
            if (t.source == b && t.share == 0) b = t.bone;
        // On the back of the phalanx (the back of the hand's side), so it never hides the joint's bend.
        const Matrix4x4 bind = rig.BindWorld()[std::size_t(b)];
        const Vector3 along = bind.MultiplyVector(bone.axis).normalized();
        const Vector3 back = (Vector3::back() - along * Vector3::Dot(Vector3::back(), along)).normalized();
        const Vector3 world = along * (bone.length * 0.5f) + back * (bone.radius * 1.15f);
        return {b, bind.inverse().MultiplyVector(world), bone.radius * 0.55f};
    }
    return {0, Vector3(-0.1f, 2.0f, -1.9f) * kCm, 0.9f * kCm};
}

std::shared_ptr<dx::Mesh> HandMesh(HandStyle style) {
    static std::mutex m;
    static std::array<std::shared_ptr<dx::Mesh>, kHandStyleCount> cache;
    std::lock_guard lock(m);
    auto& slot = cache[std::size_t(style)];
    if (!slot) slot = style == HandStyle::Mannequin ? BuildMannequin() : BuildOrganic(style);
    return slot;
}

}  // namespace dexilo::content
