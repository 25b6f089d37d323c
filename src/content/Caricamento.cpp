#include "content/Caricamento.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Slider.h"
#include "ui/PrimaScena.h"

namespace dexilo::content {

DX_REFLECT_BEGIN(Caricamento, dx::Behaviour)
DX_FIELD(primaScena)
DX_FIELD(barra)
DX_REFLECT_END()

void Caricamento::Start() {
    if (!preparazione) {
        pronto_ = true;
        return;
    }
    lavoro_ = std::async(std::launch::async, [lavoro = preparazione] {
        try {
            lavoro();
        } catch (const std::exception& e) {
            // The scene's build does the same work again on the main thread, so nothing is lost.
            dx::Log::Warning(std::string("Caricamento: the preparation failed: ") + e.what());
        }
    });
}

float Caricamento::Avanzamento() const {
    const float quota = preparazione ? kQuotaPreparazione : 0.0f;
    float fatto = pronto_ ? quota : quota * (1.0f - std::exp(-inCorso_ / kStimaPreparazione));
    // The estimate must never pass for the finished preparation.
    if (!pronto_) fatto = std::min(fatto, quota * 0.98f);
    if (pronto_ && primaScena && primaScena->caricamento) {
        const float carico = primaScena->progresso();
        // Full only when the load says it is done.
        fatto += (1.0f - quota) * (primaScena->caricamento->isDone() ? 1.0f : std::min(carico, 0.99f));
    }
    return fatto;
}

void Caricamento::Update() {
    if (!pronto_) {
        inCorso_ += dx::Time::unscaledDeltaTime();
        if (lavoro_.valid() && lavoro_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            lavoro_.get();
            pronto_ = true;
        }
    }
    if (!barra) return;
    const float meta = Avanzamento();
    shown_ = std::min(meta, shown_ + kVelocita * dx::Time::unscaledDeltaTime());
    barra->SetValueWithoutNotify(shown_);
}

void Caricamento::OnDestroy() {
    // The worker holds no reference into the scene, but the app must not end with it running.
    if (lavoro_.valid()) lavoro_.wait();
}

}  // namespace dexilo::content
