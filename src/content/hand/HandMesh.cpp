#include "content/hand/HandMesh.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "platform/core/Log.h"

namespace dexilo::content {

using dx::Color;
using dx::Matrix4x4;
using dx::Quaternion;
using dx::Vector3;

namespace {

constexpr float kCm = 0.05f;

// ---- distance primitives ----------------------------------------------------------------------

float SmoothMin(float a, float b, float k) {
    if (k <= 0) return std::min(a, b);
    float h = std::max(k - std::fabs(a - b), 0.0f) / k;
    return std::min(a, b) - h * h * k * 0.25f;
}
float SmoothMax(float a, float b, float k) {
    return -SmoothMin(-a, -b, k);
}

enum class Shape { RoundCone, Ellipsoid, RoundBox };

struct Prim {
    Shape shape;
    Matrix4x4 toLocal;  // wrist space -> primitive space
    // RoundCone: along +Y from 0 to len, radii r0 -> r1, cross-section scaled by (sx, sz).
    float len = 0, r0 = 0, r1 = 0, sx = 1, sz = 1;
    Vector3 radii;    // Ellipsoid
    Vector3 half;     // RoundBox half extents (before rounding)
    float round = 0;  // RoundBox rounding
    float taper = 0;  // RoundBox: width shrinks by this fraction towards -Y
    int bone = 0;
    float sigma = 0.3f * kCm;  // weight falloff
    bool nail = false;

    float Eval(Vector3 pw) const {
        Vector3 p = toLocal.MultiplyPoint3x4(pw);
        switch (shape) {
            case Shape::RoundCone: {
                float s = std::min(sx, sz);
                p.x /= sx;
                p.z /= sz;
                // Round cone between a = 0 and b = (0, len, 0).
                float l2 = len * len, rr = r0 - r1, a2 = l2 - rr * rr, il2 = 1.0f / l2;
                float y = p.y * len;  // dot(pa, ba)
                float z = y - l2;
                float x2 = (p.x * p.x + p.z * p.z) * l2 * l2;
                float y2 = y * y * l2, z2 = z * z * l2;
                float k = (rr >= 0 ? 1.0f : -1.0f) * rr * rr * x2;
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
                // Bounded approximation: exact on the axes, smooth elsewhere.
                Vector3 q{p.x / radii.x, p.y / radii.y, p.z / radii.z};
                Vector3 q2{p.x / (radii.x * radii.x), p.y / (radii.y * radii.y), p.z / (radii.z * radii.z)};
                float k0 = q.magnitude(), k1 = q2.magnitude();
                if (k1 < 1e-9f) return -std::min({radii.x, radii.y, radii.z});
                return k0 * (k0 - 1.0f) / k1;
            }
            case Shape::RoundBox: {
                float t = 1.0f;
                if (taper > 0) {
                    float u = std::clamp((p.y + half.y) / (2 * half.y), 0.0f, 1.0f);
                    t = 1.0f - taper * (1.0f - u);
                }
                Vector3 q{std::fabs(p.x) - half.x * t, std::fabs(p.y) - half.y, std::fabs(p.z) - half.z};
                Vector3 m{std::max(q.x, 0.0f), std::max(q.y, 0.0f), std::max(q.z, 0.0f)};
                return m.magnitude() + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f) - round;
            }
        }
        return 1e9f;
    }
};

// A group: its primitives blended with `k`, then blended into the whole with `groupK`.
struct Group {
    std::vector<Prim> add;
    std::vector<float> addK;  // blend with what came before in the group
    std::vector<Prim> sub;
    float subK = 0;
    float groupK = 0;
};

struct Field {
    std::vector<Group> groups;
    // Optional flat cut: keep y > cutY (the forearm's end), blended by cutK.
    float cutY = -1e9f, cutK = 0;

