#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"

namespace dx {
namespace {

constexpr float kEps = 1e-4f;

void ExpectNear(Vector3 a, Vector3 b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A fresh engine per case and helpers that place one collider per object.
struct PhysicsTest : ::testing::Test {
    Engine engine;

    template <class C>
    C* Place(const char* name, Vector3 position, int layer = 0) {
        auto* o = SceneObject::Create(name);
        o->node().SetPosition(position);
        o->SetLayer(layer);
        return o->AddComponent<C>();
    }
    const Ray alongZ{{0, 0, 0}, {0, 0, 1}};
};

TEST_F(PhysicsTest, NearestOfTwoBoxesWithPointNormalAndCollider) {
    auto* far = Place<BoxCollider>("far", {0, 0, 10});  // created first: order must not decide
    auto* nearBox = Place<BoxCollider>("near", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(alongZ, hit));
    EXPECT_EQ(hit.collider.get(), nearBox);
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    ExpectNear(hit.point, {0, 0, 4.5f});
    ExpectNear(hit.normal, {0, 0, -1});

    auto all = Physics::RaycastAll(alongZ);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider.get(), nearBox);
    EXPECT_EQ(all[1].collider.get(), far);

    // A ray that starts inside the near box passes out of it and hits the far one.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 5}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider.get(), far);
    // Pointing away hits nothing.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, -1})));
}

TEST_F(PhysicsTest, LayerMaskInactiveDisabledAndDestroyedAreSkipped) {
    auto* front = Place<BoxCollider>("front", {0, 0, 5}, 3);
    auto* back = Place<BoxCollider>("back", {0, 0, 10}, 0);
    RaycastHit hit;
    struct Case {
        const char* name;
        uint32_t mask;
        Collider* expected;
    };
    const Case masks[] = {{"all", kAllLayers, front},
                          {"layer 0 only", LayerBit(0), back},
                          {"layer 3 only", LayerBit(3), front},
                          {"none", 0, nullptr}};
    for (const auto& c : masks) {
        EXPECT_EQ(Physics::Raycast(alongZ, hit, Physics::kInfinity, c.mask), c.expected != nullptr) << c.name;
        if (c.expected) {
            EXPECT_EQ(hit.collider.get(), c.expected) << c.name;
        }
    }

    front->enabled = false;
    ASSERT_TRUE(Physics::Raycast(alongZ, hit));
    EXPECT_EQ(hit.collider.get(), back);
    front->enabled = true;

    auto* parent = SceneObject::Create("parent");
    front->object().node().SetParent(&parent->node());
    parent->SetActive(false);  // inactive in the hierarchy through its parent
    ASSERT_TRUE(Physics::Raycast(alongZ, hit));
    EXPECT_EQ(hit.collider.get(), back);
    parent->SetActive(true);

    Destroy(&front->object());
    ASSERT_TRUE(Physics::Raycast(alongZ, hit));
    EXPECT_EQ(hit.collider.get(), back);  // skipped as soon as it is marked
    engine.Step();
    Destroy(&back->object());
    engine.Step();
    EXPECT_TRUE(hit.collider == nullptr);  // a kept hit does not dangle
    EXPECT_FALSE(Physics::Raycast(alongZ));
}

TEST_F(PhysicsTest, MaxDistanceIncludesTheBoundary) {
    Place<BoxCollider>("box", {0, 0, 5});
    const std::pair<float, bool> cases[] = {
        {4.5f, true}, {4.4999f, false}, {0, false}, {-1, false}, {1000, true}};
    for (auto [maxDistance, hits] : cases)
        EXPECT_EQ(Physics::Raycast(alongZ, maxDistance), hits) << maxDistance;
}

TEST_F(PhysicsTest, CapsuleEndsAndSides) {
    auto* cap = Place<CapsuleCollider>("cap", {0, 0, 0});
    cap->radius = 0.5f;
    cap->height = 3;  // core from y = -1 to 1
    struct Case {
        const char* name;
        Ray ray;
        float distance;
        Vector3 normal;
    };
    const float capX = std::sqrt(0.25f - 0.2f * 0.2f);  // half-width of the end sphere at y = 1.2
    const Case cases[] = {
        {"top end", Ray({0, 10, 0}, {0, -1, 0}), 8.5f, {0, 1, 0}},
        {"bottom end", Ray({0, -10, 0}, {0, 1, 0}), 8.5f, {0, -1, 0}},
        {"side", Ray({-10, 0.5f, 0}, {1, 0, 0}), 9.5f, {-1, 0, 0}},
        {"side of an end", Ray({-10, 1.2f, 0}, {1, 0, 0}), 10 - capX, Vector3(-capX, 0.2f, 0) / 0.5f},
    };
    for (const auto& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.ray, hit)) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, kEps) << c.name;
        ExpectNear(hit.normal, c.normal);
    }
    EXPECT_FALSE(Physics::Raycast(Ray({-10, 1.51f, 0}, {1, 0, 0}))) << "above the top end";
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {1, 0, 0}))) << "from inside";

    // Along X on a node scaled by 2: length 6, radius 1 (the larger of the other two scales).
    cap->direction = 0;
    cap->object().node().SetLocalScale({2, 2, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({10, 0, 0}, {-1, 0, 0}), hit));
    EXPECT_NEAR(hit.distance, 7, kEps);
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 9, kEps);
}

