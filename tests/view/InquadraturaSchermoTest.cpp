// The rig steps back on screens narrower than the framing's picture, so whatever fits a 4:3 picture
// at the pivot's depth stays on screen, and the touch surface stays in the pivot's plane.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/app/Application.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "view/InquadraturaSchermo.h"

TEST(InquadraturaSchermo, StepsBackOnNarrowScreensAndKeepsTheSurfaceAtThePivot) {
    dx::Engine engine;
    dx::SceneObject* rig = dx::SceneObject::Create("CameraRig");
    rig->node().SetLocalPosition({0, 0.06f, -1.52f});
    auto* cam = dx::SceneObject::Create("Main Camera", rig)->AddComponent<dx::Camera>();
    cam->fieldOfView = 60;
    dx::SceneObject* surface = dx::SceneObject::Create("SuperficieTocco", rig);
    auto* inq = rig->AddComponent<InquadraturaSchermo>();
    inq->superficie = &surface->node();

    // Just inside the sides of a 4:3 picture at the pivot's depth, from the landscape distance.
    const float half = 1.52f * std::tan(30 * dx::mathf::kDeg2Rad) * 4 / 3 * 0.98f;
    const struct {
        int w, h;
        float distance;
    } screens[] = {{1600, 900, 1.52f},
                   {800, 600, 1.52f},
                   {900, 1600, 1.52f * (4.0f / 3) / (900.0f / 1600)},
                   {1600, 900, 1.52f}};
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        dx::Screen::SetSize(s.w, s.h);
        engine.Run(1);
        EXPECT_NEAR(-rig->node().localPosition().z, s.distance, 1e-4f);
        EXPECT_NEAR(rig->node().localPosition().y, 0.06f, 1e-6f);
        EXPECT_NEAR(surface->node().position().z, 0, 1e-5f);
        EXPECT_NEAR(surface->node().position().y, 0, 1e-5f);
        for (float x : {-half, half}) {
            const dx::Vector3 v = cam->WorldToViewportPoint({x, 0.06f, 0});
            EXPECT_GE(v.x, 0);
            EXPECT_LE(v.x, 1);
        }
    }
}
