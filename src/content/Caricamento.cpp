#include "content/Caricamento.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/ui/Slider.h"
#include "ui/PrimaScena.h"

namespace dexilo::content {

DX_REFLECT_BEGIN(Caricamento, dx::Behaviour)
DX_FIELD(primaScena)
DX_FIELD(barra) DX_REFLECT_END()

    void Caricamento::Update() {
    if (!barra) return;
    // Before the load starts the bar creeps a little, so the screen never looks stuck.
    float target = primaScena && primaScena->caricamento
                       ? 0.15f + 0.85f * primaScena->progresso()
                       : std::min(0.15f, shown_ + dx::Time::deltaTime() * 0.12f);
    shown_ += (target - shown_) * std::min(1.0f, dx::Time::deltaTime() * 8.0f);
    barra->SetValueWithoutNotify(shown_);
}

}  // namespace dexilo::content
