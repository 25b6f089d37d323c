// Scene-object and node helpers, delayed calls and scene loading on a headless engine.
#include <gtest/gtest.h>

#include <vector>

#include "VeskoFramework/Scripts/utils/Box.h"
#include "VeskoFramework/Scripts/utils/CaricatoreSceneAsync.h"
#include "VeskoFramework/Scripts/utils/VeskoFramework.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"

using dx::SceneObject;
using dx::Vector3;
using VF = VeskoFramework;

namespace {
// An empty behaviour that hosts delayed calls and scene loads, which are tied to the behaviour
// passed to them.
class Ospite : public dx::Behaviour {
    DX_REFLECTED(Ospite)
};
// A marker with no behaviour of its own, used to tell objects that carry a component from those
// that do not.
class Segno : public dx::Behaviour {
    DX_REFLECTED(Segno)
};
}  // namespace
DX_REFLECT_BEGIN(Ospite, dx::Behaviour)
DX_REFLECT_END()
DX_REFLECT_BEGIN(Segno, dx::Behaviour)
DX_REFLECT_END()

class VeskoScena : public ::testing::Test {
  protected:
    dx::Engine engine;
    // The scene object is returned as a raw pointer that becomes invalid once the object is
    // destroyed, so tests that look at it afterwards hold a dx::Ref instead.
    SceneObject* Crea(const char* nome, Vector3 p, SceneObject* padre = nullptr) {
        SceneObject* o = SceneObject::Create(nome, padre);
        o->node().SetPosition(p);
        return o;
    }
};

// Objects, nodes and components are all accepted as candidates, and the answer is the scene object
// in each case.
TEST_F(VeskoScena, NearestPositionsAndConversions) {
    SceneObject* a = Crea("a", {0, 0, 5});
    SceneObject* b = Crea("b", {1, 0, 0});
    SceneObject* c = Crea("c", {-1, 0, 0});
    auto* beh = c->AddComponent<Segno>();
    EXPECT_EQ(VF::TrovaPiuVicino(Vector3(0, 0, 0), std::vector<SceneObject*>{a, b, c}), b);  // tie: earlier
    // The null entry is skipped. From (-2, 0, 0), b is 3 away and a about 5.4, so b wins.
    EXPECT_EQ(
        VF::TrovaPiuVicino(Vector3(-2, 0, 0), std::vector<dx::SceneNode*>{&a->node(), &b->node(), nullptr}),
        b);
    EXPECT_EQ(VF::TrovaPiuVicino(Vector3(-2, 0, 0), std::vector<Segno*>{beh}), c);
    {
        dx::LogCapture log;
        EXPECT_EQ(VF::TrovaPiuVicino(Vector3(), std::vector<SceneObject*>{}), nullptr);
        EXPECT_TRUE(log.Contains("TROVA PIU VICINO: hai passato un array vuoto"));
    }
    const std::vector<dx::SceneNode*> nodi = {&a->node(), &b->node()};
    EXPECT_EQ(VF::ConvertiInVector3(nodi), (std::vector<Vector3>{{0, 0, 5}, {1, 0, 0}}));
    EXPECT_EQ(VF::ConvertiInOggettiScena(nodi), (std::vector<SceneObject*>{a, b}));
    EXPECT_EQ(VF::ConvertiInNodi(std::vector<SceneObject*>{b, a}),
              (std::vector<dx::SceneNode*>{&b->node(), &a->node()}));
    // The result keeps one slot per input object: a has no Segno, so its place holds null instead
    // of being dropped, and indexes still match.
    EXPECT_EQ(VF::GetComponentInArray<Segno>(std::vector<SceneObject*>{a, c}),
              (std::vector<Segno*>{nullptr, beh}));

    // A box from two nodes follows them when brought up to date.
    Box box(a->node(), b->node());
    EXPECT_TRUE(box.TipoTransform());
    EXPECT_EQ(box.xMassima, 1);
    EXPECT_EQ(box.zMassima, 5);
    // Moving a node does not change the box by itself. The limits are read again in Aggiorna,
    // which takes the x maximum from 1 to 4.
    b->node().SetPosition({4, 0, 0});
    box.Aggiorna();
    EXPECT_EQ(box.xMassima, 4);
    dx::Destroy(b);
    // Destruction is completed by the frame step, so the box can only see the missing node after
    // it.
    engine.Step();
    box.Aggiorna();  // a destroyed corner node leaves the corners as they were
    EXPECT_EQ(box.xMassima, 4);
}

