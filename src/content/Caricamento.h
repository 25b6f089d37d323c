#pragma once
// The first scene's loading screen: a bar that follows the main scene's load.
#include "platform/scene/Behaviour.h"
#include "platform/scene/Routine.h"

class PrimaScena;
namespace dx {
class Slider;
}

namespace dexilo::content {

class Caricamento : public dx::Behaviour {
    DX_REFLECTED(Caricamento)
  public:
    dx::Ref<PrimaScena> primaScena;
    dx::Ref<dx::Slider> barra;
    void Update() override;

  private:
    float shown_ = 0;
};

}  // namespace dexilo::content
