// The mirror view on the offscreen GPU: the mirrored frame is the horizontal mirror of the plain one,
// with back faces still culled. Skips when no OpenGL ES context can be made. Pictures go to
// $DEXILO_TEST_OUT/render for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/render/SceneFixture.h"
#include "view/CameraFlip.h"

namespace dx::test {
namespace {

// Share of pixels whose largest channel difference between `a` and the horizontal mirror of `b`
// exceeds `soglia` (0..255).
float QuotaDiversa(const Image& a, const Image& b, int soglia = 40) {
    if (a.width() != b.width() || a.height() != b.height()) return 1;
    int diversi = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            Color32 p = a.GetPixel(x, y), q = b.GetPixel(a.width() - 1 - x, y);
            int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            diversi += d > soglia ? 1 : 0;
        }
    return float(diversi) / float(a.width() * a.height());
}

struct Specchio : SceneGpuTest {
    CameraFlip* flip = nullptr;

    void SetUp() override {
        SceneGpuTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Closed, one-sided shapes off the centre line: drawn inside out, their far inner walls and
        // the underside of the floor would show.
        AddFloor();
        auto skin = Material::Create("Dexilo/Skin", "Skin");
        skin->SetColor("_Color", {0.85f, 0.55f, 0.45f, 1});
        AddMesh("Cubo", Mesh::Cube(0.8f), skin, {-0.8f, 0.4f, 0.3f})
            ->object()
            .node()
            .SetEulerAngles({0, 35, 0});
        auto blu = Material::Create("Dexilo/Skin", "Blu");
        blu->SetColor("_Color", {0.3f, 0.45f, 0.9f, 1});
        AddMesh("Palla", Mesh::Sphere(0.45f, 48, 32), blu, {0.9f, 0.45f, -0.2f});
        AddLight("Key", {1, 0.95f, 0.9f, 1}, {50, -40, 0}, 1.0f);
        AddLight("Fill", {0.5f, 0.6f, 1, 1}, {25, 70, 0}, 0.4f, false);
        flip = cameraObject->AddComponent<CameraFlip>();
    }
    void TearDown() override {
        Graphics::SetInvertCulling(false);
        SceneGpuTest::TearDown();
    }
};

TEST_F(Specchio, MirroredFrameIsTheHorizontalMirrorOfThePlainOne) {
    ASSERT_EQ(flip->cam.get(), camera);
    flip->mirrorX = false;
    Image piano = Frame();
    flip->mirrorX = true;
    Image specchiato = Frame();
    Save(piano, "mirror_plain");
    Save(specchiato, "mirror_on");
    ASSERT_FALSE(piano.empty());
    // The scene is not symmetric, so the mirror changes the picture...
    EXPECT_GT(QuotaDiversa(piano, piano), 0.05f);
    // ...into the mirror image of the plain one; only edge pixels may round differently.
    EXPECT_LT(QuotaDiversa(specchiato, piano), 0.005f);
    EXPECT_FALSE(Graphics::invertCulling());

    // The same flipped projection without the culling inversion draws the shapes inside out: the
    // comparison above would catch it.
    flip->SetEnabled(false);
    camera->SetProjectionMatrix(camera->ComputedProjectionMatrix() * Matrix4x4::Scale({-1, 1, 1}));
    Image rovescio = Frame();
    Save(rovescio, "mirror_inside_out");
    EXPECT_GT(QuotaDiversa(rovescio, piano), 0.05f);

    // And back: turning the mirror off gives the plain frame again.
    flip->SetEnabled(true);
    flip->mirrorX = false;
    EXPECT_LT(QuotaDiversa(Frame(), specchiato), 0.005f);
}

}  // namespace
}  // namespace dx::test
