// The GLES device on its own: plain draw records in, pixels out.
#include <gtest/gtest.h>

#include "GpuFixture.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace dx::test {
namespace {

// Stands in for a camera component: placed 5 units back on z and looking along +z, so the quad at
// the origin is in view.
ViewDesc FrontView(int w, int h) {
    ViewDesc v;
    v.position = {0, 0, -5};
    Matrix4x4 flip = Matrix4x4::Scale({1, 1, -1});
    // The inverse puts the origin at z = 5 in camera space; the flip, applied last, makes it -5,
    // since the projection looks down negative z.
    v.worldToCamera = flip * Matrix4x4::TRS(v.position, Quaternion::identity(), Vector3::one()).inverse();
    v.projection = Matrix4x4::Perspective(40, float(w) / h, 0.3f, 100);
    v.viewport = Rect(0, 0, float(w), float(h));
    v.background = {0, 0, 0, 1};
    v.ambient = {0, 0, 0, 1};
    return v;
}

TEST_F(GpuTest, LitQuadTakesTheLightColour) {
    auto quad = Mesh::Quad(2, 2);
    auto mat = Material::Create("Dexilo/Skin");
    mat->SetColor("_Color", Color::white());
    mat->SetFloat("_SpecularStrength", 0);
    mat->SetFloat("_Wrap", 0);
    DrawItem item;
    item.mesh = quad.get();
    item.material = mat.get();
    item.worldBounds = quad->bounds();
    LightDesc red;
    red.direction = {0, 0, 1};  // shining away from the camera onto the quad's front
    red.color = {1, 0, 0, 1};
    ViewDesc v = FrontView(kW, kH);
    ASSERT_TRUE(device->BeginFrame(kW, kH));
    device->DrawView(v, std::span(&item, 1), std::span(&red, 1));
    device->EndFrame();
    Image img = device->ReadFrame(false);
    Save(img, "device_lit_quad");
    ASSERT_EQ(img.width(), kW);
    ASSERT_EQ(img.height(), kH);
    Color c = MeanColor(img, kW / 2, kH / 2);
    EXPECT_GT(c.r, 0.9f);
    EXPECT_LT(c.g, 0.05f);
    EXPECT_LT(c.b, 0.05f);
    // Half the visible height at distance 5 is tan(20 deg) x 5, about 1.82. The quad reaches 1, so
    // the picture's corner must still show the black background.
    Color corner = MeanColor(img, 3, 3);
    EXPECT_LT(corner.r + corner.g + corner.b, 0.05f);
}

}  // namespace
}  // namespace dx::test
