#pragma once
// Loads a scene over several frames on a routine of a behaviour, holding its activation until asked.
// Made by VeskoFramework::CaricaScenaAsync; the routine keeps the loader alive while it runs.
//
// Each frame until the scene is ready: callbackOnUpdate gets the progress read on the previous frame
// (0 at first), then the progress is read again; at 0.9 the scene is ready (scenaCaricata),
// callbackOnCaricata runs and, when asked at creation, the scene is activated.
#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Routine.h"

class CaricatoreSceneAsync {
  public:
    std::shared_ptr<dx::AsyncOperation> operazioneAsincrona;
    float progresso = 0;
    bool scenaCaricata = false;

    bool ScenaCaricata() const { return scenaCaricata; }
    // Lets a ready scene activate and runs callbackSuccesso; before that logs
    // "Scene Loader: scena non ancora caricata!" and runs callbackFallimento. Either may be empty.
    void AttivaScena(const std::function<void()>& callbackSuccesso = {},
                     const std::function<void()>& callbackFallimento = {});

    // The loading routine (started by VeskoFramework::CaricaScenaAsync).
    static dx::Routine Carica(std::shared_ptr<CaricatoreSceneAsync> self, std::string nomeScena,
                              bool attivaScenaAlCompletamento, bool additiva,
                              std::function<void()> callbackOnCaricata,
                              std::function<void(float)> callbackOnUpdate);
};