TEST_F(PhysicsTest, ScaledAndRotatedBox) {
    auto* box = Place<BoxCollider>("box", {0, 0, 0});
    box->center = {0.5f, 0, 0};
    box->object().node().SetLocalScale({2, 1, 1});  // local x from 0 to 2 in world units, z +-0.5
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({10, 0, 0}, {-1, 0, 0}), hit));
    EXPECT_NEAR(hit.distance, 8, kEps);
    ExpectNear(hit.normal, {1, 0, 0});

    // Turned 45 degrees about up: the ray along z from the centre meets the face along local x
    // (half-depth 0.5) at 0.5 * sqrt(2), with a normal at 45 degrees between -z and a side.
    box->center = {};
    box->object().node().SetRotation(Quaternion::AngleAxis(45, Vector3::up()));
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 10 - 0.5f * std::sqrt(2.0f), kEps);
    EXPECT_NEAR(hit.normal.z, -std::sqrt(0.5f), kEps);
    EXPECT_NEAR(std::fabs(hit.normal.x), std::sqrt(0.5f), kEps);
    EXPECT_NEAR(hit.normal.magnitude(), 1, kEps);

    // Under a non-uniformly scaled parent the box stretches with it; a zero scale has no volume.
    auto* parent = SceneObject::Create("parent");
    parent->node().SetLocalScale({1, 1, 4});
    box->object().node().SetParent(&parent->node(), false);
    box->object().node().SetLocalRotation(Quaternion::identity());
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 8, kEps);
    parent->node().SetLocalScale({1, 1, 0});
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, 1})));
}

