// The window path: SDL window with a GLES 3 context, the same renderer, frames presented. Needs a
// display (xvfb-run works); skips without one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GpuFixture.h"
#include "platform/app/Application.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/Renderers.h"
#include "platform/render/SdlWindow.h"
#include "platform/scene/Engine.h"

namespace dx::test {
namespace {

// The locals are declared in the order they depend on one another: the device is built on the
// window, and the renderer on the engine, the device and the window. They are destroyed in
// reverse, so the window outlives everything that was given a pointer to it.
TEST(WindowTest, ShowsALitShadowedMeshAndFollowsResizes) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    std::string err;
    auto window = SdlWindow::Create({"Dexilo window test", 320, 240}, &err);
    if (!window) GTEST_SKIP() << err;
    auto device = GlesDevice::Create(*window, &err);
    ASSERT_NE(device, nullptr) << err;
    Engine engine;
    FrameRenderer frames(engine, *device, window.get());
    auto* cam = SceneObject::Create("Main Camera")->AddComponent<Camera>();
    cam->node().SetPosition({0, 1.5f, -4});
    cam->node().LookAt({0, 0.5f, 0});
    auto* floor = SceneObject::Create("Floor")->AddComponent<MeshRenderer>();
    floor->mesh = Mesh::Plane(6, 1);
    floor->SetSharedMaterial(Material::Create("Dexilo/Skin"));
    floor->castShadows = false;
    auto* ball = SceneObject::Create("Ball")->AddComponent<MeshRenderer>();
    ball->mesh = Mesh::Sphere(0.5f, 32, 24);
    ball->SetSharedMaterial(Material::Create("Dexilo/Skin"));
    ball->object().node().SetPosition({0, 0.7f, 0});
    auto* light = SceneObject::Create("Key")->AddComponent<Light>();
    light->object().node().SetEulerAngles({60, -20, 0});
    light->shadows = LightShadows::Soft;
    engine.AddInputSource(window.get());
    for (int i = 0; i < 5; ++i) engine.Step();
    EXPECT_EQ(Screen::width(), window->width());
    EXPECT_EQ(Screen::height(), window->height());
    Image shot = frames.Capture(false);
    ASSERT_EQ(shot.width(), window->width());
    GpuTest::Save(shot, "window_frame");
    // The ball is lit and throws a shadow below it.
    Vector3 top = cam->WorldToScreenPoint({0, 1.1f, -0.2f});
    // The light's 60 degree pitch and -20 degree yaw point it along about (-0.17, -0.87, 0.47), so
    // the ball's centre at height 0.7 casts to about (-0.14, 0, 0.38) on the floor. This point
    // lies some 0.27 from there, well inside the shadow of a ball of radius 0.5.
    Vector3 under = cam->WorldToScreenPoint({0.1f, 0.0f, 0.25f});
    Vector3 away = cam->WorldToScreenPoint({1.8f, 0, -1.0f});
    auto lum = [&](Vector3 p) {
        // Screen points count y up from the bottom while image rows count down from the top, hence
        // the flip: in an image 240 rows high, y = 0 reads row 239.
        Color c = MeanColor(shot, int(p.x), shot.height() - 1 - int(p.y));
        return c.r + c.g + c.b;
    };
    EXPECT_GT(lum(top), 1.0f);
    EXPECT_LT(lum(under), lum(away) * 0.8f);
    // The new size swaps landscape for portrait, so the height check below tells a real resize
    // from a stale size.
    window->SetSize(200, 300);
    for (int i = 0; i < 3; ++i) engine.Step();
    EXPECT_EQ(frames.Capture(false).height(), window->height());
    EXPECT_GT(window->height(), window->width());
    engine.RemoveInputSource(window.get());
}

}  // namespace
}  // namespace dx::test