    float Eval(Vector3 p) const {
        float d = 1e9f;
        for (const Group& g : groups) {
            float gd = 1e9f;
            for (std::size_t i = 0; i < g.add.size(); ++i) gd = SmoothMin(gd, g.add[i].Eval(p), g.addK[i]);
            for (const Prim& s : g.sub) gd = SmoothMax(gd, -s.Eval(p), g.subK);
            d = SmoothMin(d, gd, g.groupK);
        }
        if (cutY > -1e8f) d = SmoothMax(d, cutY - p.y, cutK);
        return d;
    }
    Vector3 Gradient(Vector3 p, float h) const {
        Vector3 g{Eval(p + Vector3(h, 0, 0)) - Eval(p - Vector3(h, 0, 0)),
                  Eval(p + Vector3(0, h, 0)) - Eval(p - Vector3(0, h, 0)),
                  Eval(p + Vector3(0, 0, h)) - Eval(p - Vector3(0, 0, h))};
        return g.normalized();
    }
    template <class Fn>
    void ForEachPrim(Fn&& fn) const {
        for (const Group& g : groups)
            for (const Prim& p : g.add) fn(p);
    }
};

Matrix4x4 Inv(const Matrix4x4& m) {
    return m.inverse();
}

// The bone's frame with +Y along the bone.
Matrix4x4 BoneFrame(const HandRig& rig, const std::vector<Matrix4x4>& bind, int b) {
    if (!rig.bones[b].alongX) return bind[b];
    return bind[b] * Matrix4x4::Rotate(Quaternion::AngleAxis(-90, Vector3::forward()));
}

// Flesh radius at the far end of a bone: the next phalanx's (or the tip's) radius.
float NextRadius(const HandRig& rig, int b) {
    for (std::size_t i = 0; i < rig.bones.size(); ++i) {
        if (rig.bones[i].parent != b) continue;
        if (rig.bones[i].radius > 0) return rig.bones[i].radius;
        return NextRadius(rig, int(i));  // a fixed frame in between
    }
    return rig.bones[b].radius * 0.85f;
}

Prim MakePrim(Shape s, const Matrix4x4& toLocal) {
    Prim p;
    p.shape = s;
    p.toLocal = toLocal;
    return p;
}

struct Style {
    float flesh = 1.0f;  // radius scale
    float palmWidth = 1.0f;
    bool pads = true;
    bool nails = true;
    float cell = 0.2f;  // cm
    int targetTris = 20000;
    bool flat = false;
};

Style StyleOf(HandStyle s) {
    switch (s) {
        case HandStyle::Realistic:
            return {};
        case HandStyle::Slender:
            return {0.86f, 0.93f, true, true, 0.2f, 20000, false};
        case HandStyle::Mannequin:
            return {0.82f, 0.95f, false, false, 0.18f, 12000, false};
        case HandStyle::LowPoly:
            return {1.0f, 1.0f, false, false, 0.45f, 1400, true};
    }
    return {};
}

// ---- the hand as a field ------------------------------------------------------------------------

Field BuildField(const HandRig& rig, const std::vector<Matrix4x4>& bind, const Style& st) {
    Field f;
    const float fl = st.flesh;
    // Palm, wrist, thenar and hypothenar: one group.
    Group palm;
    {
        Prim box = MakePrim(Shape::RoundBox, Inv(Matrix4x4::Translate(Vector3(0.1f, 5.0f, 0.25f) * kCm)));
        box.half = Vector3(2.85f * st.palmWidth, 3.55f, 0.55f * fl) * kCm;
        box.round = 0.85f * kCm * fl;
        box.taper = 0.18f;
        box.bone = 0;
        box.sigma = 0.8f * kCm;
        palm.add.push_back(box);
        palm.addK.push_back(0);

        Prim arm =
            MakePrim(Shape::RoundCone,
                     Inv(Matrix4x4::TRS(Vector3(0, 1.8f, 0.2f) * kCm,
                                        Quaternion::AngleAxis(180, Vector3::forward()), Vector3::one())));
        arm.len = 8.0f * kCm;
        arm.r0 = 2.2f * kCm * st.palmWidth;
        arm.r1 = 1.95f * kCm * st.palmWidth;
        arm.sx = 1.2f;
        arm.sz = 0.72f * fl;
        arm.bone = 0;
        arm.sigma = 1.0f * kCm;
        palm.add.push_back(arm);
        palm.addK.push_back(1.6f * kCm);

        int mc = rig.Find("falangePollice");
        // The metacarpal extends along its local X: a frame whose Y is that axis.
        Matrix4x4 tm = bind[mc] * Matrix4x4::Rotate(Quaternion::AngleAxis(-90, Vector3::forward()));
        float tl = rig.bones[mc].length;
        Vector3 tdir = tm.MultiplyVector(Vector3::up()).normalized();
        Vector3 tpalm = tm.MultiplyVector(Vector3::forward()).normalized();
        Vector3 c = tm.MultiplyPoint3x4(Vector3::zero()) + tdir * (tl * 0.42f) + tpalm * (0.35f * kCm);
        Quaternion tr = Quaternion::LookRotation(tpalm, tdir);
        Prim thenar = MakePrim(Shape::Ellipsoid, Inv(Matrix4x4::TRS(c, tr, Vector3::one())));
        // LookRotation: local z = palm side, local y = along the metacarpal.
        thenar.radii = Vector3(1.55f, 2.55f, 1.2f * fl) * kCm;
        thenar.bone = mc;
        thenar.sigma = 0.9f * kCm;
        palm.add.push_back(thenar);
        palm.addK.push_back(1.1f * kCm);

        Prim hypo =
            MakePrim(Shape::Ellipsoid,
                     Inv(Matrix4x4::TRS(Vector3(2.45f * st.palmWidth, 3.9f, 0.72f) * kCm,
                                        Quaternion::AngleAxis(-6, Vector3::forward()), Vector3::one())));
        hypo.radii = Vector3(1.25f, 2.9f, 0.95f * fl) * kCm;
        hypo.bone = 0;
        hypo.sigma = 0.8f * kCm;
        palm.add.push_back(hypo);
        palm.addK.push_back(0.9f * kCm);

        // The thumb's metacarpal lives inside the thenar flesh.
        Prim meta = MakePrim(Shape::RoundCone, Inv(tm));
        meta.len = tl;
        meta.r0 = rig.bones[mc].radius * 1.05f * fl;
        meta.r1 = rig.bones[rig.Find("falanginaPollice")].radius * fl;
        meta.sx = 1.08f;
        meta.sz = 0.95f;
        meta.bone = mc;
        meta.sigma = 0.5f * rig.bones[mc].radius;
        palm.add.push_back(meta);
        palm.addK.push_back(1.2f * kCm);

        // A gentle hollow in the middle of the palm.
        Prim hollow = MakePrim(Shape::Ellipsoid,
                               Inv(Matrix4x4::Translate(Vector3(0.3f, 5.6f, 1.95f + 0.7f * (fl - 1)) * kCm)));
        hollow.radii = Vector3(2.1f, 2.4f, 0.6f) * kCm;
        palm.sub.push_back(hollow);
        palm.subK = 1.3f * kCm;
    }
    f.groups.push_back(palm);
    f.cutY = -6.5f * kCm;
    f.cutK = 0.8f * kCm;

    for (int d = 0; d < 5; ++d) {
        Group g;
        g.groupK = (d == 4 ? 0.9f : 0.8f) * kCm;
        for (int ph = (d == 4 ? 1 : 0); ph < 3; ++ph) {
            int b = rig.Find(HandRig::PhalanxName(d, ph));
            const HandBone& bone = rig.bones[b];
            float r0 = bone.radius * fl, r1 = NextRadius(rig, b) * fl;
            float L = bone.length;
            Prim cone = MakePrim(Shape::RoundCone,
                                 Inv(bind[b] * Matrix4x4::Translate({0, ph == 0 ? -0.35f * r0 : 0.0f, 0})));
            cone.len = L + (ph == 0 ? 0.35f * r0 : 0.0f) - (ph == 2 ? r1 * 0.35f : 0.0f);
            cone.r0 = r0;
            cone.r1 = r1;
            cone.sx = 1.07f;
            cone.sz = 0.93f;
            cone.bone = b;
            cone.sigma = 0.45f * r0;
            g.add.push_back(cone);
            g.addK.push_back(0.25f * r0);
            if (st.pads) {
                bool tip = ph == 2;
                Prim pad =
                    MakePrim(Shape::Ellipsoid,
                             Inv(bind[b] * Matrix4x4::Translate({0, L * (tip ? 0.58f : 0.52f), r0 * 0.3f})));
                pad.radii =
                    Vector3(r0 * (tip ? 0.84f : 0.78f), L * (tip ? 0.44f : 0.38f), r0 * (tip ? 0.6f : 0.5f));
                pad.bone = b;
                pad.sigma = 0.45f * r0;
                g.add.push_back(pad);
                g.addK.push_back(0.35f * r0);
                // Knuckle on the back of the joint.
                Prim knuckle = MakePrim(
                    Shape::Ellipsoid,
                    Inv(bind[b] * Matrix4x4::Translate({0, ph == 0 ? 0.05f * r0 : 0.0f, -0.42f * r0})));
                knuckle.radii = Vector3(r0 * 0.55f, r0 * 0.5f, r0 * 0.5f);
                knuckle.bone = b;
                knuckle.sigma = 0.45f * r0;
                g.add.push_back(knuckle);
                g.addK.push_back(0.45f * r0);
            }
            if (st.nails && ph == 2) {
                Prim nail = MakePrim(Shape::Ellipsoid,
                                     Inv(bind[b] * Matrix4x4::Translate({0, L * 0.64f, -r0 * 0.66f})));
                nail.radii = Vector3(r0 * 0.66f, L * 0.38f, r0 * 0.22f);
                nail.bone = b;
                nail.sigma = 0.45f * r0;
                nail.nail = true;
                g.add.push_back(nail);
                g.addK.push_back(0.08f * r0);
            }
        }
        f.groups.push_back(g);
    }
    return f;
}

// ---- surface nets -------------------------------------------------------------------------------

struct RawMesh {
    std::vector<Vector3> pos, nrm;
    std::vector<std::uint32_t> tris;
};

RawMesh Polygonise(const Field& field, Vector3 mn, Vector3 mx, float cell) {
    int nx = int(std::ceil((mx.x - mn.x) / cell)) + 1;
    int ny = int(std::ceil((mx.y - mn.y) / cell)) + 1;
    int nz = int(std::ceil((mx.z - mn.z) / cell)) + 1;
    auto idx = [&](int i, int j, int k) { return (std::size_t(k) * ny + j) * nx + i; };
    std::vector<float> v(std::size_t(nx) * ny * nz);
    // Blocks far from the surface take the value at their centre: only signs matter there.
    constexpr int B = 8;
    const float reach = float(B) * cell * 0.87f * 1.5f;
    for (int bk = 0; bk < nz; bk += B)
        for (int bj = 0; bj < ny; bj += B)
            for (int bi = 0; bi < nx; bi += B) {
                int ei = std::min(bi + B, nx), ej = std::min(bj + B, ny), ek = std::min(bk + B, nz);
                Vector3 c = mn + Vector3(0.5f * float(bi + ei - 1), 0.5f * float(bj + ej - 1),
                                         0.5f * float(bk + ek - 1)) *
                                     cell;
                float dc = field.Eval(c);
                bool far = std::fabs(dc) > reach;
                for (int k = bk; k < ek; ++k)
                    for (int j = bj; j < ej; ++j)
                        for (int i = bi; i < ei; ++i)
                            v[idx(i, j, k)] =
                                far ? dc : field.Eval(mn + Vector3(float(i), float(j), float(k)) * cell);
            }

    RawMesh out;
    std::vector<int> cellVert(std::size_t(nx) * ny * nz, -1);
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
                    float a = c[e[0]], b = c[e[1]];
                    if ((a < 0) == (b < 0)) continue;
                    float t = a / (a - b);
                    Vector3 pa(float(corner[e[0]][0]), float(corner[e[0]][1]), float(corner[e[0]][2]));
                    Vector3 pb(float(corner[e[1]][0]), float(corner[e[1]][1]), float(corner[e[1]][2]));
                    sum += pa + (pb - pa) * t;
                    ++n;
                }
                Vector3 p = mn + (Vector3(float(i), float(j), float(k)) + sum / float(n)) * cell;
                // One Newton step onto the surface.
                Vector3 g = field.Gradient(p, cell * 0.25f);
                p -= g * field.Eval(p);
                cellVert[idx(i, j, k)] = int(out.pos.size());
                out.pos.push_back(p);
                out.nrm.push_back(field.Gradient(p, cell * 0.25f));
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
                bool s0 = v[idx(i, j, k)] < 0;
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
        Vector3 a = out.pos[out.tris[t]], b = out.pos[out.tris[t + 1]], c = out.pos[out.tris[t + 2]];
        Vector3 n = Vector3::Cross(b - a, c - a);
        Vector3 g = out.nrm[out.tris[t]] + out.nrm[out.tris[t + 1]] + out.nrm[out.tris[t + 2]];
        if (Vector3::Dot(n, g) < 0) std::swap(out.tris[t + 1], out.tris[t + 2]);
    }
    return out;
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

