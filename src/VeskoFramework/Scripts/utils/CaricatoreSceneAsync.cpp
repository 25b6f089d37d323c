/*
 * A routine polls an asynchronous scene load, and AttivaScena releases the scene once the routine
 * has marked it ready. The two share scenaCaricata and operazioneAsincrona.
 */
#include "VeskoFramework/Scripts/utils/CaricatoreSceneAsync.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

void CaricatoreSceneAsync::AttivaScena(const std::function<void()>& callbackSuccesso,
                                       const std::function<void()>& callbackFallimento) {
    if (scenaCaricata && operazioneAsincrona) {
        operazioneAsincrona->allowSceneActivation = true;
        // Runs as soon as activation is allowed, without waiting for the operation to finish.
        if (callbackSuccesso) callbackSuccesso();
        return;
    }
    dx::Log::Info("Scene Loader: scena non ancora caricata!");
    if (callbackFallimento) callbackFallimento();
}

dx::Routine CaricatoreSceneAsync::Carica(std::shared_ptr<CaricatoreSceneAsync> self, std::string nomeScena,
                                         bool attivaScenaAlCompletamento, bool additiva,
                                         std::function<void()> callbackOnCaricata,
                                         std::function<void(float)> callbackOnUpdate) {
    // Until this wait ends there is no operation, so AttivaScena takes its failure path.
    co_await dx::NextFrame{};
    self->operazioneAsincrona = dx::SceneManager::LoadSceneAsync(
        nomeScena, additiva ? dx::LoadSceneMode::Additive : dx::LoadSceneMode::Single);
    if (!self->operazioneAsincrona) co_return;  // unknown scene: the scene manager has said so
    self->operazioneAsincrona->allowSceneActivation = false;
    // Readiness ends the loop before another update: readings of 0.4 then 0.9 report 0 and 0.4,
    // never 0.9.
    while (!self->operazioneAsincrona->isDone() && !self->scenaCaricata) {
        if (callbackOnUpdate) callbackOnUpdate(self->progresso);
        self->progresso = self->operazioneAsincrona->progress();
        if (self->progresso >= 0.9f) {
            // Set before the callback, so that callbackOnCaricata can itself call AttivaScena
            // successfully.
            self->scenaCaricata = true;
            if (callbackOnCaricata) callbackOnCaricata();
            if (attivaScenaAlCompletamento) self->AttivaScena();
        }
        co_await dx::NextFrame{};
    }
}
