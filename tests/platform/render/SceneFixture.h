/*
 * Adds a scene to the context and device of GpuTest. SetUp builds the engine, then the renderer
 * that draws it, then the main camera; a test adds objects through the helpers and calls Frame to
 * advance the engine and read back the picture. The helpers return raw pointers to components that
 * live in the scene, so they must not be used after TearDown.
 */
#pragma once
// A small studio on the offscreen GPU: engine, frame renderer, a camera looking at the origin, a
// floor, and helpers to add lit objects and lights.
#include <memory>

#include "GpuFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/Renderers.h"
#include "platform/render/ScreenFilter.h"
#include "platform/scene/Engine.h"

namespace dx::test {

class SceneGpuTest : public GpuTest {
  protected:
    void SetUp() override {
        GpuTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // checked here before the device is dereferenced.
        if (IsSkipped() || HasFatalFailure()) return;
        engine = std::make_unique<Engine>();
        frames = std::make_unique<FrameRenderer>(*engine, *device, context.get());
        // Culling and ambient light are static settings, set again here so that one case cannot
        // affect the next.
        Graphics::SetInvertCulling(false);
        RenderSettings::SetAmbientLight({0.2f, 0.2f, 0.22f, 1});
        cameraObject = SceneObject::Create("Main Camera");
        camera = cameraObject->AddComponent<Camera>();
        camera->isMainCamera = true;
        camera->fieldOfView = 40;
        camera->backgroundColor = {0.25f, 0.3f, 0.38f, 1};
        cameraObject->node().SetPosition({0, 1.2f, -4.5f});
        // Looks down by about 11 degrees: 0.85 of height over 4.5 of distance.
        cameraObject->node().LookAt({0, 0.35f, 0});
    }
    void TearDown() override {
        // The renderer was given the engine, device and context, so it goes first. After a skip
        // these pointers are null and reset does nothing.
        frames.reset();
        engine.reset();
        GpuTest::TearDown();
    }

    MeshRenderer* AddMesh(const char* name, std::shared_ptr<Mesh> mesh, MaterialPtr mat, Vector3 pos) {
        auto* o = SceneObject::Create(name);
        o->node().SetPosition(pos);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = std::move(mesh);
        r->SetSharedMaterial(std::move(mat));
        return r;
    }
    // A plain diffuse material: no highlight, no wrap, so brightness follows the light alone.
    static MaterialPtr Matte(Color c, const char* shader = "Dexilo/Skin") {
        auto m = Material::Create(shader);
        m->SetColor("_Color", c);
        // Callers may name another shader, so these are set only where the shader has them.
        if (m->HasProperty("_SpecularStrength")) m->SetFloat("_SpecularStrength", 0);
        if (m->HasProperty("_Wrap")) m->SetFloat("_Wrap", 0);
        return m;
    }
    MeshRenderer* AddFloor() {
        auto mat = Material::Create("Dexilo/Skin", "Floor");
        mat->SetColor("_Color", {0.8f, 0.8f, 0.8f, 1});
        mat->SetFloat("_SpecularStrength", 0);
        return AddMesh("Floor", Mesh::Plane(8, 1), mat, {0, 0, 0});
    }
    Light* AddLight(const char* name, Color c, Vector3 euler, float intensity = 1, bool shadows = true) {
        auto* o = SceneObject::Create(name);
        o->node().SetEulerAngles(euler);
        auto* l = o->AddComponent<Light>();
        l->color = c;
        l->intensity = intensity;
        l->shadows = shadows ? LightShadows::Soft : LightShadows::None;
        return l;
    }
    // Renders one frame through the engine and returns it (without UI unless asked).
    Image Frame(bool includeUi = false) {
        engine->Step();
        return frames->Capture(includeUi);
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<FrameRenderer> frames;
    SceneObject* cameraObject = nullptr;
    Camera* camera = nullptr;
};

}  // namespace dx::test
