// Pictures of the generated hands for a person to look at: a sheet per fixed pose (the app's own
// framing, the palm, the thumb's side, the back) and the four models. They go to $DEXILO_TEST_OUT/hand;
// the checks here are only that each picture shows a hand (skin-lit pixels on the background).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "HandPoses.h"
#include "content/Dressing.h"
#include "content/hand/HandBuilder.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/GlesDevice.h"
#include "platform/render/Graphics.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/scene/Engine.h"

namespace dexilo::test {
namespace {

using dx::Vector3;
using namespace dexilo::content;

class HandStudio : public ::testing::Test {
  protected:
    static constexpr int kW = 960, kH = 720;

    void SetUp() override {
        std::string err;
        context_ = dx::OffscreenContext::Create(kW, kH, &err);
        if (!context_) GTEST_SKIP() << "no offscreen OpenGL ES context: " << err;
        device_ = dx::GlesDevice::Create(*context_, &err, dx::GlesDeviceOptions{2048});
        ASSERT_NE(device_, nullptr) << err;
        engine_ = std::make_unique<dx::Engine>();
        frames_ = std::make_unique<dx::FrameRenderer>(*engine_, *device_, context_.get());
        dx::Graphics::SetInvertCulling(false);
        dx::RenderSettings::SetAmbientLight({0.30f, 0.31f, 0.34f, 1});
        skins_ = BuildSkins();

        // The main scene's arrangement: the hand under the view pivot, the wrist hung under the
        // wrist chain keeping its place (as the posing behaviour does at start), the camera rig in front.
        perno_ = dx::SceneObject::Create("Perno");
        chain_[0] = dx::SceneObject::Create("PolsoPointer0", perno_);
        chain_[1] = dx::SceneObject::Create("PolsoPointer1", chain_[0]);
        chain_[2] = dx::SceneObject::Create("PolsoPointer2", chain_[1]);
        SetChain({kChain0, kChain1, kChain2});
        dx::SceneObject* root = dx::SceneObject::Create("Mano", perno_);
        root->node().SetLocalEulerAngles(kHandRootEuler);
        root->node().SetLocalPosition(-(root->node().localRotation() * kHandRootCentre));
        hand_ = BuildHand(&root->node(), skins_.lit[0], 8);
        hand_.bones[0]->node().SetParent(&chain_[2]->node(), true);

        rig_ = dx::SceneObject::Create("CameraRig");
        rig_->node().SetLocalPosition({0, 0.22f, -1.6f});
        cameraObject_ = dx::SceneObject::Create("Main Camera", rig_);
        camera_ = cameraObject_->AddComponent<dx::Camera>();
        camera_->isMainCamera = true;
        camera_->nearClipPlane = 0.05f;
        camera_->farClipPlane = 50;
        camera_->backgroundColor = {0.17f, 0.18f, 0.21f, 1};
        BuildLightRig({0, -0.1f, 0});

        auto floorMat = dx::Material::Create("Dexilo/Skin", "Pavimento");
        floorMat->SetColor("_Color", {0.55f, 0.56f, 0.6f, 1});
        floorMat->SetFloat("_SpecularStrength", 0);
        dx::SceneObject* floor = dx::SceneObject::Create("Pavimento");
        floor->node().SetPosition({0, -1.05f, 0});
        auto* fr = floor->AddComponent<dx::MeshRenderer>();
        fr->mesh = dx::Mesh::Plane(12, 1);
        fr->SetSharedMaterial(floorMat);
    }
    void TearDown() override {
        frames_.reset();
        engine_.reset();
        device_.reset();
        context_.reset();
    }

