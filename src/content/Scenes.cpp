/*
 * Registers two scene builders by name; each one makes its objects in code when it is called. The
 * first lays out a loading canvas and gives a Caricamento behaviour the slider, the PrimaScena
 * behaviour and a job that builds hand style 0. The second just runs BuildProva and drops the
 * struct it returns.
 */
#include "content/Scenes.h"

#include "content/Caricamento.h"
#include "content/Prova.h"
#include "content/hand/HandMesh.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiFactory.h"
#include "ui/PrimaScena.h"

namespace dexilo::content {

namespace {

// The first scene: a quiet loading screen that moves on to the main scene.
void BuildPrimaScena(dx::Scene&) {
    auto* cam = dx::SceneObject::Create("Main Camera")->AddComponent<dx::Camera>();
    cam->backgroundColor = dx::Color(0.12f, 0.12f, 0.14f);
    dx::SceneObject* o = dx::SceneObject::Create("PrimaScena");
    auto* first = o->AddComponent<PrimaScena>();
    auto* canvas = dx::UiFactory::CreateCanvas("CanvasCaricamento", {800, 600}, 0.5f);
    auto* title = dx::UiFactory::CreateText(&canvas->object(), "Titolo", "Dexilo", {400, 90}, 64);
    title->object().GetComponent<dx::UIRect>()->SetAnchoredPosition({0, 60});
    auto* sub =
        dx::UiFactory::CreateText(&canvas->object(), "Sottotitolo", "Hands for drawing", {400, 40}, 24);
    sub->object().GetComponent<dx::UIRect>()->SetAnchoredPosition({0, 0});
    auto* bar = dx::UiFactory::CreateSlider(&canvas->object(), "BarraCaricamento", 0, 1, 0,
                                            dx::SliderDirection::LeftToRight, {360, 24});
    bar->object().GetComponent<dx::UIRect>()->SetAnchoredPosition({0, -70});
    // The slider serves as a display here, so input must not move its value.
    bar->SetInteractable(false);
    // A slider may come without a handle, hence the null test.
    if (bar->handleRect) bar->handleRect->object().SetActive(false);
    // The job set below discards the mesh it gets. Style 0 is the one BuildHand requests at once,
    // so a different default model would need a change here too.
    auto* loading = o->AddComponent<Caricamento>();
    loading->primaScena = first;
    loading->barra = bar;
    // The first hand model is nearly all of the main scene's build; its builder is thread-safe.
    loading->preparazione = [] { HandMesh(HandStyle(0)); };
}

}  // namespace

void RegisterScenes() {
    dx::SceneManager::Register(kFirstScene, BuildPrimaScena);
    dx::SceneManager::Register(kMainScene, [](dx::Scene&) { BuildProva(); });
}

}  // namespace dexilo::content
