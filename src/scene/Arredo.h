#pragma once
// Internal helpers shared by the scene-dressing behaviours of this folder (not for other folders).
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/scene/SceneObject.h"

namespace arredo {

// Density assumed when the platform reports none (0) or nonsense: the reference density of phone
// screens (the same figure the camera controllers use), so a drag feels alike on both.
inline constexpr float kDensitaRiserva = 160;
// Screen density in dots per inch, kDensitaRiserva when the platform cannot tell.
float Densita();

// Turns `nodo` about the line through `punto` along `asse` by `gradi`. Refuses (false, nothing
// changed) a non-finite angle, point or axis and a zero axis, so no NaN reaches the rig.
bool GiraAttorno(dx::SceneNode& nodo, dx::Vector3 punto, dx::Vector3 asse, float gradi);

// Shows or hides an object; a missing one is skipped.
void Mostra(const dx::Ref<dx::SceneObject>& o, bool acceso);

// Entry i of a list of handles, nullptr when i is outside the list or the entry is gone.
template <class T>
T* Voce(const std::vector<dx::Ref<T>>& lista, int i) {
    if (i < 0 || i >= int(lista.size())) return nullptr;
    return lista[std::size_t(i)].get();
}
template <class T>
T* Voce(const std::vector<std::shared_ptr<T>>& lista, int i) {
    if (i < 0 || i >= int(lista.size())) return nullptr;
    return lista[std::size_t(i)].get();
}

// The index reached by stepping `indice` by `passo` over a list of `lunghezza` entries: past the end
// gives 0, before the start gives the last entry. Computed in 64 bits, so no stored index overflows.
int Passo(int indice, int passo, int lunghezza);

// Development warnings written once per key, so a missing reference or a stream of bad input does
// not flood the log.
class Avvisi {
  public:
    explicit Avvisi(std::string chi) : chi_(std::move(chi)) {}
    void Una(std::string_view chiave, std::string_view messaggio);
    void Manca(std::string_view campo) { Una(campo, std::string(campo) + " is not set"); }

  private:
    std::string chi_;
    std::set<std::string, std::less<>> dette_;
};

}  // namespace arredo