void Flatten(RawMesh& m) {
    RawMesh out;
    for (std::size_t t = 0; t + 2 < m.tris.size(); t += 3) {
        Vector3 a = m.pos[m.tris[t]], b = m.pos[m.tris[t + 1]], c = m.pos[m.tris[t + 2]];
        Vector3 n = Vector3::Cross(b - a, c - a).normalized();
        for (Vector3 p : {a, b, c}) {
            out.tris.push_back(std::uint32_t(out.pos.size()));
            out.pos.push_back(p);
            out.nrm.push_back(n);
        }
    }
    m = std::move(out);
}

// Weights from the distance to each primitive's flesh: full weight inside, falling off outside, so
// joints blend where the flesh of two phalanges meets. Four strongest bones, normalised.
std::vector<dx::BoneWeight> Weights(const Field& field, const std::vector<Vector3>& pos,
                                    std::size_t boneCount) {
    std::vector<dx::BoneWeight> out(pos.size());
    std::vector<float> w(boneCount);
    for (std::size_t v = 0; v < pos.size(); ++v) {
        std::fill(w.begin(), w.end(), 0.0f);
        field.ForEachPrim([&](const Prim& p) {
            float d = std::max(p.Eval(pos[v]), 0.0f) / p.sigma;
            float x = std::exp(-d * d);
            w[p.bone] = std::max(w[p.bone], x);
        });
        std::array<int, 4> best{0, 0, 0, 0};
        std::array<float, 4> bw{0, 0, 0, 0};
        for (std::size_t b = 0; b < boneCount; ++b) {
            float x = w[b];
            for (int s = 0; s < 4; ++s)
                if (x > bw[s]) {
                    for (int t = 3; t > s; --t) {
                        bw[t] = bw[t - 1];
                        best[t] = best[t - 1];
                    }
                    bw[s] = x;
                    best[s] = int(b);
                    break;
                }
        }
        float sum = bw[0] + bw[1] + bw[2] + bw[3];
        if (sum < 1e-6f) {
            out[v] = {};
            continue;
        }
        for (int s = 0; s < 4; ++s) {
            out[v].bone[s] = best[s];
            out[v].weight[s] = bw[s] / sum;
        }
    }
    return out;
}

