#include "content/hand/HandRig.h"

#include <cmath>

namespace dexilo::content {

using dx::Matrix4x4;
using dx::Quaternion;
using dx::Vector3;

namespace {

constexpr float kCm = 0.05f;  // one real centimetre in scene units

// The relaxed pose, joint-table order.
constexpr std::array<float, 20> kRelaxed = {
    11.59914f, -0.526733f, 11.49746f, 1.841657f,  // Indice: prox X, prox Z, middle X, distal X
    4.298423f, 9.836272f,  11.4674f,  0.0f,       // Medio
    6.340966f, 12.08854f,  12.51207f, 0.0f,       // Anulare
    18.5214f,  1.74559f,   7.806551f, 1.558277f,  // Mignolo
    62.66465f, 278.8326f,  1.558277f, 4.155104f,  // Pollice: prox bend (local Y), prox spread, middle, distal
};

// Rest offsets of the posing table: (proximal y), (middle y, z), (distal y, z) per finger;
// the thumb's proximal x is the fixed tilt.
struct Rest {
    float proxY, midY, midZ, distY, distZ;
};
constexpr std::array<Rest, 5> kRest = {{
    {-0.783f, -0.491f, -0.602f, 0.857f, -0.007f},
    {2.204f, 0.273f, -0.663f, -0.531f, 1.444f},
    {3.477f, 0.33f, -1.43f, -0.613f, 2.958f},
    {1.058f, 0.469f, -0.768f, -0.808f, 1.47f},
    {-17.685f, -15.626f, 10.83f, 1.097f, -0.363f},
}};

struct FingerShape {
    Vector3 knuckle;              // cm, wrist space
    std::array<float, 3> length;  // cm
    std::array<float, 4> radius;  // cm at MCP, PIP, DIP, tip
    float splay;                  // degrees towards the thumb in the relaxed pose
};
constexpr std::array<FingerShape, 4> kFingers = {{
    {{-2.55f, 9.5f, -0.15f}, {4.1f, 2.45f, 2.0f}, {1.0f, 0.86f, 0.74f, 0.66f}, 7.0f},
    {{-0.75f, 9.9f, -0.2f}, {4.5f, 2.85f, 2.1f}, {1.03f, 0.9f, 0.77f, 0.68f}, 0.0f},
    {{1.05f, 9.55f, -0.05f}, {4.2f, 2.7f, 2.05f}, {0.96f, 0.84f, 0.72f, 0.64f}, -6.0f},
    {{2.75f, 8.6f, 0.25f}, {3.4f, 2.0f, 1.85f}, {0.85f, 0.74f, 0.64f, 0.57f}, -14.0f},
}};
const FingerShape kThumb = {{-2.45f, 1.7f, 0.85f}, {4.3f, 3.1f, 2.6f}, {1.35f, 1.12f, 0.98f, 0.84f}, 0.0f};
constexpr float kPreBend = 8.0f;  // gentle curl of the relaxed fingers at the knuckles

// Largest eigenvector of a symmetric 4x4 matrix (Jacobi rotations).
std::array<double, 4> MaxEigenvector(std::array<std::array<double, 4>, 4> a) {
    std::array<std::array<double, 4>, 4> v{};
    for (int i = 0; i < 4; ++i) v[i][i] = 1;
    for (int sweep = 0; sweep < 60; ++sweep) {
        double off = 0;
        for (int p = 0; p < 4; ++p)
            for (int q = p + 1; q < 4; ++q) off += a[p][q] * a[p][q];
        if (off < 1e-20) break;
        for (int p = 0; p < 4; ++p)
            for (int q = p + 1; q < 4; ++q) {
                if (std::fabs(a[p][q]) < 1e-30) continue;
                double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                double c = 1 / std::sqrt(t * t + 1), s = t * c;
                for (int k = 0; k < 4; ++k) {
                    double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 4; ++k) {
                    double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 4; ++k) {
                    double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
    }
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (a[i][i] > a[best][best]) best = i;
    return {v[0][best], v[1][best], v[2][best], v[3][best]};
}

// Rotation that best maps each `from` onto its `to` (weighted least squares, Horn's method).
Quaternion FitRotation(const std::vector<Vector3>& from, const std::vector<Vector3>& to,
                       const std::vector<float>& w) {
    double S[3][3] = {};
    for (std::size_t i = 0; i < from.size(); ++i)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) S[r][c] += w[i] * from[i][r] * to[i][c];
    double sxx = S[0][0], sxy = S[0][1], sxz = S[0][2], syx = S[1][0], syy = S[1][1], syz = S[1][2];
    double szx = S[2][0], szy = S[2][1], szz = S[2][2];
    std::array<std::array<double, 4>, 4> n = {{
        {sxx + syy + szz, syz - szy, szx - sxz, sxy - syx},
        {syz - szy, sxx - syy - szz, sxy + syx, szx + sxz},
        {szx - sxz, sxy + syx, -sxx + syy - szz, syz + szy},
        {sxy - syx, szx + sxz, syz + szy, -sxx - syy + szz},
    }};
    auto e = MaxEigenvector(n);  // (w, x, y, z)
    return Quaternion(float(e[1]), float(e[2]), float(e[3]), float(e[0])).normalized();
}

// Where the thumb's metacarpal should point (wrist space: +Y towards the fingers, +Z out of the palm,
// -X the thumb's side) in a few of the built-in poses, and which way its phalanges flex. The
// metacarpal's parent frame is fitted to the directions so that the fixed tables read as their
// names; the roll of the phalanges about the metacarpal is then chosen for the flexion.
struct ThumbFit {
    Quaternion frame;
    float roll;  // degrees about the metacarpal's axis
};
ThumbFit FitThumb() {
    struct Target {
        float bend, spread;
        Vector3 dir, flex;
        float wDir, wFlex;
    };
    const Target targets[] = {
        {62.66465f, 278.8326f, {-0.62f, 0.7f, 0.35f}, {0.5f, 0.1f, 0.85f}, 1.0f, 0.5f},  // relaxed
        {80.00003f, 290.0f, {-0.45f, 0.66f, 0.6f}, {0, 0, 0}, 1.0f, 0.0f},               // fist
        {50.0f, 267.2815f, {-0.45f, 0.85f, 0.28f}, {0.45f, 0.0f, 0.9f}, 1.0f, 0.3f},     // thumbs up
        {-92.7185f, -50.0f, {-0.97f, 0.2f, -0.1f}, {0.05f, 0.1f, 1.0f}, 1.0f, 0.3f},     // shaka
        {-81.1674f, -62.66465f, {-0.95f, 0.3f, 0.05f}, {0, 0, 0}, 0.6f, 0.0f},           // spread out
    };
    std::vector<Vector3> from, to;
    std::vector<float> w;
    for (const Target& t : targets) {
        Quaternion r = Quaternion::Euler(kRest[4].proxY, t.bend, t.spread);
        from.push_back(r * Vector3::right());
        to.push_back(t.dir.normalized());
        w.push_back(t.wDir);
    }
    ThumbFit fit{FitRotation(from, to, w), 0};
    float best = -1e9f;
    for (int roll = 0; roll < 360; roll += 2) {
        float score = 0;
        for (const Target& t : targets) {
            if (t.wFlex <= 0) continue;
            Quaternion r = fit.frame * Quaternion::Euler(kRest[4].proxY, t.bend, t.spread) *
                           Quaternion::AngleAxis(float(roll), Vector3::right());
            score += t.wFlex * Vector3::Dot(r * Vector3::forward(), t.flex.normalized());
        }
        if (score > best) {
            best = score;
            fit.roll = float(roll);
        }
    }
    return fit;
}

HandRig BuildRig() {
    HandRig rig;
    rig.bones.push_back({"polso", -1, {}, {}, 0, 0, true});
    auto add = [&](HandBone b) {
        rig.bones.push_back(std::move(b));
        return int(rig.bones.size()) - 1;
    };
    for (int f = 0; f < 5; ++f) {
        const bool thumb = f == 4;
        const FingerShape& s = thumb ? kThumb : kFingers[f];
        const Rest& rest = kRest[f];
        std::string dito = kNomiDita[f];
        Quaternion frame;
        const ThumbFit thumbFit = thumb ? FitThumb() : ThumbFit{};
        if (thumb) {
            frame = thumbFit.frame;
        } else {
            frame = Quaternion::AngleAxis(s.splay - kRelaxed[f * 4 + 1], Vector3::forward()) *
                    Quaternion::AngleAxis(kPreBend, Vector3::right());
        }
        int osso = add({"osso" + dito, 0, s.knuckle * kCm, frame.eulerAngles(), 0, 0, false});
        const float* a = &kRelaxed[f * 4];
        Vector3 e0 = thumb ? Vector3(rest.proxY, a[0], a[1]) : Vector3(a[0], rest.proxY, a[1]);
        HandBone first{HandRig::PhalanxName(f, 0), osso, {}, e0, s.length[0] * kCm, s.radius[0] * kCm, true};
        first.alongX = thumb;
        int p0 = add(first);
        int parent1 = p0;
        Vector3 at1{0, s.length[0] * kCm, 0};
        if (thumb) {
            // Back to the phalanges' convention: +Y along the bone, bending towards +Z.
            Quaternion base = Quaternion::AngleAxis(thumbFit.roll, Vector3::right()) *
                              Quaternion::AngleAxis(-90, Vector3::forward());
            parent1 =
                add({"baseFalanginaPollice", p0, {s.length[0] * kCm, 0, 0}, base.eulerAngles(), 0, 0, false});
            at1 = {};
        }
        int p1 = add({HandRig::PhalanxName(f, 1),
                      parent1,
                      at1,
                      {a[2], rest.midY, rest.midZ},
                      s.length[1] * kCm,
                      s.radius[1] * kCm,
                      true});
        int p2 = add({HandRig::PhalanxName(f, 2),
                      p1,
                      {0, s.length[1] * kCm, 0},
                      {a[3], rest.distY, rest.distZ},
                      s.length[2] * kCm,
                      s.radius[2] * kCm,
                      true});
        add({"punta" + dito, p2, {0, s.length[2] * kCm, 0}, {}, 0, s.radius[3] * kCm, false});
    }
    return rig;
}

}  // namespace

int HandRig::Find(std::string_view name) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return int(i);
    return -1;
}

std::string HandRig::PhalanxName(int finger, int phalanx) {
    static const char* lower[3] = {"falange", "falangina", "falangetta"};
    return std::string(lower[phalanx]) + kNomiDita[finger];
}

std::vector<Matrix4x4> HandRig::BindWorld() const {
    std::vector<Matrix4x4> w(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const HandBone& b = bones[i];
        Matrix4x4 local = Matrix4x4::TRS(b.localPosition, Quaternion::Euler(b.localEuler), Vector3::one());
        w[i] = b.parent < 0 ? local : w[b.parent] * local;
    }
    return w;
}

const std::array<float, 20>& RelaxedAngles() {
    return kRelaxed;
}

const HandRig& SharedRig() {
    static const HandRig rig = BuildRig();
    return rig;
}

}  // namespace dexilo::content