    void SetChain(const std::array<Vector3, 3>& c) {
        for (std::size_t i = 0; i < 3; ++i) chain_[i]->node().SetLocalEulerAngles(c[i]);
    }
    void Pose(const FixedPose& p) {
        perno_->node().SetLocalEulerAngles(p.pivot);
        SetChain(p.chain);
        const auto e = JointEulers(p.angles);
        for (int f = 0; f < 5; ++f)
            for (int ph = 0; ph < 3; ++ph)
                hand_.bone(HandRig::PhalanxName(f, ph))
                    ->node()
                    .SetLocalEulerAngles(e[std::size_t(f * 3 + ph)]);
    }
    // The app's framing of a pose: the main scene's camera rig with the pose's camera offset; the
    // orbit camera keeps its own field of view.
    void AppView(const FixedPose& p) {
        perno_->node().SetLocalEulerAngles(p.pivot);
        rig_->node().SetLocalPosition({0, 0.06f, -1.52f});
        cameraObject_->node().SetLocalPosition({p.camera.x, p.camera.y, 0});
        camera_->fieldOfView = 60;
    }
    // A look at the hand from `from` (wrist space: +Y to the fingers, +Z out of the palm, +X the
    // thumb's side) with `up` up: the pivot turns the hand so the studio lights stay where they are.
    void HandView(Vector3 from, Vector3 up, float zoom = 1) {
        perno_->node().SetLocalRotation(dx::Quaternion::identity());
        dx::Quaternion wrist = hand_.bones[0]->node().rotation();
        dx::Quaternion view = dx::Quaternion::Inverse(dx::Quaternion::LookRotation(-from.normalized(), up));
        perno_->node().SetLocalRotation(view * dx::Quaternion::Inverse(wrist));
        Vector3 mn(1e9f, 1e9f, 1e9f), mx = -mn;
        for (dx::SceneObject* b : hand_.bones) {
            mn = Vector3::Min(mn, b->node().position());
            mx = Vector3::Max(mx, b->node().position());
        }
        Vector3 centre = (mn + mx) * 0.5f;
        float size = std::max(mx.x - mn.x, mx.y - mn.y) + 0.25f;
        camera_->fieldOfView = 40;
        float dist = size / zoom / (2 * std::tan(20 * dx::mathf::kDeg2Rad));
        rig_->node().SetLocalPosition(centre + Vector3(0, 0, -dist));
        cameraObject_->node().SetLocalPosition({0, 0, 0});
    }
    void ShowModel(int style, const dx::MaterialPtr& skin) {
        for (int s = 0; s < kHandStyleCount; ++s) hand_.models[std::size_t(s)]->SetActive(s == style);
        hand_.renderers[std::size_t(style)]->SetSharedMaterial(skin);
    }
    // Renders a frame and checks that the hand covers a fair part of it.
    dx::Image Shoot(const std::string& what) {
        engine_->Step();
        dx::Image img = frames_->Capture(false);
        EXPECT_EQ(img.width(), kW);
        int lit = 0;
        for (int y = 0; y < img.height(); y += 4)
            for (int x = 0; x < img.width(); x += 4) {
                dx::Color32 c = img.GetPixel(x, y);
                lit += c.r > 90 && c.r > c.b + 25;  // warm skin, not the cool background or floor
            }
        EXPECT_GT(lit, 300) << what << ": the hand is not in the picture";
        return img;
    }
    static void Save(const dx::Image& img, const std::string& name) {
        const char* dir = std::getenv("DEXILO_TEST_OUT");
        if (!dir || !*dir) return;
        std::filesystem::create_directories(std::string(dir) + "/hand");
        dx::WritePng(img, std::string(dir) + "/hand/" + name + ".png");
    }
    // Four pictures at half size on one sheet, in reading order.
    static dx::Image Sheet(const std::array<dx::Image, 4>& views) {
        dx::Image sheet(kW, kH, dx::PixelFormat::RGB8);
        for (int i = 0; i < 4; ++i) {
            dx::Image small = views[std::size_t(i)].Resized(kW / 2, kH / 2);
            for (int y = 0; y < kH / 2; ++y)
                for (int x = 0; x < kW / 2; ++x)
                    sheet.SetPixel(x + (i % 2) * kW / 2, y + (i / 2) * kH / 2, small.GetPixel(x, y));
        }
        return sheet;
    }

    std::unique_ptr<dx::OffscreenContext> context_;
    std::unique_ptr<dx::GlesDevice> device_;
    std::unique_ptr<dx::Engine> engine_;
    std::unique_ptr<dx::FrameRenderer> frames_;
    Skins skins_;
    dx::SceneObject* perno_ = nullptr;
    std::array<dx::SceneObject*, 3> chain_{};
    HandInstance hand_;
    dx::SceneObject* rig_ = nullptr;
    dx::SceneObject* cameraObject_ = nullptr;
    dx::Camera* camera_ = nullptr;
};

// Each pose on one sheet: the app's framing, the palm side, the thumb's side, the back.
TEST_F(HandStudio, FixedPoses) {
    for (const FixedPose& p : kFixedPoses) {
        Pose(p);
        std::array<dx::Image, 4> v;
        AppView(p);
        v[0] = Shoot(p.name);
        HandView({0.35f, 0.1f, 1}, {0, 1, 0});
        v[1] = Shoot(p.name);
        HandView({1, 0.15f, 0.3f}, {0, 1, 0});
        v[2] = Shoot(p.name);
        HandView({-0.3f, 0.2f, -1}, {0, 1, 0});
        v[3] = Shoot(p.name);
        Save(Sheet(v), std::string("posa_") + p.name);
    }
}

// Each model at full size: the palm and the back of the relaxed hand, the fist from the thumb's side.
TEST_F(HandStudio, Models) {
    struct Look {
        const char* name;
        dx::MaterialPtr skin;
    } looks[kHandStyleCount] = {
        {"realistica", skins_.lit[0]},
        {"slanciata", skins_.lit[1]},
        {"manichino", skins_.lit[4]},
        {"lowpoly", skins_.litAlternative},
    };
    for (int s = 0; s < kHandStyleCount; ++s) {
        ShowModel(s, looks[s].skin);
        const std::string n = std::string("modello_") + looks[s].name;
        Pose(kFixedPoses[0]);
        HandView({0.25f, 0, 1}, {0, 1, 0}, 1.15f);
        Save(Shoot(n), n + "_palmo");
        HandView({-0.25f, 0.35f, -1}, {0, 1, 0}, 1.15f);
        Save(Shoot(n), n + "_dorso");
        Pose(kFixedPoses[1]);
        HandView({0.6f, 0.25f, 1}, {0, 1, 0}, 1.1f);
        Save(Shoot(n), n + "_pugno");
    }
}

}  // namespace
}  // namespace dexilo::test
