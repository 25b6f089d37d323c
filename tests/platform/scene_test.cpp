#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

using namespace dx;

namespace {
std::vector<std::string> g_events;

class Probe : public Behaviour {
    DX_REFLECTED(Probe)
  public:
    std::string tag = "p";
    void Awake() override { g_events.push_back(tag + ".Awake"); }
    void OnEnable() override { g_events.push_back(tag + ".OnEnable"); }
    void Start() override { g_events.push_back(tag + ".Start"); }
    void Update() override { g_events.push_back(tag + ".Update"); }
    void LateUpdate() override { g_events.push_back(tag + ".LateUpdate"); }
    void FixedUpdate() override { g_events.push_back(tag + ".Fixed"); }
    void OnDisable() override { g_events.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(tag + ".OnDestroy"); }
};
DX_REFLECT_BEGIN(Probe, Behaviour)
DX_FIELD(tag)
DX_REFLECT_END()

struct SceneTest : ::testing::Test {
    Engine engine;
    void SetUp() override { g_events.clear(); }
};
}  // namespace

TEST_F(SceneTest, LifecycleOrderAcrossFrames) {
    auto* o = SceneObject::Create("o");
    o->AddComponent<Probe>();
    EXPECT_EQ(g_events, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    g_events.clear();
    engine.manualClock()->SetStep(0.02);
    engine.Step();  // first frame has zero time: no fixed step
    EXPECT_EQ(g_events, (std::vector<std::string>{"p.Start", "p.Update", "p.LateUpdate"}));
    g_events.clear();
    engine.Step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"p.Fixed", "p.Update", "p.LateUpdate"}));
    g_events.clear();
    Destroy(o);
    EXPECT_TRUE(g_events.empty());  // takes effect at the end of the frame
    Ref<SceneObject> ref(o);
    engine.Step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"p.Fixed", "p.Update", "p.LateUpdate", "p.OnDisable",
                                                  "p.OnDestroy"}));
    EXPECT_TRUE(ref == nullptr);
}

TEST_F(SceneTest, DeactivatingAParentDisablesChildrenAndKeepsTheirOwnFlags) {
    auto* parent = SceneObject::Create("parent");
    auto* child = SceneObject::Create("child", parent);
    auto* p = child->AddComponent<Probe>();
    p->tag = "c";
    g_events.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(g_events, (std::vector<std::string>{"c.OnDisable"}));
    engine.Step();
    EXPECT_EQ(g_events.size(), 1u);  // no update while inactive
    parent->SetActive(true);
    EXPECT_EQ(g_events.back(), "c.OnEnable");
}

TEST_F(SceneTest, SceneBuilderWiresBeforeAwake) {
    SceneManager::Register("Wired", [](Scene&) {
        auto* o = SceneObject::Create("o");
        auto* p = o->AddComponent<Probe>();
        p->tag = "wired";  // set after AddComponent, seen by Awake
    });
    ASSERT_TRUE(SceneManager::LoadScene("Wired"));
    EXPECT_EQ(g_events, (std::vector<std::string>{"wired.Awake", "wired.OnEnable"}));
    EXPECT_NE(engine.FindObjectOfType<Probe>(), nullptr);
    EXPECT_NE(engine.FindObjectOfType(*TypeRegistry::Find("Probe")), nullptr);
}

TEST_F(SceneTest, SingleLoadReplacesScenesButKeepsSurvivors) {
    SceneManager::Register("A", [](Scene&) { SceneObject::Create("fromA"); });
    SceneManager::Register("B", [](Scene&) { SceneObject::Create("fromB"); });
    SceneManager::LoadScene("A");
    auto* keep = SceneObject::Create("keep");
    DontDestroyOnLoad(keep);
    SceneManager::LoadScene("B");
    EXPECT_EQ(engine.FindObjectByName("fromA"), nullptr);
    EXPECT_NE(engine.FindObjectByName("fromB"), nullptr);
    EXPECT_NE(engine.FindObjectByName("keep"), nullptr);
}

TEST_F(SceneTest, AsyncLoadHoldsUntilActivationIsAllowed) {
    SceneManager::Register("Slow",
                           [](Scene&) { SceneObject::Create("slow")->AddComponent<Probe>()->tag = "s"; });
    auto op = SceneManager::LoadSceneAsync("Slow");
    op->allowSceneActivation = false;
    engine.Run(4);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine.FindObjectByName("slow"), nullptr);
    op->allowSceneActivation = true;
    engine.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(engine.FindObjectByName("slow"), nullptr);
}

TEST_F(SceneTest, FindByTypeSkipsInactiveUnlessAsked) {
    auto* a = SceneObject::Create("a");
    a->AddComponent<Probe>();
    a->SetActive(false);
    EXPECT_EQ(engine.FindObjectOfType<Probe>(), nullptr);
    EXPECT_NE(engine.FindObjectOfType<Probe>(true), nullptr);
}

TEST_F(SceneTest, NodeWorldPlacementAndReparenting) {
    auto* a = SceneObject::Create("a");
    auto* b = SceneObject::Create("b", a);
    a->node().SetPosition({1, 0, 0});
    a->node().SetRotation(Quaternion::Euler(0, 90, 0));
    b->node().SetLocalPosition({0, 0, 1});
    Vector3 wp = b->node().position();
    EXPECT_NEAR(wp.x, 2, 1e-5);
    EXPECT_NEAR(wp.z, 0, 1e-5);
    b->node().SetParent(nullptr, true);
    EXPECT_NEAR(b->node().position().x, 2, 1e-5);
    EXPECT_NEAR(b->node().localEulerAngles().y, 90, 1e-3);
    // Turning about a line through a point moves and turns.
    b->node().RotateAround({1, 0, 0}, Vector3::up(), 90);
    EXPECT_NEAR(b->node().position().z, -1, 1e-5);
    EXPECT_NEAR(b->node().localEulerAngles().y, 180, 1e-3);
}

TEST_F(SceneTest, LocalEulerReadsBackWhatWasSet) {
    auto* a = SceneObject::Create("a");
    a->node().SetLocalEulerAngles({120, -15, 190});  // beyond the decomposition's x range
    Vector3 e = a->node().localEulerAngles();
    EXPECT_FLOAT_EQ(e.x, 120);
    EXPECT_FLOAT_EQ(e.y, 345);
    EXPECT_FLOAT_EQ(e.z, 190);
}

namespace {
class AddsOnAwake : public Behaviour {
    DX_REFLECTED(AddsOnAwake)
  public:
    void Awake() override {
        for (int i = 0; i < 8; ++i) object().AddComponent<Probe>()->tag = "added";
    }
};
DX_REFLECT_BEGIN(AddsOnAwake, Behaviour)
DX_REFLECT_END()
}  // namespace

TEST_F(SceneTest, AwakeMayAddComponentsWhileItsObjectActivates) {
    auto* o = SceneObject::Create("o");
    o->SetActive(false);
    o->AddComponent<AddsOnAwake>();
    o->AddComponent<Probe>()->tag = "first";
    g_events.clear();
    o->SetActive(true);  // activation walks the list that Awake grows
    EXPECT_EQ(o->GetComponents<Probe>().size(), 9u);
    engine.Step();
}
