// The mirror view without a GPU: what the frame renderer hands the device for the flipped camera.
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/Application.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Graphics.h"
#include "platform/render/NullDevice.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "view/CameraFlip.h"

using dx::Matrix4x4;

namespace {

// Renders through a device that only records, so tests can compare the view it was handed with the
// camera's own matrices. A test sets mirrorX or the culling switch, steps the engine once, then
// reads Disegnata().
struct Flip : ::testing::Test {
    dx::Engine engine;
    dx::NullDevice device;
    std::unique_ptr<dx::FrameRenderer> frames;
    dx::Camera* cam = nullptr;
    CameraFlip* flip = nullptr;

    Flip() {
        dx::Screen::SetSize(640, 480);
        // The culling switch is static and outlives a test, so it is set to a known state here and
        // again in the destructor.
        dx::Graphics::SetInvertCulling(false);
        auto* o = dx::SceneObject::Create("Main Camera");
        cam = o->AddComponent<dx::Camera>();
        cam->isMainCamera = true;
        o->node().SetPosition({0, 1, -4});
        flip = o->AddComponent<CameraFlip>();
        frames = std::make_unique<dx::FrameRenderer>(engine, device);
        engine.Step();
    }
    ~Flip() override {
        frames.reset();
        dx::Graphics::SetInvertCulling(false);
    }
    const dx::ViewDesc& Disegnata() const { return device.views().at(0).view; }
    // Multiplying on the right negates the first column of the projection, so x changes sign in
    // camera space before it is projected.
    static Matrix4x4 Specchio(const Matrix4x4& p) { return p * Matrix4x4::Scale({-1, 1, 1}); }
};

TEST_F(Flip, FindsTheMainCameraOnCreation) {
    EXPECT_EQ(flip->cam.get(), cam);
}

TEST_F(Flip, MirrorFlipsTheProjectionAndInvertsCullingOnlyWhileTheCameraRenders) {
    // Both starting values are needed: from false alone, restoring the switch and simply clearing
    // it would look the same.
    for (bool prima : {false, true}) {
        SCOPED_TRACE(prima ? "switch was on" : "switch was off");
        dx::Graphics::SetInvertCulling(prima);
        flip->mirrorX = true;
        engine.Step();
        EXPECT_EQ(Disegnata().projection, Specchio(cam->ComputedProjectionMatrix()));
        EXPECT_TRUE(Disegnata().invertCulling);
        EXPECT_EQ(dx::Graphics::invertCulling(), prima);  // put back after the render
        EXPECT_EQ(flip->oldCulling, prima);
    }
}

TEST_F(Flip, UnmirroredSetsTheSwitchOffAndLeavesItOff) {
    // Starts from true so that the change is visible. Unlike the mirrored case, the earlier value
    // is not put back.
    dx::Graphics::SetInvertCulling(true);
    engine.Step();
    EXPECT_FALSE(Disegnata().invertCulling);
    EXPECT_FALSE(dx::Graphics::invertCulling());
    EXPECT_EQ(Disegnata().projection, cam->ComputedProjectionMatrix());
}

TEST_F(Flip, TogglingAndZoomingShowInTheNextFrame) {
    // Three mirrored frames make an odd number of flips. If each were applied to the last result,
    // the projection would end up mirrored here.
    for (int i = 0; i < 3; ++i) {
        flip->mirrorX = true;
        engine.Step();
        flip->mirrorX = false;
        engine.Step();
    }
    // Recomputed before each flip: no flip piles up on an old one.
    EXPECT_EQ(cam->projectionMatrix(), cam->ComputedProjectionMatrix());

    flip->mirrorX = true;
    engine.Step();
    // The lens changes after a mirrored frame, so a projection kept from that frame would fail the
    // comparison.
    cam->fieldOfView = 30;
    engine.Step();
    EXPECT_EQ(Disegnata().projection, Specchio(cam->ComputedProjectionMatrix()));
    cam->orthographic = true;
    cam->orthographicSize = 1.5f;
    cam->node().SetPosition({2, 1, -4});
    engine.Step();
    EXPECT_EQ(Disegnata().projection, Specchio(cam->ComputedProjectionMatrix()));
    EXPECT_EQ(Disegnata().worldToCamera, cam->ComputedWorldToCameraMatrix());
}

TEST_F(Flip, RaysBetweenFramesGoThroughTheMirroredPicture) {
    flip->mirrorX = true;
    engine.Step();
    // A point on the left of the mirrored picture is on the camera's right in the scene.
    dx::Ray r = cam->ScreenPointToRay({100, 240, 0});
    // Pixel 100 is left of the centre at 320, yet the ray leans to the camera's right. The
    // mirrored projection therefore stays in force after the render, while the culling switch is
    // put back.
    EXPECT_GT(dx::Vector3::Dot(r.direction, cam->node().right()), 0.1f);
}

}  // namespace
