// Offscreen pictures of shadow and edge quality: no self-shadowing acne, shadows on the floor grid,
// still scenes reusing their shadow maps without changing the picture, and edge inks that stay on
// the creases of a smooth surface. Pictures go to $DEXILO_TEST_OUT/render.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneFixture.h"

namespace dx::test {
namespace {

float LumaAt(const Image& img, int x, int y) {
    Color c = img.GetPixel(x, y).ToColor();
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

class ShadingTest : public SceneGpuTest {
  protected:
    // Pixels that are well lit without shadows and darker with them.
    static int Darkened(const Image& with, const Image& without) {
        int n = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (LumaAt(without, x, y) > 0.3f && LumaAt(with, x, y) < LumaAt(without, x, y) - 0.02f) ++n;
        return n;
    }
};

TEST_F(ShadingTest, LitSurfacesDoNotShadowThemselvesAtAnySlope) {
    context->Resize(480, 360);
    // A ball and a turned box show their surfaces at every slope to a light from the camera's side;
    // nothing stands behind them to take their shadows, so what shadows darken can only be acne
    // (or the soft edge along the terminator, which stays within a few percent of the area).
    AddMesh("Ball", Mesh::Sphere(0.5f, 48, 32), Matte({0.8f, 0.8f, 0.8f, 1}), {-0.7f, 0.6f, 0});
    auto* box =
        AddMesh("Box", Mesh::Cube(0.7f), Matte({0.8f, 0.8f, 0.8f, 1}, "Dexilo/Studio"), {0.8f, 0.5f, 0});
    box->object().node().SetEulerAngles({20, 35, 10});
    Light* light = AddLight("Key", Color::white(), {25, 20, 0}, 0.9f);
    for (LightShadows kind : {LightShadows::Soft, LightShadows::Hard}) {
        SCOPED_TRACE(kind == LightShadows::Soft ? "soft" : "hard");
        light->shadows = kind;
        Image with = Frame();
        light->shadows = LightShadows::None;
        Image without = Frame();
        Save(with, kind == LightShadows::Soft ? "acne_soft" : "acne_hard");
        int lit = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) lit += LumaAt(without, x, y) > 0.3f;
        ASSERT_GT(lit, 5000);
        EXPECT_LT(Darkened(with, without), lit / 50) << "of " << lit << " lit pixels";
    }
}

TEST_F(ShadingTest, FloorGridCatchesTheShadowsEvenWithoutFill) {
    auto grid = Material::Create("Dexilo/Grid");
    grid->SetColor("_Color", {0.8f, 0.8f, 0.85f, 0.8f});
    grid->SetColor("_BackColor", {0, 0, 0, 0});  // lines only: the shadow lays a shade over the sky
    auto* floor = AddMesh("Grid", Mesh::Plane(8, 1), grid, {0, 0, 0});
    floor->castShadows = false;
    AddMesh("Ball", Mesh::Sphere(0.4f, 32, 24), Matte({0.8f, 0.5f, 0.4f, 1}), {0, 0.9f, 0});
    Light* light = AddLight("Key", Color::white(), {90, 0, 0}, 1);  // straight down: under the ball
    Image with = Frame();
    Save(with, "grid_shadow");
    light->shadows = LightShadows::None;
    Image without = Frame();
    // The floor straight below the ball, seen past the ball's lower edge.
    Vector3 below = camera->WorldToScreenPoint({0, 0, -0.15f});
    int x = int(below.x), y = with.height() - 1 - int(below.y);
    EXPECT_LT(LumaAt(with, x, y), LumaAt(without, x, y) - 0.05f);
    // Far from the ball the floor is as it was.
    EXPECT_NEAR(LumaAt(with, 5, with.height() - 5), LumaAt(without, 5, with.height() - 5), 0.01f);
}

TEST_F(ShadingTest, StillSceneReusesItsShadowMapsAndAMoveRedrawsThem) {
    AddFloor()->castShadows = false;
    auto* ball = AddMesh("Ball", Mesh::Sphere(0.4f, 32, 24), Matte({0.8f, 0.5f, 0.4f, 1}), {0, 0.6f, 0});
    AddLight("Key", Color::white(), {50, -30, 0}, 0.8f);
    AddLight("Fill", {0.6f, 0.7f, 1, 1}, {35, 60, 0}, 0.4f);
    Image first = Frame();
    EXPECT_EQ(frames->stats().shadowPasses, 2);
    EXPECT_EQ(frames->stats().shadowRedraws, 2);
    Image still = Frame();
    EXPECT_EQ(frames->stats().shadowPasses, 2);
    EXPECT_EQ(frames->stats().shadowRedraws, 0);
    EXPECT_EQ(first.pixels(), still.pixels());
    // Moving the caster moves its shadow on the very next frame.
    ball->object().node().SetPosition({0.5f, 0.6f, 0});
    Image moved = Frame();
    EXPECT_EQ(frames->stats().shadowRedraws, 2);
    ball->object().node().SetPosition({0, 0.6f, 0});
    Image back = Frame();
    EXPECT_NE(moved.pixels(), back.pixels());
    EXPECT_EQ(first.pixels(), back.pixels());
}

TEST_F(ShadingTest, CreaseInkStaysOffTheInsideOfASmoothSurface) {
    context->Resize(480, 360);
    // The app's clip range: a near plane this close spreads depth thinly over the scene.
    camera->nearClipPlane = 0.05f;
    camera->farClipPlane = 200;
    cameraObject->node().SetPosition({0, 0.6f, -2.2f});
    cameraObject->node().LookAt({0, 0.6f, 0});
    AddMesh("Ball", Mesh::Sphere(0.5f, 64, 48), Matte({0.8f, 0.7f, 0.6f, 1}), {0, 0.6f, 0});
    AddLight("Key", Color::white(), {40, -30, 0}, 0.9f, false);
    Image plain = Frame();
    auto* crease = cameraObject->AddComponent<ScreenFilter>(FilterKind::Crease);
    Image inked = Frame();
    Save(inked, "crease_smooth_ball");
    // Inside the ball's outline (kept well clear of it), the picture is untouched: no contour lines.
    Vector3 c = camera->WorldToScreenPoint({0, 0.6f, 0});
    int cx = int(c.x), cy = inked.height() - 1 - int(c.y), inked_ = 0;
    for (int y = cy - 70; y <= cy + 70; ++y)
        for (int x = cx - 70; x <= cx + 70; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 70 * 70 &&
                LumaAt(inked, x, y) < LumaAt(plain, x, y) - 0.03f)
                ++inked_;
    EXPECT_EQ(inked_, 0);
    (void)crease;
}

}  // namespace
}  // namespace dx::test
