#pragma once
// A tiny scene for touch tests: a 1000 x 1000 pixel screen, an orthographic camera showing 10 x 10
// world units around the origin (1 pixel = 0.01 units, viewport = pixel / 1000), and a surface with a
// 4 x 4 box collider at the origin, so pixels 300..700 on both axes lie on it. Frames last 1/16 s
// (exact in binary, so durations add up exactly). Input goes through the engine's input queue.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "VeskoFramework/Scripts/touch/Touchable.h"
#include "platform/app/Application.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"

// Target of scene bindings: binding its no-op to a slot makes the slot count as bound.
class Ascoltatore : public dx::Behaviour {
    DX_REFLECTED(Ascoltatore)
  public:
    int chiamate = 0;
    Tocco* ultimoTocco = nullptr;
    Gesture* ultimaGesture = nullptr;
    void Niente() { ++chiamate; }
    void RiceviTocco(Tocco* t) { ultimoTocco = t; }
    void RiceviGesture(Gesture* g) { ultimaGesture = g; }
};

struct SlotTocco {
    const char* nome;
    EventoTocco EventiTocco::*slot;
};
struct SlotGesture {
    const char* nome;
    EventoGesture EventiGesture::*slot;
};
inline constexpr SlotTocco kSlotTocco[] = {
    {"onPress", &EventiTocco::onPress},         {"onEnter", &EventiTocco::onEnter},
    {"onKeep", &EventiTocco::onKeep},           {"onExit", &EventiTocco::onExit},
    {"onRelease", &EventiTocco::onRelease},     {"onBeginDrag", &EventiTocco::onBeginDrag},
    {"onDrag", &EventiTocco::onDrag},           {"onTap", &EventiTocco::onTap},
    {"onLongPress", &EventiTocco::onLongPress}, {"onSwipe", &EventiTocco::onSwipe},
    {"onDoubleTap", &EventiTocco::onDoubleTap}, {"onCancel", &EventiTocco::onCancel},
};
inline constexpr SlotGesture kSlotGesture[] = {
    {"onGestureBegin", &EventiGesture::onGestureBegin}, {"onGestureKeep", &EventiGesture::onGestureKeep},
    {"onPinchBegin", &EventiGesture::onPinchBegin},     {"onPinchChanged", &EventiGesture::onPinchChanged},
    {"onPanBegin", &EventiGesture::onPanBegin},         {"onPanChanged", &EventiGesture::onPanChanged},
    {"onRotateBegin", &EventiGesture::onRotateBegin},   {"onRotateChanged", &EventiGesture::onRotateChanged},
    {"onGestureEnd", &EventiGesture::onGestureEnd},     {"onGestureCancel", &EventiGesture::onGestureCancel},
};

struct ScenaTocco {
    static constexpr double kPasso = 1.0 / 16.0;

    // "onPress 0", "onGestureBegin": every event raised, in order, once Ascolta() ran. Declared before
    // the engine, which cancels the touches left when it goes.
    std::vector<std::string> eventi;
    dx::Engine engine;
    dx::Camera* camera = nullptr;
    dx::SceneObject* oggetto = nullptr;
    Touchable* superficie = nullptr;
    Ascoltatore* ascoltatore = nullptr;

    explicit ScenaTocco(double passo = kPasso, bool avvia = true) {
        dx::Screen::SetSize(1000, 1000);
        engine.manualClock()->SetStep(passo);
        auto* c = dx::SceneObject::Create("Main Camera");
        camera = c->AddComponent<dx::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 5;
        c->node().SetPosition({0, 0, -10});
        oggetto = dx::SceneObject::Create("Superficie");
        oggetto->AddComponent<dx::BoxCollider>()->size = {4, 4, 0.2f};
        superficie = oggetto->AddComponent<Touchable>();
        ascoltatore = dx::SceneObject::Create("Ascoltatore")->AddComponent<Ascoltatore>();
        if (avvia) engine.Step();  // Start; from now on every frame lasts `passo`
    }

    // Binds every slot in the scene (so guarded slots fire) and records each event in `eventi`.
    void Ascolta(bool legati = true) {
        for (const SlotTocco& s : kSlotTocco) {
            auto& slot = superficie->eventiTocco.*s.slot;
            if (legati) slot.Bind(ascoltatore, "Niente");
            slot.AddListener([this, nome = std::string(s.nome)](Tocco* t) {
                eventi.push_back(nome + " " + std::to_string(t->fingerId));
            });
        }
        for (const SlotGesture& s : kSlotGesture) {
            auto& slot = superficie->eventiGestures.*s.slot;
            if (legati) slot.Bind(ascoltatore, "Niente");
            slot.AddListener([this, nome = std::string(s.nome)](Gesture*) { eventi.push_back(nome); });
        }
    }
    // Binds every slot to the listener's operations that take the record, as a controller would.
    void LegaTutto() {
        for (const SlotTocco& s : kSlotTocco)
            (superficie->eventiTocco.*s.slot).Bind(ascoltatore, "RiceviTocco");
        for (const SlotGesture& s : kSlotGesture)
            (superficie->eventiGestures.*s.slot).Bind(ascoltatore, "RiceviGesture");
    }
    // Frame `i` of two fingers (0 and 1, down at 450 and 550) that spread, pan and twist a little every
    // frame, so drag and every gesture's changed event keep firing.
    void MuoviDueDita(int i) {
        const float a = 0.02f * float(i % 300);
        Muovi(0, 450 - 40 * std::sin(a), 500 + 60 * std::sin(a) - 30 * std::cos(a));
        Muovi(1, 550 + 40 * std::sin(a), 500 + 60 * std::sin(a) + 30 * std::cos(a));
    }
    std::vector<std::string> Prendi() { return std::exchange(eventi, {}); }
    int Conta(const std::string& evento) const {
        return int(std::count(eventi.begin(), eventi.end(), evento));
    }

    void Giu(int id, float x, float y) { engine.input().QueueFingerDown(id, {x, y}); }
    void Muovi(int id, float x, float y) { engine.input().QueueFingerMove(id, {x, y}); }
    void Su(int id) { engine.input().QueueFingerUp(id); }
    void Passo(int n = 1) { engine.Run(n); }
    struct Tappa {
        float x;
        int fotogrammi = 1;
    };
    // Finger `id` goes down at the first stop and moves to each next one (all at height y), staying
    // there for the stop's frames, then lifts (seen in one more frame).
    void Percorso(int id, std::initializer_list<Tappa> tappe, float y = 500) {
        bool primo = true;
        for (const Tappa& t : tappe) {
            if (primo)
                Giu(id, t.x, y);
            else
                Muovi(id, t.x, y);
            primo = false;
            Passo(t.fotogrammi);
        }
        Su(id);
        Passo();
    }

    Tocco* Tocco0() const {
        return superficie->listaTocchi.empty() ? nullptr : superficie->listaTocchi[0].get();
    }
    // The screen (viewport) point of a pixel, as touches measure it.
    dx::Vector3 Schermo(float x, float y) const {
        dx::Vector3 v = camera->ScreenToViewportPoint({x, y, 0});
        return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f), 0};
    }
};
