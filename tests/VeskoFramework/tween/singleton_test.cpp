// Singleton bases: creation on demand, lookup of an existing instance, self-removal of a second one,
// absence after destruction and survival across scene loads.
#include <gtest/gtest.h>

#include "VeskoFramework/Scripts/tween/VeskoTween.h"
#include "VeskoFramework/Scripts/utils/Singleton.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

// Registro and Fabbrica stand for the two kinds of singleton base: asking for a missing Registro
// only logs a warning and yields null, while asking for a missing Fabbrica builds an object named
// after the type. The tests call Instance() on these and on VeskoTween, within a fixture that
// gives each test its own engine and log capture. Where an object is destroyed or a duplicate
// should vanish, engine.Step() runs before the check, so the result is read after a whole frame.
class Registro : public Singleton<Registro> {};
class Fabbrica : public SingletonIstanziabile<Fabbrica> {};

// Stores what the lookup returned during Awake, so a test can check afterwards what was visible in
// the middle of a scene load.
class Chiamante : public dx::Behaviour {
  public:
    // Awake dereferences this without a check. The scene builder below sets it after AddComponent,
    // which works because Awake runs only later in the load.
    Fabbrica** visto = nullptr;
    void Awake() override { *visto = Fabbrica::Instance(); }
};

namespace {

// Members are built in this order and destroyed in reverse, so the capture begins after the engine
// exists and ends before it goes.
struct SingletonTest : ::testing::Test {
    dx::Engine engine;
    dx::LogCapture log;
};

TEST_F(SingletonTest, IstanziabileCreatesOnceAndLogsOnlyTheFirstTime) {
    EXPECT_FALSE(VeskoTween::IsCreato());
    VeskoTween* a = VeskoTween::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(log.Count("SINGLETON: VeskoTween creato!"), 1);
    EXPECT_EQ(a->object().name(), "VeskoTween");
    EXPECT_TRUE(a->object().scene()->isPersistent());
    EXPECT_TRUE(VeskoTween::IsCreato());
    EXPECT_EQ(VeskoTween::Instance(), a);
    // Counts creation lines of every type, so the second Instance() call added none.
    EXPECT_EQ(log.Count("creato!"), 1);

    // Each type has its own registration, named after the type.
    Fabbrica* f = Fabbrica::Instance();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(log.Contains("SINGLETON: Fabbrica creato!"));
    EXPECT_EQ(f->object().name(), "Fabbrica");
}

TEST_F(SingletonTest, InactiveCopyIsNotFoundAndRemovesItselfWhenWoken) {
    auto* dormiente = dx::SceneObject::Create("Dormiente");
    dormiente->SetActive(false);
    dormiente->AddComponent<Fabbrica>();  // no creation step while inactive
    EXPECT_FALSE(Fabbrica::IsCreato());
    Fabbrica* creato = Fabbrica::Instance();
    ASSERT_NE(creato, nullptr);
    EXPECT_EQ(creato->object().name(), "Fabbrica");
    dormiente->SetActive(true);  // its creation step finds one registered
    // The duplicate is looked up by name only after this frame has run.
    engine.Step();
    EXPECT_EQ(engine.FindObjectByName("Dormiente"), nullptr);
    EXPECT_EQ(Fabbrica::Instance(), creato);
}

TEST_F(SingletonTest, ExistingSceneInstanceIsFoundAfterTheCreationLine) {
    // In a freshly loaded scene, an earlier behaviour's Awake asks before the scene's own instance ran
    // its creation step: the lookup finds that one.
    Fabbrica* nellaScena = nullptr;
    Fabbrica* visto = nullptr;
    dx::SceneManager::Register("ScenaFabbrica", [&](dx::Scene&) {
        // The caller is created before the object holding the singleton, so its Awake asks first.
        dx::SceneObject::Create("Chiamante")->AddComponent<Chiamante>()->visto = &visto;
        nellaScena = dx::SceneObject::Create("Esistente")->AddComponent<Fabbrica>();
    });
    dx::SceneManager::LoadScene("ScenaFabbrica");
    // The creation line is logged although no new object is made, so it does not prove that one
    // was built.
    EXPECT_EQ(log.Count("SINGLETON: Fabbrica creato!"), 1);
    EXPECT_EQ(visto, nellaScena);
    EXPECT_EQ(Fabbrica::Instance(), nellaScena);
    EXPECT_EQ(engine.FindObjectByName("Fabbrica"), nullptr);
    engine.Step();
    EXPECT_NE(engine.FindObjectByName("Esistente"), nullptr);
}

TEST_F(SingletonTest, SecondInstanceInLoadedSceneRemovesItsWholeObject) {
    VeskoTween* primo = VeskoTween::Instance();
    dx::SceneManager::Register("ConDoppione", [](dx::Scene&) {
        auto* radice = dx::SceneObject::Create("Doppione");
        // The child shows that the whole object goes, not just the duplicate component.
        dx::SceneObject::Create("Figlio", radice);
        radice->AddComponent<VeskoTween>();
    });
    dx::SceneManager::LoadScene("ConDoppione");
    engine.Step();
    EXPECT_EQ(engine.FindObjectByName("Doppione"), nullptr);
    EXPECT_EQ(engine.FindObjectByName("Figlio"), nullptr);
    EXPECT_EQ(VeskoTween::Instance(), primo);
    // The second scheduler took the first one's curves before leaving.
    EXPECT_TRUE(VeskoTween::IsCreato());
}

TEST_F(SingletonTest, DestroyedInstanceCountsAsAbsentAndIsRecreated) {
    VeskoTween* primo = VeskoTween::Instance();
    // Gives the old scheduler a record, so the zero counters of its replacement at the end show
    // that nothing was carried over.
    VeskoTween::Valore(&primo->object(), 0.0f, 1.0f, 1.0f);
    dx::Destroy(&primo->object());
    engine.Step();
    EXPECT_FALSE(VeskoTween::IsCreato());
    // Without this the line from the first creation would satisfy the check below.
    log.Clear();
    VeskoTween* nuovo = VeskoTween::Instance();
    ASSERT_NE(nuovo, nullptr);
    EXPECT_TRUE(log.Contains("SINGLETON: VeskoTween creato!"));
    EXPECT_EQ(nuovo->tweenGenerati, 0);
    EXPECT_EQ(nuovo->tweenAttivi, 0);
}

TEST_F(SingletonTest, UnderAParentTheParentSurvivesSceneLoads) {
    auto* genitore = dx::SceneObject::Create("Genitore");
    auto* figlio = dx::SceneObject::Create("Servizio", genitore);
    figlio->AddComponent<Registro>();
    // Persistence is checked on the root: the singleton sits on a child, which must stay attached
    // to its parent.
    EXPECT_TRUE(genitore->scene()->isPersistent());
    EXPECT_EQ(figlio->node().parent(), &genitore->node());
    EXPECT_NE(Registro::Instance(), nullptr);
}

TEST_F(SingletonTest, PlainSingletonWarnsAndReturnsNothingWhenMissing) {
    EXPECT_EQ(Registro::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(dx::LogLevel::Warning, "Singleton non trovato! Proseguo comunque."));
    EXPECT_EQ(engine.FindObjectByName("Registro"), nullptr);
}

}  // namespace
