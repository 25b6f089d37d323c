// The generated hands and their rig: skinning data that the renderer can trust, the rig authored in
// the relaxed pose, colliders that a tap finds, and a few fixed poses checked by where the tips end up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "HandPoses.h"
#include "content/Prova.h"
#include "content/hand/HandBuilder.h"
#include "hand/Movimento.h"
#include "hand_frame.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/scene/Engine.h"

namespace dexilo::test {
namespace {

using dx::Matrix4x4;
using dx::Quaternion;
using dx::Vector3;
using namespace dexilo::content;

constexpr float kCm = 0.05f;

float Distance(const Matrix4x4& a, const Matrix4x4& b) {
    float d = 0;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) d = std::max(d, std::fabs(a.at(r, c) - b.at(r, c)));
    return d;
}

TEST(HandMeshes, SkinnedWithNormalisedWeightsOnTheRigsBones) {
    const HandRig& rig = SharedRig();
    for (int s = 0; s < kHandStyleCount; ++s) {
        SCOPED_TRACE("style " + std::to_string(s));
        auto mesh = HandMesh(HandStyle(s));
        ASSERT_NE(mesh, nullptr);
        EXPECT_GT(mesh->triangleCount(), 1000);
        ASSERT_EQ(mesh->boneWeights().size(), std::size_t(mesh->vertexCount()));
        ASSERT_EQ(mesh->bindposes().size(), rig.bones.size());
        int bad = 0;
        for (const dx::BoneWeight& w : mesh->boneWeights()) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += w.weight[std::size_t(k)];
                const int b = w.bone[std::size_t(k)];
                if (w.weight[std::size_t(k)] > 0 &&
                    (b < 0 || b >= int(rig.bones.size()) || !rig.bones[std::size_t(b)].skinned))
                    ++bad;
            }
            if (std::fabs(sum - 1) > 1e-4f) ++bad;
        }
        EXPECT_EQ(bad, 0);
        for (std::size_t i = 0; i < rig.bones.size(); ++i)
            EXPECT_LT(Distance(mesh->bindposes()[i] * rig.BindWorld()[i], Matrix4x4::identity()), 1e-4f);
    }
    const int realistic = HandMesh(HandStyle::Realistic)->triangleCount();
    EXPECT_GT(realistic, 17000);
    EXPECT_LE(realistic, 21000);
}

class HandScene : public ::testing::Test {
  protected:
    void SetUp() override { hand = BuildHand(nullptr, dx::Material::Create("Dexilo/Skin", "Pelle"), kLayer); }
    void Pose(const std::array<float, 20>& angles) {
        const auto e = JointEulers(angles);
        for (int f = 0; f < 5; ++f)
            for (int ph = 0; ph < 3; ++ph)
                hand.bone(HandRig::PhalanxName(f, ph))
                    ->node()
                    .SetLocalEulerAngles(e[std::size_t(f * 3 + ph)]);
        hand.torsione->LateUpdate();
    }
    Vector3 Tip(int finger) const {
        return hand.bone(std::string("punta") + kNomiDita[std::size_t(finger)])->node().position() / kCm;
    }

    static constexpr int kLayer = 8;
    dx::Engine engine;
    HandInstance hand;
};

TEST_F(HandScene, BindPoseReproducesTheRig) {
    const HandRig& rig = SharedRig();
    const auto bind = rig.BindWorld();
    ASSERT_EQ(hand.bones.size(), rig.bones.size());
    EXPECT_EQ(hand.bones[0]->name(), "polso");
    for (std::size_t i = 0; i < rig.bones.size(); ++i) {
        EXPECT_EQ(hand.bones[i]->name(), rig.bones[i].name);
        EXPECT_LT(Distance(hand.bones[i]->node().localToWorldMatrix(), bind[i]), 1e-4f) << rig.bones[i].name;
    }
    // Skinning at the bind pose leaves every vertex where it was built.
    const auto skin = hand.renderers[0]->SkinMatrices();
    ASSERT_EQ(skin.size(), rig.bones.size());
    for (const Matrix4x4& m : skin) EXPECT_LT(Distance(m, Matrix4x4::identity()), 1e-4f);
    // The other models are built when first shown.
    EXPECT_EQ(hand.renderers[2]->sharedMesh, nullptr);
    hand.models[2]->SetActive(true);
    EXPECT_EQ(hand.renderers[2]->sharedMesh, HandMesh(HandStyle::Mannequin));
}

