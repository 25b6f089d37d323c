#include "content/Scenes.h"

#include "content/MainUi.h"
#include "content/hand/HandBuilder.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Engine.h"

namespace dexilo::content {

namespace {

constexpr int kSelectionLayer = 8;

void BuildProva(dx::Scene&) {
    dx::RenderSettings::SetAmbientLight(dx::Color(0.32f, 0.33f, 0.36f));
    // The view pivot carries the wrist chain; the hand hangs below it.
    dx::SceneObject* perno = dx::SceneObject::Create("Perno");
    dx::SceneObject* p0 = dx::SceneObject::Create("PolsoPointer0", perno);
    p0->node().SetLocalEulerAngles({0, 200, 0});
    dx::SceneObject* p1 = dx::SceneObject::Create("PolsoPointer1", p0);
    p1->node().SetLocalEulerAngles({45, 180, 180});
    dx::SceneObject* p2 = dx::SceneObject::Create("PolsoPointer2", p1);
    p2->node().SetLocalEulerAngles({45, 0, 180});
    dx::SceneObject* handRoot = dx::SceneObject::Create("Mano", perno);
    handRoot->node().SetLocalPosition({0, -0.42f, 0});
    handRoot->node().SetLocalEulerAngles({0, 180, 0});

    auto skin = dx::Material::Create("Dexilo/Skin", "Pelle");
    skin->SetColor("_Color", dx::Color(0.93f, 0.76f, 0.66f));
    BuildHand(&handRoot->node(), skin, kSelectionLayer);

    dx::SceneObject* camObj = dx::SceneObject::Create("Main Camera");
    camObj->node().SetLocalPosition({0, -0.05f, -1.55f});
    auto* cam = camObj->AddComponent<dx::Camera>();
    cam->fieldOfView = 60;
    cam->nearClipPlane = 0.05f;
    cam->farClipPlane = 100;
    cam->backgroundColor = dx::Color(0.16f, 0.17f, 0.2f);

    struct L {
        const char* name;
        dx::Vector3 euler;
        dx::Color color;
        float intensity;
    } lights[] = {
        {"Luce0", {35, -30, 0}, {1.0f, 0.96f, 0.9f}, 1.0f},
        {"Luce1", {15, 60, 0}, {0.55f, 0.65f, 0.9f}, 0.5f},
        {"Luce2", {-20, 170, 0}, {0.95f, 0.7f, 0.5f}, 0.45f},
    };
    for (auto& l : lights) {
        dx::SceneObject* o = dx::SceneObject::Create(l.name);
        o->node().SetLocalEulerAngles(l.euler);
        auto* light = o->AddComponent<dx::Light>();
        light->color = l.color;
        light->intensity = l.intensity;
        light->shadows = dx::LightShadows::Soft;
    }

    dx::SceneObject* floor = dx::SceneObject::Create("Griglia");
    floor->node().SetLocalPosition({0, -0.75f, 0});
    auto* fr = floor->AddComponent<dx::MeshRenderer>();
    fr->mesh = dx::Mesh::Plane(12, 1);
    auto grid = dx::Material::Create("Dexilo/Grid", "Griglia");
    fr->SetSharedMaterial(grid);

    BuildMainUi();
}

}  // namespace

void RegisterScenes() {
    dx::SceneManager::Register(kMainScene, BuildProva);
}

}  // namespace dexilo::content