TEST_F(VeskoScena, ChildrenActivationAndDestruction) {
    SceneObject* padre = Crea("padre", {});
    std::vector<SceneObject*> figli;
    for (const char* n : {"f1", "f2", "f3"}) figli.push_back(Crea(n, {}, padre));
    EXPECT_EQ(VF::PrendiChildren(&padre->node()).size(), 3u);
    // Children come back in the order they were created, so index 2 is the third one.
    EXPECT_EQ(VF::PrendiChildrenList(&padre->node())[2], &figli[2]->node());
    EXPECT_TRUE(VF::PrendiChildren(nullptr).empty());

    VF::SetActiveSeNecessario(figli[0], false);
    EXPECT_FALSE(figli[0]->activeSelf());
    // Asking for the state the object already has, or passing null, must simply do nothing.
    VF::SetActiveSeNecessario(figli[0], false);
    VF::SetActiveSeNecessario(nullptr, true);
    EXPECT_EQ(VF::FindObjectsOfTypeAll<Segno>().size(), 0u);
    figli[0]->AddComponent<Segno>();
    figli[2]->AddComponent<Segno>();
    EXPECT_EQ(VF::FindObjectsOfTypeAll<Segno>().size(), 2u);  // the inactive one too

    // Only marks the children for destruction: the count stays 3 until the frame ends.
    VF::DestroyChildren(padre);
    EXPECT_EQ(padre->node().childCount(), 3);  // at the end of the frame
    engine.Step();
    EXPECT_EQ(padre->node().childCount(), 0);

    std::vector<SceneObject*> lista = {Crea("x", {}), Crea("y", {})};
    // A dx::Ref compares equal to null once its object is gone, so it can be checked after the
    // step, when the raw pointer in the list could not be used.
    dx::Ref<SceneObject> x = lista[0];
    // With true as second argument the list is emptied at once, even though its objects last until
    // the end of the frame.
    VF::DistruggiOggettiLista(lista, true);
    EXPECT_TRUE(lista.empty());
    engine.Step();
    EXPECT_EQ(x, nullptr);
}

// A delay of n runs the call n frames later, and a delay of 0 runs it inside InvokeNextFrame
// itself. That is why -1 is in the list before the engine steps again, although it was requested
// second.
TEST_F(VeskoScena, InvokeNextFrameCountsFrames) {
    auto* ospite = Crea("o", {})->AddComponent<Ospite>();
    engine.Step();
    std::vector<int> frame;
    VF::InvokeNextFrame(
        ospite, [&] { frame.push_back(dx::Time::frameCount()); }, 3);
    VF::InvokeNextFrame(
        ospite, [&] { frame.push_back(-1); }, 0);  // at once
    EXPECT_EQ(frame, (std::vector<int>{-1}));
    const int partenza = dx::Time::frameCount();
    // Five frames are run for a delay of three, so a call that fired more than once would leave
    // extra entries.
    engine.Run(5);
    EXPECT_EQ(frame, (std::vector<int>{-1, partenza + 3}));

    int chiamate = 0;
    VF::InvokeNextFrame(
        ospite, [&] { ++chiamate; }, 1);
    // Disabled before the next frame, the host takes its pending call with it, and running three
    // more frames does not bring it back.
    ospite->SetEnabled(false);  // the call stops with its behaviour
    engine.Run(3);
    EXPECT_EQ(chiamate, 0);
}

// Follows one load through its stages: progress reports, ready but held back, then activation on
// request. The object made by the scene's builder shows whether the scene is really active.
TEST_F(VeskoScena, SceneLoaderReportsLateAndHolds) {
    dx::SceneManager::Register("Lenta", [](dx::Scene&) { SceneObject::Create("lenta"); });
    auto* ospite = Crea("o", {})->AddComponent<Ospite>();
    // The host drives the load, so it has to outlive the scene that is being replaced.
    dx::DontDestroyOnLoad(&ospite->object());
    engine.Step();
    std::vector<float> progressi;
    int caricata = 0;
    // With both flags false the scene loads but waits for AttivaScena. The first callback runs
    // once when the load is ready, the second receives the progress.
    auto c = VF::CaricaScenaAsync(
        "Lenta", ospite, false, false, [&] { ++caricata; }, [&](float p) { progressi.push_back(p); });
    ASSERT_NE(c, nullptr);
    engine.Run(12);
    EXPECT_TRUE(c->ScenaCaricata());
    EXPECT_EQ(caricata, 1);
    ASSERT_FALSE(progressi.empty());
    EXPECT_EQ(progressi.front(), 0);    // the value of the previous frame
    EXPECT_LT(progressi.back(), 0.9f);  // no report once ready
    // Three more frames add no progress entry, so the reports have stopped and not just paused.
    const std::size_t n = progressi.size();
    engine.Run(3);
    EXPECT_EQ(progressi.size(), n);
    EXPECT_EQ(engine.FindObjectByName("lenta"), nullptr);  // held back

    int ok = 0;
    // The success callback runs once, and only after activation does the scene's object exist.
    c->AttivaScena([&] { ++ok; });
    engine.Run(2);
    EXPECT_EQ(ok, 1);
    EXPECT_NE(engine.FindObjectByName("lenta"), nullptr);

    dx::LogCapture log;
    CaricatoreSceneAsync pronto;
    int fallito = 0;
    // A loader that never started has nothing to activate, so the failure callback runs during the
    // call, with no frame step needed.
    pronto.AttivaScena({}, [&] { ++fallito; });
    EXPECT_EQ(fallito, 1);
    EXPECT_TRUE(log.Contains("Scene Loader: scena non ancora caricata!"));
}