std::vector<Color> NailColours(const Field& field, const std::vector<Vector3>& pos) {
    std::vector<Color> c(pos.size(), Color::white());
    for (std::size_t v = 0; v < pos.size(); ++v) {
        float nail = 1e9f, other = 1e9f;
        field.ForEachPrim([&](const Prim& p) {
            float d = p.Eval(pos[v]);
            (p.nail ? nail : other) = std::min(p.nail ? nail : other, d);
        });
        if (nail < 1e8f && nail <= other + 0.02f * kCm) c[v] = Color(1.0f, 0.9f, 0.88f, 1.0f);
    }
    return c;
}

void Bounds(const HandRig& rig, const std::vector<Matrix4x4>& bind, Vector3& mn, Vector3& mx) {
    mn = Vector3(1e9f, 1e9f, 1e9f);
    mx = -mn;
    for (std::size_t i = 0; i < rig.bones.size(); ++i) {
        Vector3 p = bind[i].MultiplyPoint3x4(Vector3::zero());
        mn = Vector3::Min(mn, p);
        mx = Vector3::Max(mx, p);
    }
    Vector3 pad = Vector3(3.5f, 3.0f, 3.5f) * kCm;
    mn = Vector3::Min(mn - pad, Vector3(-5, -7.5f, -3.5f) * kCm);
    mx = Vector3::Max(mx + pad, Vector3(5, 0, 3.5f) * kCm);
}

