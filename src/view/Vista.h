#pragma once
// Internal helpers shared by the camera controllers of this folder (not for other folders).
#include <set>
#include <string>
#include <string_view>

#include "platform/math/Math.h"

class Interfaccia;
namespace dx {
class SceneNode;
}

namespace vista {

// Density assumed when the platform reports none (0) or nonsense: the reference density of phone
// screens, at which one density-independent pixel is one pixel.
inline constexpr float kDensitaPredefinita = 160;

// Screen density in dots per inch, kDensitaPredefinita when the platform cannot tell.
float DensitaSchermo();

// Turns `nodo` (world position and orientation) about the line through `punto` along `asse` by
// `gradi`. Refuses, changing nothing and returning false, a non-finite angle, point or axis and a
// zero axis: one NaN on a pivot would spread to everything under it.
bool Ruota(dx::SceneNode& nodo, dx::Vector3 punto, dx::Vector3 asse, float gradi);

// Linear map of v from [a0, a1] onto [b0, b1], not clamped; an empty source range gives b0.
float Remap(float v, float a0, float a1, float b0, float b1);

// Whether the UI event system has a UI element under the pointer (touch finger id, -1 the mouse).
bool SuUI(int fingerId);

// Development log lines that are written once per key, so a missing reference or a stream of bad
// input does not flood the log.
class Avvisi {
  public:
    explicit Avvisi(std::string chi) : chi_(std::move(chi)) {}
    void Una(std::string_view chiave, std::string_view messaggio);
    void Manca(const char* campo) { Una(campo, std::string(campo) + " is not set"); }

  private:
    std::string chi_;
    std::set<std::string, std::less<>> dette_;
};

// Asks the menu shell to hide (locked) or show again its select-mode, poses and settings buttons.
// A missing shell is reported through `avvisi`.
void AvvisaLucchetto(Interfaccia* interf, bool bloccato, Avvisi& avvisi, const char* campo);

}  // namespace vista
