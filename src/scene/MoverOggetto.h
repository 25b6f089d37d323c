#pragma once
// MoverOggetto: the prop panel's drag handle. Dragging it moves `target` in the plane parallel to the
// screen at the target's current depth, so the prop follows the finger; while a spin button is held
// the target turns about the view direction through its own position, 20 degrees a second.
//
//   leftButton->onPress.Bind(mover, "RuotaOggetto", 1);   leftButton->onRelease.Bind(mover, "Ferma");
//   rightButton->onPress.Bind(mover, "RuotaOggetto", 0);  rightButton->onRelease.Bind(mover, "Ferma");
//
// Without a main camera or a target nothing moves (logged once). A target behind the camera is
// left where it is rather than thrown through it.
#include "platform/core/Object.h"
#include "platform/scene/Behaviour.h"
#include "platform/ui/EventSystem.h"
#include "scene/Arredo.h"

class MoverOggetto : public dx::Behaviour, public dx::PointerHandler {
    DX_REFLECTED(MoverOggetto)
  public:
    static constexpr float kVelocitaRotazione = 20;  // degrees per second

    dx::Ref<dx::SceneObject> target;  // node moved and spun
    bool ruotaOrario = false;         // spinning clockwise (as seen on the picture)
    bool ruotaAntiorario = false;     // spinning counterclockwise

    // 0 starts the clockwise spin, 1 the counterclockwise one, other values do nothing.
    void RuotaOggetto(int val);
    // Stops both spins.
    void Ferma();

    void OnDrag(dx::PointerEvent& e) override;
    void Update() override;

  private:
    arredo::Avvisi avvisi_{"MoverOggetto"};
};
