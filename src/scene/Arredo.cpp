/*
 * Small guards for scene code that give non-finite numbers, empty handles and out-of-range indices
 * a defined result, and a warning log that drops repeats.
 */
#include "scene/Arredo.h"

#include <cmath>
#include <cstdint>

#include "platform/app/Application.h"
#include "platform/core/Log.h"

namespace arredo {

float Densita() {
    const float dpi = dx::Screen::dpi();
    return (std::isfinite(dpi) && dpi > 0) ? dpi : kDensitaRiserva;
}

bool GiraAttorno(dx::SceneNode& nodo, dx::Vector3 punto, dx::Vector3 asse, float gradi) {
    const bool finiti = std::isfinite(gradi) && std::isfinite(punto.x) && std::isfinite(punto.y) &&
                        std::isfinite(punto.z) && std::isfinite(asse.x) && std::isfinite(asse.y) &&
                        std::isfinite(asse.z);
    if (!finiti || asse.sqrMagnitude() < 1e-12f) return false;
    // A zero angle still counts as success, without touching the node.
    if (gradi != 0) nodo.RotateAround(punto, asse, gradi);
    return true;
}

void Mostra(const dx::Ref<dx::SceneObject>& o, bool acceso) {
    if (o) o->SetActive(acceso);
}

int Passo(int indice, int passo, int lunghezza) {
    // Steps do not wrap by remainder: index 3 plus 4 over 5 entries gives 0, not 2. An empty list
    // gives 0 or -1, and Voce rejects both.
    const std::int64_t i = std::int64_t(indice) + passo;
    if (i >= lunghezza) return 0;
    if (i < 0) return lunghezza - 1;
    return int(i);
}

void Avvisi::Una(std::string_view chiave, std::string_view messaggio) {
    if (dette_.find(chiave) != dette_.end()) return;
    dette_.emplace(chiave);
    dx::Log::Warning(chi_ + ": " + std::string(messaggio));
}

}  // namespace arredo
