// Cameras keep their matrices between conversions: after any change to what they are computed from
// a camera must answer as one that was never asked before, and the main camera follows the scenes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/app/Application.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"

namespace dx {
namespace {

struct CameraCache : ::testing::Test {
    // As a member, the engine exists before SetUp creates objects and is new for each case.
    Engine engine;
    SceneObject* rig = nullptr;
    Camera* cam = nullptr;
    // Twin() copies overrides from here, not from the camera, so a step that sets or resets one
    // must change both.
    std::optional<Matrix4x4> view, projection;  // the overrides the steps set on `cam`

    void SetUp() override {
        Screen::SetSize(200, 100);
        rig = SceneObject::Create("Rig");
        // The camera hangs under a rig so that its world placement can change without its own node
        // being touched.
        cam = SceneObject::Create("Cam", rig)->AddComponent<Camera>();
        cam->node().SetLocalPosition({0, 1, -10});
    }
    // The screen size is static and would otherwise carry over from the step that changes it.
    void TearDown() override { Screen::SetSize(200, 100); }

    // A camera that has never converted anything, placed and set up as `cam` is now.
    Camera* Twin() {
        auto* t = SceneObject::Create("Twin")->AddComponent<Camera>();
        // The twin is a root object and takes only world position and rotation, not scale. Once
        // the rig is scaled by 2 the two can agree only if scale stays out of the camera's
        // matrices.
        t->node().SetPositionAndRotation(cam->node().position(), cam->node().rotation());
        t->fieldOfView = cam->fieldOfView;
        t->orthographic = cam->orthographic;
        t->orthographicSize = cam->orthographicSize;
        t->nearClipPlane = cam->nearClipPlane;
        t->farClipPlane = cam->farClipPlane;
        t->rect = cam->rect;
        if (view) t->SetWorldToCameraMatrix(*view);
        if (projection) t->SetProjectionMatrix(*projection);
        return t;
    }
};

void ExpectNear(Vector3 a, Vector3 b, const char* what, const char* step) {
    constexpr float tol = 1e-4f;
    EXPECT_NEAR(a.x, b.x, tol) << what << ", " << step;
    EXPECT_NEAR(a.y, b.y, tol) << what << ", " << step;
    EXPECT_NEAR(a.z, b.z, tol) << what << ", " << step;
}

TEST_F(CameraCache, EveryInputOfTheMatricesRenewsThem) {
    const Vector3 screenPoints[] = {{20, 30, 4}, {150, 80, 12}};
    const Vector3 worldPoints[] = {{0.5f, 1, 3}, {-2, 0, 8}};
    // Fills the kept matrices in both directions, screen to world and world to screen. Without
    // this before each change, a matrix that failed to renew would go unnoticed.
    auto ask = [&](Camera* c) {
        for (Vector3 s : screenPoints) {
            (void)c->ScreenPointToRay(s);
            (void)c->ScreenToWorldPoint(s);
        }
        for (Vector3 w : worldPoints) (void)c->WorldToScreenPoint(w);
    };
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on each other and their order matters: the orthographic size counts only
    // once orthographic is on, and each reset undoes the override set just before it.
    const Step steps[] = {
        {"the camera's node moved",
         [&] {
             cam->node().SetLocalPosition({1, 2, -6});
         }},
        {"its parent turned", [&] { rig->node().SetRotation(Quaternion::Euler(10, 30, 0)); }},
        {"its parent scaled and moved",
         [&] {
             rig->node().SetLocalScale({2, 2, 2});
             rig->node().SetPosition({0, -1, 1});
         }},
        {"the field of view", [&] { cam->fieldOfView = 35; }},
        {"the clip planes",
         [&] {
             cam->nearClipPlane = 1;
             cam->farClipPlane = 50;
         }},
        {"the viewport rectangle",
         [&] {
             cam->rect = {0.25f, 0.1f, 0.5f, 0.8f};
         }},
        {"the screen size", [&] { Screen::SetSize(320, 240); }},
        {"orthographic", [&] { cam->orthographic = true; }},
        {"the orthographic size", [&] { cam->orthographicSize = 2; }},
        {"a mirrored projection",
         [&] {
             // Scaling on the left flips x after projection, which mirrors the picture within the
             // viewport. At this step the viewport spans x from 80 to 240 on a 320 wide screen, so
             // a point drawn at 100 moves to 220.
             projection = Matrix4x4::Scale({-1, 1, 1}) * cam->ComputedProjectionMatrix();
             cam->SetProjectionMatrix(*projection);
         }},
        {"the projection reset",
         [&] {
             projection.reset();
             cam->ResetProjectionMatrix();
         }},
        {"a view override",
         [&] {
             view = Matrix4x4::TRS({0, 0, 3}, Quaternion::Euler(0, 20, 0), Vector3::one());
             cam->SetWorldToCameraMatrix(*view);
         }},
        {"the view reset",
         [&] {
             view.reset();
             cam->ResetWorldToCameraMatrix();
         }},
    };
    for (const Step& s : steps) {
        ask(cam);
        s.change();
        // Built after the change, so the twin computes its matrices from the new inputs and has
        // nothing older to reuse.
        Camera* twin = Twin();
        for (Vector3 p : screenPoints) {
            const Ray got = cam->ScreenPointToRay(p), want = twin->ScreenPointToRay(p);
            ExpectNear(got.origin, want.origin, "ray origin", s.name);
            ExpectNear(got.direction, want.direction, "ray direction", s.name);
            ExpectNear(cam->ScreenToWorldPoint(p), twin->ScreenToWorldPoint(p), "screen to world", s.name);
        }
        for (Vector3 w : worldPoints)
            ExpectNear(cam->WorldToScreenPoint(w), twin->WorldToScreenPoint(w), "world to screen", s.name);
        ExpectNear(cam->cameraToWorldMatrix().MultiplyPoint3x4({1, 2, 3}),
                   twin->cameraToWorldMatrix().MultiplyPoint3x4({1, 2, 3}), "camera to world", s.name);
        // The step completes the destroy, so twins do not pile up in the scene.
        Destroy(&twin->object());
        engine.Step();
    }
}

TEST_F(CameraCache, MainCameraFollowsSceneOrderDestroysAndScenes) {
    // Created after the rig, so it comes later among the roots and cam is still the main camera.
    auto* other = SceneObject::Create("Other")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    other->object().node().SetAsFirstSibling();  // the first root now
    EXPECT_EQ(Camera::main(), other);
    Destroy(&other->object());
    EXPECT_EQ(Camera::main(), cam);  // gone from the lookups as soon as it is marked
    engine.Step();
    SceneManager::Register("WithCamera", [](Scene&) {
        SceneObject::Create("Marked")->AddComponent<Camera>()->isMainCamera = true;
    });
    SceneManager::LoadScene("WithCamera", LoadSceneMode::Additive);
    ASSERT_NE(Camera::main(), nullptr);
    // The marked camera is chosen although cam is still active in the scene loaded earlier.
    EXPECT_EQ(Camera::main()->name(), "Marked");
    SceneManager::UnloadSceneAsync("WithCamera");
    // The unload is asynchronous; the camera is looked up again only after a step has carried it
    // out.
    engine.Step();
    EXPECT_EQ(Camera::main(), cam);
    // Deactivating the parent also takes cam out of the lookup. With no active camera left the
    // answer is null, not the camera found last time.
    rig->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace dx
