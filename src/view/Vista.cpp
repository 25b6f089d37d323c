/*
 * Free functions that guard the camera code against bad numbers and missing objects, plus Avvisi,
 * which remembers the keys already reported. AvvisaLucchetto ties the two sides together by
 * sending a missing shell to Avvisi instead of dereferencing it.
 */
#include "view/Vista.h"

#include <cmath>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/EventSystem.h"
#include "ui/Interfaccia.h"

namespace vista {

namespace {
bool Finito(dx::Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

float DensitaSchermo() {
    float dpi = dx::Screen::dpi();
    return std::isfinite(dpi) && dpi > 0 ? dpi : kDensitaPredefinita;
}

bool Ruota(dx::SceneNode& nodo, dx::Vector3 punto, dx::Vector3 asse, float gradi) {
    if (!std::isfinite(gradi) || !Finito(punto) || !Finito(asse) || asse.magnitude() < 1e-6f) return false;
    // Tested after the checks above, so a zero angle with a bad axis is still refused.
    if (gradi == 0) return true;
    nodo.RotateAround(punto, asse, gradi);
    return true;
}

float Remap(float v, float a0, float a1, float b0, float b1) {
    if (a1 == a0) return b0;
    // For example, 5 from [0, 10] onto [100, 200] gives 0.5 * 100 + 100 = 150.
    return (v - a0) / (a1 - a0) * (b1 - b0) + b0;
}

bool SuUI(int fingerId) {
    const dx::EventSystem* es = dx::EventSystem::Current();
    return es && es->IsPointerOverUI(fingerId);
}

void Avvisi::Una(std::string_view chiave, std::string_view messaggio) {
    if (dette_.find(chiave) != dette_.end()) return;
    // The key is stored before logging, so later calls with it return above.
    dette_.emplace(chiave);
    dx::Log::Warning(chi_ + ": " + std::string(messaggio));
}

void AvvisaLucchetto(Interfaccia* interf, bool bloccato, Avvisi& avvisi, const char* campo) {
    if (!interf) {
        avvisi.Manca(campo);
        return;
    }
    if (bloccato)
        interf->MenuLucchetto();
    else
        interf->TogliMenuLucchetto();
}

}  // namespace vista