std::shared_ptr<dx::Mesh> Assemble(const std::string& name, RawMesh raw, std::vector<dx::BoneWeight> weights,
                                   std::vector<Color> colours, const std::vector<Matrix4x4>& bind) {
    auto mesh = dx::Mesh::Create(name);
    std::vector<Matrix4x4> bindposes;
    for (const Matrix4x4& m : bind) bindposes.push_back(m.inverse());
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
    const HandRig& rig = SharedRig();
    std::vector<Matrix4x4> bind = rig.BindWorld();
    Style st = StyleOf(style);
    Field field = BuildField(rig, bind, st);
    Vector3 mn, mx;
    Bounds(rig, bind, mn, mx);
    RawMesh raw = Polygonise(field, mn, mx, st.cell * kCm);
    Simplify(raw, st.targetTris);
    if (st.flat) Flatten(raw);
    auto weights = Weights(field, raw.pos, rig.bones.size());
    std::vector<Color> colours;
    if (st.nails) colours = NailColours(field, raw.pos);
    return Assemble(style == HandStyle::Slender   ? "ManoSlanciata"
                    : style == HandStyle::LowPoly ? "ManoLowPoly"
                                                  : "Mano",
                    std::move(raw), std::move(weights), std::move(colours), bind);
}

// The artist's wooden mannequin: rigid pieces, one bone each, with ball joints between them.
std::shared_ptr<dx::Mesh> BuildMannequin() {
    const HandRig& rig = SharedRig();
    std::vector<Matrix4x4> bind = rig.BindWorld();
    Style st = StyleOf(HandStyle::Mannequin);
    RawMesh all;
    std::vector<dx::BoneWeight> weights;
    auto piece = [&](const Prim& p, Vector3 mn, Vector3 mx) {
        Field f;
        Group g;
        g.add.push_back(p);
        g.addK.push_back(0);
        f.groups.push_back(g);
        RawMesh m = Polygonise(f, mn, mx, st.cell * kCm);
        Simplify(m, 420);
        std::uint32_t base = std::uint32_t(all.pos.size());
        for (std::size_t i = 0; i < m.pos.size(); ++i) {
            all.pos.push_back(m.pos[i]);
            all.nrm.push_back(m.nrm[i]);
            dx::BoneWeight w;
            w.bone = {p.bone, 0, 0, 0};
            weights.push_back(w);
        }
        for (std::uint32_t t : m.tris) all.tris.push_back(base + t);
    };
    auto boxAround = [&](const Matrix4x4& m, Vector3 a, Vector3 b, float r, Vector3& mn, Vector3& mx) {
        Vector3 pa = m.MultiplyPoint3x4(a), pb = m.MultiplyPoint3x4(b);
        Vector3 pad(r * 1.6f + 0.4f * kCm, r * 1.6f + 0.4f * kCm, r * 1.6f + 0.4f * kCm);
        mn = Vector3::Min(pa, pb) - pad;
        mx = Vector3::Max(pa, pb) + pad;
    };
    // Palm block and wrist.
    {
        Prim box = MakePrim(Shape::RoundBox, Inv(Matrix4x4::Translate(Vector3(0.1f, 5.0f, 0.2f) * kCm)));
        box.half = Vector3(2.7f, 3.7f, 0.55f) * kCm;
        box.round = 0.75f * kCm;
        box.taper = 0.15f;
        box.bone = 0;
        piece(box, Vector3(-4.5f, 0.0f, -2.0f) * kCm, Vector3(4.5f, 10.0f, 2.4f) * kCm);
        Prim arm =
            MakePrim(Shape::RoundCone,
                     Inv(Matrix4x4::TRS(Vector3(0, 0.4f, 0.2f) * kCm,
                                        Quaternion::AngleAxis(180, Vector3::forward()), Vector3::one())));
        arm.len = 6.0f * kCm;
        arm.r0 = 1.9f * kCm;
        arm.r1 = 1.7f * kCm;
        arm.sx = 1.15f;
        arm.sz = 0.8f;
        arm.bone = 0;
        piece(arm, Vector3(-3.0f, -7.5f, -2.2f) * kCm, Vector3(3.0f, 1.5f, 2.4f) * kCm);
    }
    for (int d = 0; d < 5; ++d) {
        for (int ph = 0; ph < 3; ++ph) {
            int b = rig.Find(HandRig::PhalanxName(d, ph));
            const HandBone& bone = rig.bones[b];
            float r0 = bone.radius * st.flesh, r1 = NextRadius(rig, b) * st.flesh;
            float L = bone.length;
            const Matrix4x4 frame = BoneFrame(rig, bind, b);
            // Ball at the joint this phalanx turns about.
            float ballR = r0 * (ph == 0 ? 0.62f : 0.55f);
            Prim ball = MakePrim(Shape::Ellipsoid, Inv(frame));
            ball.radii = Vector3(ballR, ballR, ballR);
            ball.bone = b;
            Vector3 mn, mx;
            boxAround(frame, {}, {}, ballR, mn, mx);
            piece(ball, mn, mx);
            // The segment, kept clear of the balls at both ends.
            float start = ballR + 0.12f * kCm;
            float end = ph == 2 ? L : L - r1 * 0.55f - 0.12f * kCm;
            Prim seg = MakePrim(Shape::RoundCone, Inv(frame * Matrix4x4::Translate({0, start, 0})));
            seg.len = std::max(end - start, 0.2f * kCm);
            seg.r0 = r0 * 0.72f;
            seg.r1 = (ph == 2 ? r1 * 0.8f : r1 * 0.72f);
            seg.sx = 1.05f;
            seg.sz = 0.95f;
            seg.bone = b;
            boxAround(frame, {0, start, 0}, {0, end, 0}, r0, mn, mx);
            piece(seg, mn, mx);
        }
    }
    return Assemble("ManoManichino", std::move(all), std::move(weights), {}, bind);
}

}  // namespace

