#include "content/Scenes.h"

#include "content/Prova.h"
#include "platform/scene/Engine.h"
#include "ui/PrimaScena.h"

namespace dexilo::content {

namespace {

// The first scene: a quiet loading screen that moves on to the main scene.
void BuildPrimaScena(dx::Scene&) {
    dx::SceneObject* o = dx::SceneObject::Create("PrimaScena");
    o->AddComponent<PrimaScena>();
    auto* cam = dx::SceneObject::Create("Main Camera")->AddComponent<dx::Camera>();
    cam->backgroundColor = dx::Color(0.12f, 0.12f, 0.14f);
}

}  // namespace

void RegisterScenes() {
    dx::SceneManager::Register(kFirstScene, BuildPrimaScena);
    dx::SceneManager::Register(kMainScene, [](dx::Scene&) { BuildProva(); });
}

}  // namespace dexilo::content
