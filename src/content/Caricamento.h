#pragma once
// The first scene's loading screen: a bar that follows the main scene's load.
//
// Almost all of the main scene's build is the first hand model, and the engine builds a scene inside
// one frame, so a bar fed by the scene load alone would sit still and then vanish. `preparazione` is
// that heavy, scene-free work (the hand model); it starts on a worker thread at start and the
// scene's build picks its result up, waiting for it if it is not done yet. The bar gives the first
// kQuotaPreparazione of its length to the preparation and the rest to the scene load:
//   - while the preparation runs, an estimate that creeps towards its share and never reaches it;
//   - once it is done, its share;
//   - then the scene load's own progress over the rest.
// The bar glides towards that figure and never shows more than it, so it is full only when the
// main scene is ready. No preparation: the load's progress over the whole bar.
#include <functional>
#include <future>

#include "platform/scene/Behaviour.h"

class PrimaScena;
namespace dx {
class Slider;
}

namespace dexilo::content {

class Caricamento : public dx::Behaviour {
    DX_REFLECTED(Caricamento)
  public:
    static constexpr float kQuotaPreparazione = 0.8f;  // of the bar
    static constexpr float kStimaPreparazione = 0.6f;  // seconds: the estimate's time constant
    static constexpr float kVelocita = 1.5f;           // bar lengths per second, at most

    dx::Ref<PrimaScena> primaScena;
    dx::Ref<dx::Slider> barra;
    // Work for a worker thread: it must not touch the scene graph (it runs beside the frames).
    std::function<void()> preparazione;

    // The highest value the bar may show now (0 to 1).
    float Avanzamento() const;
    float mostrato() const { return shown_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    std::future<void> lavoro_;
    bool pronto_ = false;  // the preparation has finished (or there is none)
    float inCorso_ = 0;    // seconds the preparation has been running
    float shown_ = 0;
};

}  // namespace dexilo::content
