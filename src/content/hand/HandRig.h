#pragma once
// The hand's rig: one skeleton shared by every hand model, a left hand. Bones are scene nodes in the
// wrist's space (+Y towards the fingers, +Z out of the palm, +X the thumb's side), authored in the
// relaxed pose, so that the posing behaviour reads that pose at start-up.
//
// Every phalanx extends along its local +Y; a positive angle about its local X bends it towards the
// palm (local +Z), a positive angle about local Z spreads a proximal phalanx towards the little finger.
// The thumb's first node is its metacarpal (two degrees of freedom) with local Euler angles
// (-17.685, bend, spread) like the posing table; it extends along its own `axis`, and a fixed frame at
// its end turns the thumb's phalanges back to the +Y convention. Units: 1 = 20 cm of a real hand (a
// hand is ~0.95 long).
//
// The flesh is modelled on the rig's right-hand twin (`TwinRig`, the mirror image across the wrist's
// YZ plane) and mirrored with it, so the shapes keep one handedness in the modelling code.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace dexilo::content {

enum class Dito { Indice = 0, Medio, Anulare, Mignolo, Pollice };
inline constexpr std::array<const char*, 5> kNomiDita = {"Indice", "Medio", "Anulare", "Mignolo", "Pollice"};
inline constexpr std::array<const char*, 3> kNomiFalangi = {"Falange", "Falangina", "Falangetta"};

struct HandBone {
    std::string name;
    int parent = -1;  // index into HandRig::bones, -1 for the root (the wrist)
    dx::Vector3 localPosition;
    dx::Vector3 localEuler;     // degrees, scene convention
    float length = 0;           // phalanges: distance to the next joint
    float radius = 0;           // phalanges: flesh radius at the joint
    bool skinned = true;        // carries skin weights (the fixed frames do not)
    dx::Vector3 axis{0, 1, 0};  // the bone's direction in its own frame (phalanges: +Y)
};

// A bone that follows another one's swing and a share of its roll about its own axis. The thumb's
// metacarpal rolls by up to 150 degrees in the built-in poses; its flesh hangs on a few of these, so
// the roll spreads along the thumb instead of wringing the skin at one place.
struct HandTwist {
    int bone;     // the twist bone (a sibling of `source`, at the same place)
    int source;   // the bone it follows
    float share;  // 0 = swing only, 1 = the source's whole turn
};

struct HandRig {
    std::vector<HandBone> bones;
    std::vector<HandTwist> twists;
    int Find(std::string_view name) const;
    // Node names of the posed phalanges, e.g. "falangeIndice", "falanginaPollice".
    static std::string PhalanxName(int finger, int phalanx);
    // Bone-to-wrist matrices in the authored pose.
    std::vector<dx::Matrix4x4> BindWorld() const;
    // Local rotation of `t`'s bone when its source has the local rotation `source`.
    dx::Quaternion TwistRotation(const HandTwist& t, dx::Quaternion source) const;
};

// The twenty relaxed-pose angles in joint-table order (the rig is authored in this pose).
const std::array<float, 20>& RelaxedAngles();
// The one shared rig.
const HandRig& SharedRig();
// Its right-hand twin: every bone mirrored (x of positions and axes negated, local Euler (x, -y, -z)).
const HandRig& TwinRig();
HandRig Mirrored(const HandRig& rig);

}  // namespace dexilo::content
