/*
 * Checks the scene layer through the engine: the order of behaviour callbacks, activation, scene
 * loading, node placement and queries by type. Behaviours append "tag.Callback" strings to one
 * global event list, and the tests drive frames with Step or Run and compare that list. Tests
 * often clear the list midway so that a comparison covers one frame or one action. The query tests
 * at the end hold the engine's answers against a plain walk over the scenes, made afresh after
 * each change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

using namespace dx;

namespace {
// Shared by all behaviours here, so events from different objects land in one sequence and their
// order can be compared.
std::vector<std::string> g_events;

// Logs its callbacks under the tag it has at that moment. On an active object Awake and OnEnable
// run inside AddComponent, so a tag assigned to the returned pointer shows only in later events;
// those two are logged as "p".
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
// Registers the type by name, which the TypeRegistry::Find("Probe") lookup in a test below relies
// on.
DX_REFLECT_BEGIN(Probe, Behaviour)
DX_FIELD(tag)
DX_REFLECT_END()

// Behaviours with some callbacks only: the engine's walks skip the missing ones, never the others.
class OnlyLate : public Behaviour {
  public:
    void LateUpdate() override { g_events.push_back("late.LateUpdate"); }
};
class Quiet : public Behaviour {};
// Declares no callbacks of its own, so it is walked correctly only if overrides from a base class
// count too.
class InheritsProbe : public Probe {};
// The override is private, as class members are by default. The virtual call still reaches it, so
// a walk must not depend on the member being accessible.
class HiddenUpdate : public Behaviour {
    void Update() override { g_events.push_back("hidden.Update"); }
};
// Adds a component to its own object while the engine is running Start callbacks, so the set of
// behaviours grows during that walk.
class MakesOnStart : public Behaviour {
  public:
    void Start() override { object().AddComponent<Probe>()->tag = "made"; }
    void Update() override { g_events.push_back("maker.Update"); }
};

class EnablesOnStart : public Behaviour {
  public:
    // Must be set before the first frame, since Start uses it without a null check.
    Behaviour* other = nullptr;
    void Start() override { other->SetEnabled(true); }
};

struct SceneTest : ::testing::Test {
    Engine engine;
    // Runs after the engine member is built, so each test begins with an empty list whatever
    // earlier tests left in it.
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
    // Taken while the object is only marked for destruction. The reference must then read as null
    // once the frame has removed the object.
    Ref<SceneObject> ref(o);
    // The doomed object still gets its full set of updates in this frame; OnDisable and OnDestroy
    // come after LateUpdate.
    engine.Step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"p.Fixed", "p.Update", "p.LateUpdate", "p.OnDisable",
                                                  "p.OnDestroy"}));
    EXPECT_TRUE(ref == nullptr);
}

TEST_F(SceneTest, WalksSkipOnlyTheCallbacksABehaviourLacks) {
    auto* o = SceneObject::Create("o");
    o->AddComponent<Probe>()->tag = "a";
    o->AddComponent<Quiet>();
    o->AddComponent<OnlyLate>();
    o->AddComponent<InheritsProbe>()->tag = "b";
    o->AddComponent<HiddenUpdate>();
    o->AddComponent<MakesOnStart>();
    engine.manualClock()->SetStep(0.02);
    engine.Step();
    // Drops the first frame's events, so the comparison below covers only the second frame, the
    // first one with a fixed step.
    g_events.clear();
    engine.Step();
    // The probe made by a Start in the first frame starts in the second, after the others' fixed steps.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"a.Fixed", "b.Fixed", "made.Start", "a.Update", "b.Update",
                                        "hidden.Update", "maker.Update", "made.Update", "a.LateUpdate",
                                        "late.LateUpdate", "b.LateUpdate", "made.LateUpdate"}));
    g_events.clear();
    // Switching one behaviour off must not take its neighbours out of the walk, so the Update of
    // another component is counted as well.
    o->GetComponent<OnlyLate>()->SetEnabled(false);
    engine.Step();
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "late.LateUpdate"), 0);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "hidden.Update"), 1);
}

TEST_F(SceneTest, BehavioursThatCouldNotStartStartOnceTheyCan) {
    auto* hidden = SceneObject::Create("hidden");
    hidden->AddComponent<Probe>()->tag = "hidden";
    // The probe was already awake and enabled when its object went inactive, but no frame has run
    // yet, so its Start is still owed.
    hidden->SetActive(false);
    auto* o = SceneObject::Create("o");
    auto* first = o->AddComponent<Probe>();
    first->tag = "first";
    first->SetEnabled(false);
    // Added after the disabled probe, so by the time this Start enables it, the frame's walk over
    // starts has already gone past it.
    o->AddComponent<EnablesOnStart>()->other = first;
    auto started = [] {
        return std::count_if(g_events.begin(), g_events.end(),
                             [](const std::string& e) { return e.ends_with(".Start"); });
    };
    engine.Step();  // enabled by a later Start of the same frame: starts in the next one
    EXPECT_EQ(started(), 0);
    engine.Step();
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "first.Start"), 1);
    // Lets several frames pass with nothing able to start, in case the engine stops looking for
    // pending starts when it finds none.
    engine.Run(3);
    g_events.clear();
    hidden->SetActive(true);
    engine.Step();
    // After quiet frames in which nothing could start, activation still starts it in the next frame.
    const auto at = [](const char* e) {
        return std::find(g_events.begin(), g_events.end(), e) - g_events.begin();
    };
    // An event that is missing gets the index one past the end, so the presence of the Start is
    // settled before positions are compared.
    ASSERT_EQ(std::count(g_events.begin(), g_events.end(), "hidden.Start"), 1);
    EXPECT_LT(at("hidden.Start"), at("hidden.Update"));
}

TEST_F(SceneTest, DeactivatingAParentDisablesChildrenAndKeepsTheirOwnFlags) {
    auto* parent = SceneObject::Create("parent");
    auto* child = SceneObject::Create("child", parent);
    auto* p = child->AddComponent<Probe>();
    p->tag = "c";
    g_events.clear();
    parent->SetActive(false);
    // The child's own flag stays true while its effective state follows the parent. That kept flag
    // is what lets the child come back when the parent does.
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
        // While a builder runs, Awake is held back until the builder returns, unlike AddComponent
        // outside a load. This lets builders set fields that Awake reads.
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
    // No frame is stepped after this load, so the checks below require the old scene's objects to
    // be gone from lookups as soon as LoadScene returns.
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
    // Without permission to activate, progress halts at 0.9 however many frames run, and the
    // scene's objects cannot be found. Once permission is given, a single frame completes the
    // load.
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
    // The parent's 90 degree yaw turns the child's local +z into world +x, so the child sits at
    // (1, 0, 0) + (1, 0, 0) = (2, 0, 0).
    Vector3 wp = b->node().position();
    EXPECT_NEAR(wp.x, 2, 1e-5);
    EXPECT_NEAR(wp.z, 0, 1e-5);
    // Passing true keeps the world placement, so the local yaw, 0 under the turned parent, becomes
    // 90 at the root.
    b->node().SetParent(nullptr, true);
    EXPECT_NEAR(b->node().position().x, 2, 1e-5);
    EXPECT_NEAR(b->node().localEulerAngles().y, 90, 1e-3);
    // Turning about a line through a point moves and turns.
    b->node().RotateAround({1, 0, 0}, Vector3::up(), 90);
    // The offset from the pivot, (1, 0, 0), turns into (0, 0, -1), which puts the node at (1, 0,
    // -1), and its yaw grows from 90 to 180.
    EXPECT_NEAR(b->node().position().z, -1, 1e-5);
    EXPECT_NEAR(b->node().localEulerAngles().y, 180, 1e-3);
}

TEST_F(SceneTest, LocalEulerReadsBackWhatWasSet) {
    auto* a = SceneObject::Create("a");
    a->node().SetLocalEulerAngles({120, -15, 190});  // beyond the decomposition's x range
    Vector3 e = a->node().localEulerAngles();
    // The angles come back as they were set, each brought into 0 to 360: -15 reads as 345, while
    // 120 and 190 stay. One rotation can be written as several angle triples, so working them back
    // from the rotation alone could give others.
    EXPECT_FLOAT_EQ(e.x, 120);
    EXPECT_FLOAT_EQ(e.y, 345);
    EXPECT_FLOAT_EQ(e.z, 190);
}

namespace {
class AddsOnAwake : public Behaviour {
    DX_REFLECTED(AddsOnAwake)
  public:
    void Awake() override {
        // Grows the object's component list from two to ten during its activation walk, so that
        // walk must not hold on to positions or storage that an addition can invalidate.
        for (int i = 0; i < 8; ++i) object().AddComponent<Probe>()->tag = "added";
    }
};
DX_REFLECT_BEGIN(AddsOnAwake, Behaviour)
DX_REFLECT_END()
}  // namespace

TEST_F(SceneTest, AwakeMayAddComponentsWhileItsObjectActivates) {
    auto* o = SceneObject::Create("o");
    // Deactivated before anything is added, so both Awakes wait for the activation below and run
    // in one walk.
    o->SetActive(false);
    o->AddComponent<AddsOnAwake>();
    o->AddComponent<Probe>()->tag = "first";
    g_events.clear();
    o->SetActive(true);  // activation walks the list that Awake grows
    // One probe added by the test plus eight added by Awake.
    EXPECT_EQ(o->GetComponents<Probe>().size(), 9u);
    engine.Step();
}

// ---- queries by type: kept between scene changes, never stale ----

namespace {
struct Marker : Component {};  // a component that is not a behaviour: no enabled flag

// What a fresh walk over the open scenes finds: the engine's kept lists must always match it.
template <class T>
std::vector<T*> Walked(Engine& e, bool includeInactive) {
    std::vector<T*> out;
    e.ForEachObject(includeInactive, [&](SceneObject& o) {
        for (const auto& c : o.components())
            if (auto* t = dynamic_cast<T*>(c.get())) {
                // Only behaviours can be disabled. Other components, such as Marker, give a null
                // cast here and are listed whenever their object is visited.
                auto* b = dynamic_cast<Behaviour*>(c.get());
                if (includeInactive || !b || b->enabled()) out.push_back(t);
            }
        return true;
    });
    return out;
}

// Comparing tags rather than pointers makes a failed comparison print readable names.
std::vector<std::string> Tags(const std::vector<Probe*>& v) {
    std::vector<std::string> out;
    for (Probe* p : v) out.push_back(p->tag);
    return out;
}

Probe* Tagged(SceneObject* o, const char* tag) {
    auto* p = o->AddComponent<Probe>();
    p->tag = tag;
    return p;
}
}  // namespace

TEST_F(SceneTest, QueriesByTypeFollowEveryChangeToTheScenes) {
    // Each step changes the scenes after the lists were asked for, so a change the cache missed
    // shows up as a difference from a fresh walk, in content or in order.
    auto* a = SceneObject::Create("a");
    auto* b = SceneObject::Create("b");
    auto* a1 = SceneObject::Create("a1", a);
    Tagged(a, "a");
    Tagged(a1, "a1");
    Tagged(b, "b");
    b->AddComponent<Marker>();
    SceneManager::Register("Extra", [](Scene&) { Tagged(SceneObject::Create("extra"), "extra"); });
    SceneManager::Register("Next", [](Scene&) { Tagged(SceneObject::Create("next"), "next"); });
    // Filled in by one step and used by later ones. Both are declared ahead of the table because
    // its lambdas capture them by reference.
    SceneObject* keep = nullptr;
    std::shared_ptr<AsyncOperation> staged;

    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The order matters, as steps build on earlier ones: "c" must exist before it is destroyed,
    // and a1 leaves its parent a before a is destroyed, so a1 lives on as a root.
    const Step steps[] = {
        {"a new object with a probe", [&] { Tagged(SceneObject::Create("c", b), "c"); }},
        {"a second probe on one object", [&] { Tagged(a1, "a1bis"); }},
        {"a marker added", [&] { a1->AddComponent<Marker>(); }},
        {"a parent deactivated", [&] { a->SetActive(false); }},
        {"and activated again", [&] { a->SetActive(true); }},
        {"a probe disabled", [&] { a1->GetComponent<Probe>()->SetEnabled(false); }},
        {"a child moved to another parent", [&] { a1->node().SetParent(&b->node()); }},
        {"a child made first sibling", [&] { a1->node().SetAsFirstSibling(); }},
        {"a root made first root", [&] { b->node().SetSiblingIndex(0); }},
        {"a child made a root", [&] { a1->node().SetParent(nullptr); }},
        {"a child destroyed, pending", [&] { Destroy(engine.FindObjectByName("c")); }},
        {"a root destroyed, pending", [&] { Destroy(a); }},
        {"the frame ends", [&] { engine.Step(); }},
        {"a component destroyed", [&] { Destroy(b->GetComponent<Marker>()); }},
        {"and its frame ends", [&] { engine.Step(); }},
        {"a survivor",
         [&] {
             keep = SceneObject::Create("keep");
             Tagged(keep, "keep");
             DontDestroyOnLoad(keep);
         }},
        {"an additive scene", [&] { SceneManager::LoadScene("Extra", LoadSceneMode::Additive); }},
        {"a scene built but held back",
         [&] {
             // The hold is set before any frame runs. Three frames then give the load time to
             // reach it, and the queries must still match the walk while the scene waits.
             staged = SceneManager::LoadSceneAsync("Next", LoadSceneMode::Additive);
             staged->allowSceneActivation = false;
             engine.Run(3);
         }},
        {"and let in",
         [&] {
             staged->allowSceneActivation = true;
             engine.Step();
         }},
        {"the additive scene unloaded",
         [&] {
             SceneManager::UnloadSceneAsync("Extra");
             engine.Step();
         }},
        {"a single load", [&] { SceneManager::LoadScene("Extra"); }},
        {"a survivor destroyed at once", [&] { engine.DestroyImmediate(keep); }},
    };
    for (const Step& s : steps) {
        // Primes four lists, two types with and without inactive objects. The results are dropped,
        // since only the asking matters.
        for (bool inactive : {false, true}) {
            (void)engine.ObjectsOfType<Probe>(inactive);
            (void)engine.ObjectsOfType<Marker>(inactive);
        }
        s.change();
        for (bool inactive : {false, true}) {
            // Probe tags differ even where one object has two probes, such as "a1" and "a1bis", so
            // swapped components show up too.
            EXPECT_EQ(Tags(engine.FindObjectsOfType<Probe>(inactive)), Tags(Walked<Probe>(engine, inactive)))
                << s.name << (inactive ? ", with inactive" : "");
            // Markers carry no tag, so the pointers themselves are compared.
            EXPECT_EQ(engine.FindObjectsOfType<Marker>(inactive), Walked<Marker>(engine, inactive))
                << s.name << (inactive ? ", with inactive" : "");
        }
    }
    // The single load removed everything but the survivor, which was then destroyed at once, so
    // only the new scene's probe is left.
    EXPECT_EQ(Tags(engine.FindObjectsOfType<Probe>(true)), (std::vector<std::string>{"extra"}));
}

namespace {
// Adds a probe to a new object for every probe it meets in a held list, as a spawner would.
class Spawner : public Behaviour {
    DX_REFLECTED(Spawner)
  public:
    // Counts the probes visited by the loop, and then the size of a fresh query made after it.
    std::size_t seen = 0, after = 0;
    void Update() override {
        // The loop must run over the list as it stood at the start. If its own spawns joined the
        // list, each visit would add another probe to visit and the loop would not end.
        for (Probe* p : Engine::Current()->ObjectsOfType<Probe>()) {
            ++seen;
            // The tag given to Tagged is replaced at once by the source's tag with a plus sign, so
            // "x" yields "x+" and each copy can be traced to its source.
            Tagged(SceneObject::Create("spawned"), "spawned")->tag = p->tag + "+";
        }
        after = Engine::Current()->ObjectsOfType<Probe>().size();
    }
};
DX_REFLECT_BEGIN(Spawner, Behaviour)
DX_REFLECT_END()
}  // namespace

TEST_F(SceneTest, AHeldQueryResultStaysAsItWasWhileCallbacksChangeTheScene) {
    for (const char* t : {"x", "y", "z"}) Tagged(SceneObject::Create(t), t);
    auto* spawner = SceneObject::Create("spawner")->AddComponent<Spawner>();
    const auto held = engine.ObjectsOfType<Probe>();
    // One frame only: in a second the spawner would meet six probes and add six more.
    engine.Step();
    EXPECT_EQ(spawner->seen, 3u);  // what the list held when the loop began
    // The three original probes and one spawned for each, seen by a query within the same
    // callback, so new objects count at once.
    EXPECT_EQ(spawner->after, 6u);
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[2]->tag, "z");
    EXPECT_EQ(Tags(engine.FindObjectsOfType<Probe>()),
              (std::vector<std::string>{"x", "y", "z", "x+", "y+", "z+"}));
}
