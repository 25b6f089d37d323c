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
    {{-2.55f, 9.5f, -0.15f}, {4.1f, 2.45f, 2.0f}, {1.0f, 0.86f, 0.74f, 0.66f}, 3.5f},
    {{-0.75f, 9.9f, -0.2f}, {4.5f, 2.85f, 2.1f}, {1.03f, 0.9f, 0.77f, 0.68f}, 0.0f},
    {{1.05f, 9.55f, -0.05f}, {4.2f, 2.7f, 2.05f}, {0.96f, 0.84f, 0.72f, 0.64f}, -6.0f},
    {{2.75f, 8.6f, 0.25f}, {3.4f, 2.0f, 1.85f}, {0.85f, 0.74f, 0.64f, 0.57f}, -13.0f},
}};
// The thumb's knuckle is where its metacarpal turns on the wrist.
const FingerShape kThumb = {{-1.93f, 2.56f, 1.395f}, {4.3f, 3.1f, 2.6f}, {1.35f, 1.12f, 0.98f, 0.84f}, 0.0f};
constexpr float kPreBend = 8.0f;  // gentle curl of the relaxed fingers at the knuckles
constexpr int kThumbTwists = 3;   // twist bones along the thumb's metacarpal (shares 0, 1/3, 2/3)

// The thumb's frames: the metacarpal's parent frame, the metacarpal's own axis and the frame at its
// end that the phalanges bend in. They were searched for together against the built-in poses (the
// tables turn the metacarpal by up to 150 degrees, mostly about its own axis): the thumb tip meets the index
// tip in "OK" and the fingertips in "swan", lies over the curled fingers in "pointing", "spider" and "V",
// stands out beside the fist in "thumbs up", "gun" and "shaka" and away from the split fingers in
// "spook", rests beside the index near the palm's plane when relaxed, and keeps out of the palm and the
// fingers.
struct ThumbFrames {
    Vector3 parent{154.647f, 59.593f, -26.741f};
    Vector3 axis = Vector3(-0.8943f, -0.1912f, -0.4046f).normalized();
    Vector3 base{-62.104f, -36.949f, 122.709f};
};

// The right-hand twin of the rig, the one the flesh is modelled on; the shared rig is its mirror image.
// Mirroring turns a local rotation (x, y, z) into (x, -y, -z), so the twin carries the posing table's
// angles with y and z negated: the mirrored rig then holds them exactly.
HandRig BuildTwin() {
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
        const ThumbFrames tf;
        if (thumb) {
            frame = Quaternion::Euler(tf.parent);
        } else {
            frame = Quaternion::AngleAxis(s.splay + kRelaxed[f * 4 + 1], Vector3::forward()) *
                    Quaternion::AngleAxis(kPreBend, Vector3::right());
        }
        int osso = add({"osso" + dito, 0, s.knuckle * kCm, frame.eulerAngles(), 0, 0, false});
        const float* a = &kRelaxed[f * 4];
        Vector3 e0 = thumb ? Vector3(rest.proxY, -a[0], -a[1]) : Vector3(a[0], -rest.proxY, -a[1]);
        HandBone first{HandRig::PhalanxName(f, 0), osso, {}, e0, s.length[0] * kCm, s.radius[0] * kCm, true};
        if (thumb) first.axis = tf.axis;
        int p0 = add(first);
        if (thumb)
            for (int k = 0; k < kThumbTwists; ++k) {
                HandBone t = first;
                t.name = "torsionePollice" + std::to_string(k);
                rig.twists.push_back({add(t), p0, float(k) / float(kThumbTwists)});
            }
        int parent1 = p0;
        Vector3 at1{0, s.length[0] * kCm, 0};
        if (thumb) {
            // Back to the phalanges' convention: +Y along the bone, bending towards +Z.
            parent1 = add({"baseFalanginaPollice", p0, tf.axis * (s.length[0] * kCm), tf.base, 0, 0, false});
            at1 = {};
        }
        int p1 = add({HandRig::PhalanxName(f, 1),
                      parent1,
                      at1,
                      {a[2], -rest.midY, -rest.midZ},
                      s.length[1] * kCm,
                      s.radius[1] * kCm,
                      true});
        int p2 = add({HandRig::PhalanxName(f, 2),
                      p1,
                      {0, s.length[1] * kCm, 0},
                      {a[3], -rest.distY, -rest.distZ},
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

Quaternion HandRig::TwistRotation(const HandTwist& t, Quaternion source) const {
    const HandBone& src = bones[std::size_t(t.source)];
    const Quaternion bind = Quaternion::Euler(src.localEuler);
    const Vector3 axis = bind * src.axis;
    Quaternion turn = source * Quaternion::Inverse(bind);
    if (turn.w < 0) turn = {-turn.x, -turn.y, -turn.z, -turn.w};
    // Swing-twist split about the bone's bind direction: turn = swing * twist.
    const float along = turn.x * axis.x + turn.y * axis.y + turn.z * axis.z;
    Quaternion twist(axis.x * along, axis.y * along, axis.z * along, turn.w);
    const float n = std::sqrt(along * along + turn.w * turn.w);
    twist =
        n < 1e-6f ? Quaternion::identity() : Quaternion(twist.x / n, twist.y / n, twist.z / n, twist.w / n);
    const Quaternion swing = turn * Quaternion::Inverse(twist);
    return swing * Quaternion::Slerp(Quaternion::identity(), twist, t.share) * bind;
}

const std::array<float, 20>& RelaxedAngles() {
    return kRelaxed;
}

HandRig Mirrored(const HandRig& r) {
    HandRig m = r;
    for (HandBone& b : m.bones) {
        b.localPosition.x = -b.localPosition.x;
        b.localEuler = {b.localEuler.x, -b.localEuler.y, -b.localEuler.z};
        b.axis.x = -b.axis.x;
    }
    return m;
}

const HandRig& TwinRig() {
    static const HandRig rig = BuildTwin();
    return rig;
}

const HandRig& SharedRig() {
    static const HandRig rig = Mirrored(TwinRig());
    return rig;
}

}  // namespace dexilo::content