// The posing behaviour reads its twenty angles from the joints at start: they must be the base pose.
TEST_F(HandScene, AuthoredInTheRelaxedPose) {
    const auto& base = kFixedPoses[0].angles;
    auto read = [](float a) { return a > 180 ? a - 360 : a; };
    for (int f = 0; f < 5; ++f) {
        const Vector3 p = hand.bone(HandRig::PhalanxName(f, 0))->node().localEulerAngles();
        const Vector3 m = hand.bone(HandRig::PhalanxName(f, 1))->node().localEulerAngles();
        const Vector3 d = hand.bone(HandRig::PhalanxName(f, 2))->node().localEulerAngles();
        const float* a = &base[std::size_t(f) * 4];
        EXPECT_NEAR(read(f == 4 ? p.y : p.x), Signed(a[0]), 1e-3f) << kNomiDita[std::size_t(f)];
        EXPECT_NEAR(read(p.z), Signed(a[1]), 1e-3f) << kNomiDita[std::size_t(f)];
        EXPECT_NEAR(read(m.x), a[2], 1e-3f) << kNomiDita[std::size_t(f)];
        EXPECT_NEAR(read(d.x), a[3], 1e-3f) << kNomiDita[std::size_t(f)];
        if (f == 4) {
            EXPECT_NEAR(read(p.x), kThumbTilt, 1e-3f);
        }
    }
    for (std::size_t i = 0; i < 20; ++i) EXPECT_FLOAT_EQ(RelaxedAngles()[i], base[i]);
}

TEST_F(HandScene, CollidersAreNamedForSelectionAndFoundByATap) {
    // The names the posing behaviour looks its selection codes up by.
    const auto& names = Movimento::kNomiCollider;
    ASSERT_EQ(hand.colliders.size(), 16u);
    for (int code = 0; code < 16; ++code) {
        dx::SceneObject* o = hand.colliders[std::size_t(code)];
        EXPECT_EQ(o->name(), names[std::size_t(code)]);
        EXPECT_EQ(o->layer(), kLayer);
        ASSERT_NE(o->GetComponent<dx::Collider>(), nullptr) << names[std::size_t(code)];
    }
    // A tap from the palm's side on the middle of each phalanx, and a fingertip's width to either
    // side, selects that phalanx.
    for (int code = 0; code < 15; ++code) {
        auto* cap = hand.colliders[std::size_t(code)]->GetComponent<dx::CapsuleCollider>();
        ASSERT_NE(cap, nullptr) << names[std::size_t(code)];
        Vector3 a, b;
        float r;
        cap->WorldSegment(a, b, r);
        const Vector3 mid = (a + b) * 0.5f;
        const Vector3 side = Vector3::Cross(b - a, Vector3::forward()).normalized() * (0.4f * kCm);
        for (Vector3 at : {mid - side, mid, mid + side}) {
            dx::RaycastHit hit;
            ASSERT_TRUE(dx::Physics::Raycast(dx::Ray(at + Vector3(0, 0, 2), Vector3(0, 0, -1)), hit, 10,
                                             dx::LayerBit(kLayer)))
                << names[std::size_t(code)];
            EXPECT_EQ(hit.collider->object().name(), names[std::size_t(code)]);
        }
    }
    // Markers sit on the back of their part, clear of its flesh.
    for (int code = 0; code < 15; ++code) {
        const MarkerPlace m = MarkerFor(code);
        ASSERT_GE(m.bone, 0);
        EXPECT_GT(m.size, 0);
        auto* cap = hand.colliders[std::size_t(code)]->GetComponent<dx::CapsuleCollider>();
        Vector3 a, b;
        float r;
        cap->WorldSegment(a, b, r);
        const Vector3 at = hand.bones[std::size_t(m.bone)]->node().TransformPoint(m.offset);
        EXPECT_LT(at.z, ((a + b) * 0.5f).z - 0.5f * kCm) << names[std::size_t(code)];
        EXPECT_GT((at - (a + b) * 0.5f).magnitude(), r * 0.9f) << names[std::size_t(code)];
    }
    EXPECT_EQ(MarkerFor(15).bone, 0);
}