const std::vector<HandCollider>& HandColliders() {
    static const std::vector<HandCollider> colliders = [] {
        const HandRig& rig = SharedRig();
        std::vector<HandCollider> v;
        for (int d = 0; d < 5; ++d)
            for (int ph = 0; ph < 3; ++ph) {
                int b = rig.Find(HandRig::PhalanxName(d, ph));
                const HandBone& bone = rig.bones[b];
                // A little fatter than the flesh, so a fingertip-sized tap finds it.
                float r = bone.radius * 1.1f;
                HandCollider c;
                c.name = std::string("Collider") + kNomiDita[d] + kNomiFalangi[ph];
                c.bone = b;
                c.center =
                    bone.alongX ? Vector3(bone.length * 0.5f, 0, 0) : Vector3(0, bone.length * 0.5f, 0);
                c.axis = bone.alongX ? 0 : 1;
                c.radius = r;
                c.height = bone.length + r;
                v.push_back(c);
            }
        HandCollider wrist;
        wrist.name = "ColliderFalangePolso";
        wrist.bone = 0;
        wrist.box = true;
        wrist.center = Vector3(0.1f, 3.6f, 0.25f) * kCm;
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
        const HandBone& bone = rig.bones[b];
        // On the back of the phalanx, so the marker never hides the joint's bend.
        Vector3 along = bone.alongX ? Vector3(bone.length * 0.5f, 0, 0) : Vector3(0, bone.length * 0.5f, 0);
        return {b, along + Vector3(0, 0, -bone.radius * 1.15f), bone.radius * 0.55f};
    }
    return {0, Vector3(0.1f, 2.0f, -1.9f) * kCm, 0.9f * kCm};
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
