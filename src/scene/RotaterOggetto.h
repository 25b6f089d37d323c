#pragma once
// RotaterOggetto: the prop panel's knob. While it is dragged the knob image shows the pointer's angle
// about the target's place on the screen (0 straight above, counterclockwise, [0, 360)) and the
// target turns about the view direction through its own position by the change of that angle.
// The angle is kept between drags, so a new drag continues where the last one ended.
//
//   auto* knob = knobObject->AddComponent<RotaterOggetto>();
//   knob->target = propContainer;  knob->immagineCheRuota = knobImage;
//
// Without a camera or a target nothing turns (logged once).
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/scene/Behaviour.h"
#include "platform/ui/EventSystem.h"
#include "scene/Arredo.h"

namespace dx {
class Camera;
}

class RotaterOggetto : public dx::Behaviour, public dx::PointerHandler {
    DX_REFLECTED(RotaterOggetto)
  public:
    dx::Ref<dx::SceneObject> target;            // node turned
    dx::Ref<dx::SceneObject> immagineCheRuota;  // node: the knob image, turned to show the angle
    dx::Ref<dx::Camera> telecamera;             // the main camera, taken at start
    float angoloVecchio = 0;                    // the knob angle at the previous drag event, degrees

    void Start() override;
    void OnDrag(dx::PointerEvent& e) override;

  private:
    arredo::Avvisi avvisi_{"RotaterOggetto"};
};
