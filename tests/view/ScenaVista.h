#pragma once
// A small viewing scene: a 1000 x 1000 pixel screen at 100 dpi, a perspective main camera under a rig
// at (0, 0, -10) looking along +z, a drag camera, the hand's pivot at the origin with a hand below
// it, and a touch surface (a 4 x 4 box at the origin, so the screen centre lies on it). Frames last
// 1/60 s once the constructor returns. Helpers make virtual touches and a gesture on the surface,
// whose records the tests then fill by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "VeskoFramework/Scripts/touch/Touchable.h"
#include "platform/app/Application.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

struct ScenaVista {
    static constexpr float kPasso = 1.0f / 60.0f;

    dx::Engine engine;
    dx::SceneObject* rig = nullptr;
    dx::Camera* main = nullptr;
    dx::Camera* drag = nullptr;
    dx::SceneObject* perno = nullptr;
    dx::SceneObject* mano = nullptr;
    Touchable* superficie = nullptr;

    ScenaVista() {
        dx::Screen::SetSize(1000, 1000);
        dx::Screen::SetDpi(100);
        rig = dx::SceneObject::Create("Rig");
        auto* c = dx::SceneObject::Create("Main Camera", rig);
        main = c->AddComponent<dx::Camera>();
        main->isMainCamera = true;
        c->node().SetPosition({0, 0, -10});
        auto* d = dx::SceneObject::Create("Drag Camera");
        drag = d->AddComponent<dx::Camera>();
        d->node().SetPosition({0, 0, -10});
        perno = dx::SceneObject::Create("PernoMani");
        mano = dx::SceneObject::Create("Mano", perno);
        mano->node().SetLocalPosition({0, -1, 0});
        auto* s = dx::SceneObject::Create("Superficie");
        s->AddComponent<dx::BoxCollider>()->size = {4, 4, 0.2f};
        superficie = s->AddComponent<Touchable>();
    }

    // Runs the start work and one frame, so that Time::deltaTime() is one step from now on.
    void Avvia() {
        engine.manualClock()->SetStep(kPasso);
        engine.Run(2);
    }

    // A virtual touch on the surface (pixels).
    Tocco* NuovoTocco(float x = 500, float y = 500) {
        return superficie->CreaToccoVirtuale({x, y, 0}, false);
    }
    // Two virtual touches on the surface and the gesture they make.
    Gesture* NuovaGesture() {
        NuovoTocco(450, 500);
        NuovoTocco(550, 500);
        return superficie->gestureAttiva.get();
    }
};

// How far apart two orientations are: the larger distance between the right and up vectors they
// turn (precise near zero, unlike an angle from an arc cosine).
inline float Scarto(dx::Quaternion a, dx::Quaternion b) {
    float r = ((a * dx::Vector3::right()) - (b * dx::Vector3::right())).magnitude();
    float u = ((a * dx::Vector3::up()) - (b * dx::Vector3::up())).magnitude();
    return std::max(r, u);
}

inline bool Finita(dx::Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
inline bool Finito(dx::Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