TEST_F(VeskoScena, SceneLoaderActivatesWhenAsked) {
    dx::SceneManager::Register("Subito", [](dx::Scene&) { SceneObject::Create("subito"); });
    auto* ospite = Crea("o", {})->AddComponent<Ospite>();
    dx::DontDestroyOnLoad(&ospite->object());
    // With both flags true the scene activates without a separate request. Empty callbacks are
    // accepted.
    auto c = VF::CaricaScenaAsync("Subito", ospite, true, true, {}, {});
    engine.Run(12);
    EXPECT_NE(engine.FindObjectByName("subito"), nullptr);
    EXPECT_TRUE(c->operazioneAsincrona->isDone());

    dx::LogCapture log;
    // Unloading a name that is not loaded only logs; the real unload below needs frames to take
    // effect.
    VF::UnloadScena("Nessuna");
    EXPECT_TRUE(log.Contains("SceneManager: non posso eliminare una scena non caricata!"));
    VF::UnloadScena("Subito");
    engine.Run(3);
    EXPECT_EQ(engine.FindObjectByName("subito"), nullptr);
    VF::CaricaScena("Subito", true);
    engine.Step();
    EXPECT_NE(engine.FindObjectByName("subito"), nullptr);
}

TEST_F(VeskoScena, DevelopmentLinesAndBodies) {
    engine.Step();
    // Each point becomes three lines, along y, z and x in that order, so two points give six. The
    // default half length is 0.3, which puts the first line between y 1.7 and 2.3. The second
    // point passes 1, so its z line starts at -1 and its x line ends at 1.
    VF::DrawPoint(Vector3(1, 2, 3), dx::Color::red());
    VF::DrawPoint(Vector3(0, 0, 0), dx::Color::green(), 1);
    const auto& linee = VF::LineeDiSviluppo();
    ASSERT_EQ(linee.size(), 6u);
    EXPECT_TRUE(VF::IsUgualeApprossivamente(linee[0].da, Vector3(1, 1.7f, 3), 1e-5f));
    EXPECT_TRUE(VF::IsUgualeApprossivamente(linee[0].a, Vector3(1, 2.3f, 3), 1e-5f));
    EXPECT_EQ(linee[4].da, Vector3(0, 0, -1));
    EXPECT_EQ(linee[5].a, Vector3(1, 0, 0));
    EXPECT_EQ(linee[5].colore, dx::Color::green());
    engine.Step();
    EXPECT_TRUE(VF::LineeDiSviluppo().empty());  // lines last one frame

    auto* corpo = Crea("corpo", {})->AddComponent<dx::Rigidbody>();
    corpo->velocity = {1, 2, 3};
    corpo->angularVelocity = {0, 90, 0};
    corpo->node().SetRotation(dx::Quaternion::Euler(0, 45, 0));
    // The first flag stops linear motion, the second stops spin and the last resets the rotation.
    // Each acts alone: this call leaves the angular velocity at 90.
    VF::Blocca(corpo, true, false);
    EXPECT_EQ(corpo->velocity, Vector3());
    EXPECT_EQ(corpo->angularVelocity, Vector3(0, 90, 0));
    VF::Blocca(corpo, false, true, true);
    EXPECT_EQ(corpo->angularVelocity, Vector3());
    EXPECT_NEAR(dx::Quaternion::Angle(corpo->node().rotation(), dx::Quaternion::identity()), 0, 1e-3);
    VF::Blocca(nullptr);
}

// There is no engine in this test, so the loader refuses to start and returns null with a message.
TEST(VeskoScenaSenzaMotore, AsyncLoadNeedsARunningApp) {
    dx::LogCapture log;
    EXPECT_EQ(VF::CaricaScenaAsync("Prova", nullptr, true, false, {}, {}), nullptr);
    EXPECT_TRUE(log.Contains("Carica scena async: Vai in Play mode!"));
    // No Android package manager on this build: logged, false whatever the default.
    EXPECT_FALSE(VF::ControllaSeAppInstallata("com.esempio.app", true));
    EXPECT_TRUE(log.Contains("ControllaSeAppInstallata: "));
}