// The metacarpal's roll spreads over the twist bones: each follows its swing, the roll grows by share.
TEST_F(HandScene, ThumbRollSpreadsOverTheTwistBones) {
    const HandRig& rig = SharedRig();
    ASSERT_FALSE(rig.twists.empty());
    Pose(kFixedPoses[3].angles);  // "V" rolls the metacarpal furthest from its bind
    const int mc = rig.Find("falangePollice");
    const dx::SceneNode& source = hand.bones[std::size_t(mc)]->node();
    const Vector3 dir = source.TransformDirection(rig.bones[std::size_t(mc)].axis);
    float last = -1;
    for (const HandTwist& t : rig.twists) {
        const dx::SceneNode& n = hand.bones[std::size_t(t.bone)]->node();
        EXPECT_GT(Vector3::Dot(n.TransformDirection(rig.bones[std::size_t(t.bone)].axis), dir), 0.9999f);
        const float behind = Quaternion::Angle(n.rotation(), source.rotation());
        if (last >= 0) {
            EXPECT_LT(behind, last);
        }
        last = behind;
    }
    EXPECT_GT(Quaternion::Angle(hand.bones[std::size_t(rig.twists.front().bone)]->node().rotation(),
                                source.rotation()),
              90);
}

// Where the tips land in a few fixed poses (wrist space, cm): the shapes the names promise.
TEST_F(HandScene, FixedPosesPutTheTipsWhereTheNamesSay) {
    Pose(kFixedPoses[2].angles);  // OK: thumb and index tips meet
    EXPECT_LT((Tip(4) - Tip(0)).magnitude(), 2.5f);
    Pose(kFixedPoses[1].angles);  // fist: every fingertip curled back in front of the palm
    for (int f = 0; f < 4; ++f) {
        EXPECT_LT(Tip(f).y, 8.0f) << kNomiDita[std::size_t(f)];
        EXPECT_GT(Tip(f).z, 1.0f) << kNomiDita[std::size_t(f)];
    }
    Pose(kFixedPoses[4].angles);  // thumbs up: the thumb out beyond the fist on its side
    for (int f = 0; f < 4; ++f) EXPECT_GT(Tip(4).x, Tip(f).x + 3.0f) << kNomiDita[std::size_t(f)];
    Pose(kFixedPoses[6].angles);  // pointing: only the index reaches out
    for (int f = 1; f < 4; ++f) EXPECT_GT(Tip(0).y, Tip(f).y + 6.0f) << kNomiDita[std::size_t(f)];
    Pose(kFixedPoses[8].angles);  // shaka: thumb and little finger out, the others curled
    EXPECT_GT(Tip(3).y, Tip(1).y + 6.0f);
    EXPECT_GT(Tip(4).x, Tip(0).x + 4.0f);
}

// The main scene's mount and camera rig with each fixed pose's own pivot angles and camera offset: the
// whole skinned hand, wrist included, stays inside a 4:3 picture (the narrowest the app is shown in).
TEST(MainSceneHand, EveryFixedPoseKeepsTheWholeHandInTheFrame) {
    dx::Engine engine;
    content::ProvaScene s = content::BuildProva();
    engine.Run(3);
    using Op = void (Movimento::*)();
    const std::pair<const char*, Op> poses[] = {
        {"base", &Movimento::CaricaPosa_1_Base},
        {"fist", &Movimento::CaricaPosa_2_Pugno},
        {"ok", &Movimento::CaricaPosa_3_Ok},
        {"v", &Movimento::CaricaPosa_4_V},
        {"thumbs up", &Movimento::CaricaPosa_5_PolliceSu},
        {"gun", &Movimento::CaricaPosa_6_Pistola},
        {"pointing", &Movimento::CaricaPosa_7_Indica},
        {"curled", &Movimento::CaricaPosa_8_Arricciata},
        {"shaka", &Movimento::CaricaPosa_9_Hawai},
        {"spider", &Movimento::CaricaPosa_10_Spider},
        {"spook", &Movimento::CaricaPosa_11_Spook},
        {"swan", &Movimento::CaricaPosa_12_Cigno},
    };
    for (const auto& [name, op] : poses) {
        SCOPED_TRACE(name);
        (s.movimento->*op)();
        engine.Run(2);
        const float reach = HandFrameReach(s, 4.0f / 3);
        EXPECT_LT(reach, 0.97f);  // 1 is the picture's edge
    }
}

}  // namespace
}  // namespace dexilo::test
