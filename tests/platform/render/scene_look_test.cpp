// Pictures of a small studio, one per look, kept in $DEXILO_TEST_OUT/render for a person to check.
#include <gtest/gtest.h>

#include "SceneFixture.h"

namespace dx::test {
namespace {

TEST_F(SceneGpuTest, StudioLooks) {
    context->Resize(960, 540);  // large enough for a person to judge the looks
    AddFloor();
    auto skin = Material::Create("Dexilo/Skin", "Skin");
    AddMesh("Ball", Mesh::Sphere(0.5f, 48, 32), skin, {-0.6f, 0.5f, 0});
    auto toon = Material::Create("Dexilo/Toon", "Toon");
    toon->SetFloat("_Outline", 0.017f);
    AddMesh("Box", Mesh::Cube(0.7f), toon, {0.7f, 0.35f, 0.2f})->object().node().SetEulerAngles({0, 30, 0});
    AddLight("Key", {1, 0.95f, 0.9f, 1}, {50, -30, 0}, 0.9f);
    AddLight("Fill", {0.4f, 0.6f, 1, 1}, {30, 60, 0}, 0.5f);
    AddLight("Rim", {1, 0.5f, 0.3f, 1}, {20, 170, 0}, 0.6f);
    Save(Frame(), "studio_plain");
    for (int f = 0; f < int(FilterKind::Count); ++f) {
        auto* filter = cameraObject->AddComponent<ScreenFilter>(FilterKind(f));
        Save(Frame(), std::string("studio_") + FilterName(FilterKind(f)));
        Destroy(filter);
        engine->Step();
    }
}

}  // namespace
}  // namespace dx::test
