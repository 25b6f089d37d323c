// The first scene's loading bar: it moves while work is under way, glides, and is full only once the
// main scene is up.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "content/Caricamento.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Slider.h"
#include "ui/PrimaScena.h"

using dexilo::content::Caricamento;

namespace {

class CaricamentoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The main scene is reduced to one object, so the tests depend on the change of scene and
        // not on its contents.
        dx::SceneManager::Register(PrimaScena::kScenaPrincipale,
                                   [](dx::Scene&) { dx::SceneObject::Create("Principale"); });
        dx::SceneObject* o = dx::SceneObject::Create("PrimaScena");
        auto* prima = o->AddComponent<PrimaScena>();
        barra = dx::SceneObject::Create("Barra")->AddComponent<dx::Slider>();
        // With a maximum of 1 the slider's value can be compared directly with the progress
        // fraction.
        barra->SetMaxValue(1);
        caricamento = o->AddComponent<Caricamento>();
        caricamento->primaScena = prima;
        caricamento->barra = barra;
    }
    bool ScenaPrincipale() const {
        dx::Scene* s = dx::SceneManager::GetActiveScene();
        return s && s->name() == PrimaScena::kScenaPrincipale;
    }
    // One frame; false once the main scene has replaced the first (the bar is gone with it).
    bool Frame(float& ultimo) {
        // The scene check must follow the step at once: the step may have destroyed the bar, and
        // reading it afterwards would use a dead pointer. On that last frame "ultimo" is left
        // alone and keeps the last value the bar showed.
        engine.Step();
        if (ScenaPrincipale()) return false;
        const float ora = barra->value();
        EXPECT_GE(ora, ultimo) << "the bar went back";
        // The limit is one frame's share of the speed per second, with a little room for rounding.
        EXPECT_LE(ora - ultimo, Caricamento::kVelocita / 60.0f + 1e-4f) << "the bar jumped";
        EXPECT_LE(ora, caricamento->Avanzamento()) << "the bar shows more than is done";
        EXPECT_LT(ora, 1.0f) << "full before the main scene is up";
        ultimo = ora;
        return true;
    }

    dx::Engine engine;
    dx::Slider* barra = nullptr;
    Caricamento* caricamento = nullptr;
};

TEST_F(CaricamentoTest, BarMovesWhileThePreparationRunsAndPassesItsShareOnlyWhenDone) {
    std::promise<void> via;
    // A shared future can be copied into the lambda, where a plain one would make it move-only.
    // "finita" is captured by reference, so the test has to outlast the worker.
    std::shared_future<void> attesa = via.get_future().share();
    std::atomic<bool> finita{false};
    caricamento->preparazione = [attesa, &finita] {
        attesa.wait();
        finita = true;
    };
    float ultimo = 0;
    // The preparation is still blocked on the promise here, so any movement of the bar comes from
    // elapsed time and not from finished work.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(Frame(ultimo));  // half a second, before the load
    EXPECT_GT(ultimo, 0.2f) << "a running preparation shows";
    EXPECT_LT(caricamento->Avanzamento(), Caricamento::kQuotaPreparazione);

    via.set_value();
    while (!finita) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the worker returns
    // The cap of 600 frames, ten seconds at 60 a second, turns a load that never ends into a
    // failure instead of a hang.
    int frames = 0;
    while (Frame(ultimo)) ASSERT_LT(++frames, 600) << "the main scene never came";
    EXPECT_GE(ultimo, Caricamento::kQuotaPreparazione) << "the bar reached the share of the preparation";
    EXPECT_TRUE(ScenaPrincipale());
}

TEST_F(CaricamentoTest, WithoutPreparationTheBarFollowsTheLoadAlone) {
    float ultimo = 0;
    // Fifty frames are about 0.83 s, so the loop stops inside the first second.
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(Frame(ultimo));
    EXPECT_EQ(ultimo, 0.0f) << "nothing is loading during the first second";
    int frames = 0;
    while (Frame(ultimo)) ASSERT_LT(++frames, 600) << "the main scene never came";
}

}  // namespace