TEST_F(PhysicsTest, SphereTakesTheLargestScale) {
    auto* s = Place<SphereCollider>("s", {0, 0, 5});
    s->object().node().SetLocalScale({1, 3, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(alongZ, hit));
    EXPECT_NEAR(hit.distance, 3.5f, kEps);
    ExpectNear(hit.normal, {0, 0, -1});
}

TEST_F(PhysicsTest, TwoDimensionalRayAndPointTests) {
    auto* diamond = Place<BoxCollider2D>("diamond", {0, 0, 5});
    diamond->size = {2, 2};
    diamond->object().node().SetRotation(Quaternion::AngleAxis(45, Vector3::forward()));
    auto* behind = Place<CircleCollider2D>("behind", {0, 0, 8}, 4);
    behind->radius = 1.3f;

    struct PointCase {
        Vector2 p;
        Collider2D* expected;
    };
    const PointCase points[] = {{{1.2f, 0}, diamond},  // inside the turned square, |x| + |y| <= sqrt 2
                                {{0.8f, 0.8f}, behind},
                                {{1.2f, 1.2f}, nullptr},
                                {{0, 0}, diamond}};
    for (const auto& c : points) EXPECT_EQ(Physics2D::OverlapPoint(c.p), c.expected) << c.p.x << "," << c.p.y;

    RaycastHit2D hit;
    ASSERT_TRUE(Physics2D::GetRayIntersection(Ray({0, 0, -10}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider.get(), diamond);
    EXPECT_NEAR(hit.distance, 15, kEps);
    ExpectNear(hit.point, {0, 0, 5});
    ASSERT_TRUE(Physics2D::GetRayIntersection(Ray({0, 0, -10}, {0, 0, 1}), hit, 100, LayerBit(4)));
    EXPECT_EQ(hit.collider.get(), behind);
    EXPECT_FALSE(Physics2D::GetRayIntersection(Ray({0, 0, -10}, {0, 0, 1}), hit, 14.9f));
    EXPECT_FALSE(Physics2D::GetRayIntersection(Ray({0, 0, -10}, {1, 0, 0}), hit)) << "parallel to the plane";
    // A slanted ray meets the diamond's plane outside it and the circle's plane inside it.
    ASSERT_TRUE(Physics2D::GetRayIntersection(Ray({2, 0, 0}, {-0.1f, 0, 1}), hit));
    EXPECT_EQ(hit.collider.get(), behind);
    ExpectNear(hit.point, {1.2f, 0, 8});
}

TEST_F(PhysicsTest, RigidbodyMovesByItsVelocitiesInFixedSteps) {
    auto* o = SceneObject::Create("body");
    auto* body = o->AddComponent<Rigidbody>();
    body->velocity = {1, 0, 0};
    body->angularVelocity = {0, 90, 0};  // 90 degrees per second about up
    body->freezeRotation = true;
    engine.manualClock()->SetStep(0.02);
    engine.Run(51);  // the first frame has no time: 50 fixed steps of 0.02 s
    ExpectNear(o->node().position(), {1, 0, 0}, 1e-3f);
    EXPECT_EQ(o->node().rotation(), Quaternion::identity());

    body->freezeRotation = false;
    body->velocity = {};
    engine.Run(50);
    ExpectNear(o->node().position(), {1, 0, 0}, 1e-3f);
    ExpectNear(o->node().forward(), {1, 0, 0}, 1e-3f);  // a positive turn about up: forward to right

    body->angularVelocity = {};
    body->isKinematic = true;
    body->velocity = {0, 1, 0};
    engine.Run(10);
    ExpectNear(o->node().position(), {1, 0, 0}, 1e-3f);
}

TEST_F(PhysicsTest, EqualDistancesGoToSceneOrderAsItStandsNow) {
    // Two boxes with the same entry distance: the first in depth-first scene order wins, also after
    // the order changes between ray casts.
    auto* a = Place<BoxCollider>("a", {0, 0, 5});
    auto* b = Place<BoxCollider>("b", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(alongZ, hit));
    EXPECT_EQ(hit.collider.get(), a);
    b->object().node().SetAsFirstSibling();
    ASSERT_TRUE(Physics::Raycast(alongZ, hit));
    EXPECT_EQ(hit.collider.get(), b);
    auto all = Physics::RaycastAll(alongZ);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider.get(), b);
    // Moved under a root that comes after a: a is met first again.
    auto* holder = SceneObject::Create("holder");
    b->object().node().SetParent(&holder->node());
    ASSERT_TRUE(Physics::Raycast(alongZ, hit));
    EXPECT_EQ(hit.collider.get(), a);
}

TEST_F(PhysicsTest, ChangesBetweenRayCastsAreSeen) {
    // Layers, the enabled flag and placement are read where they stand at each cast.
    auto* box = Place<BoxCollider>("box", {0, 0, 5});
    auto* parent = SceneObject::Create("parent");
    box->object().node().SetParent(&parent->node());
    RaycastHit hit;
    struct Step {
        const char* name;
        std::function<void()> change;
        bool hits;
        float distance;
    };
    const Step steps[] = {
        {"as placed", [] {}, true, 4.5f},
        {"moved further",
         [&] {
             box->node().SetPosition({0, 0, 8});
         },
         true, 7.5f},
        {"its parent scaled",
         [&] {
             parent->node().SetLocalScale({1, 1, 2});
         },
         true, 15},
        {"its layer out of the mask", [&] { box->object().SetLayer(4); }, false, 0},
        {"back in the mask", [&] { box->object().SetLayer(0); }, true, 15},
        {"disabled", [&] { box->enabled = false; }, false, 0},
        {"enabled", [&] { box->enabled = true; }, true, 15},
        {"a nearer ball made at once",
         [&] {
             Place<SphereCollider>("ball", {0, 0, 2});
         },
         true, 1.5f},
        {"the ball destroyed", [&] { Destroy(engine.FindObjectByName("ball")); }, true, 15},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(Physics::Raycast(alongZ, hit, Physics::kInfinity, ~LayerBit(4)), s.hits) << s.name;
        if (s.hits) {
            EXPECT_NEAR(hit.distance, s.distance, kEps) << s.name;
        }
    }
}

TEST(PhysicsWithoutEngine, LogsAndHitsNothing) {
    LogCapture log;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(log.Count("PHYSICS:"), 2);
}

}  // namespace
}  // namespace dx
