#pragma once
// The hand rig plus what a pose record reaches: the orbit controller with a drag camera, the
// alternative camera controller, the appearance settings, three lights with colour pickers and a
// prop with its dropdown, scale sliders and panel. Lists the appearance steps through are left
// empty, so its indices stay as a load sets them.
#include <string>

#include "hand/Posa.h"
#include "hand/RigMano.h"

class CameraMia;
class CameraNuova;
class ColorPicker;
class GestoreLuci;
class Oggetto;
class Personalizzazione;
namespace dx {
class Dropdown;
class Light;
}  // namespace dx

// JSON values equal but for numbers within `tol` (rotations set in world space read back rounded).
::testing::AssertionResult Vicini(const dx::Json& a, const dx::Json& b, double tol = 1e-5);

class RigPosa : public RigMano {
  public:
    void SetUp() override;

    // Moves every part a pose covers away from where it is now (fingers through their sliders).
    void CambiaTutto();
    // The scene's state as a record's JSON (what a save would write now).
    dx::Json Stato();

    CameraNuova* cameraNuova = nullptr;
    dx::Camera* cameraDrag = nullptr;
    CameraMia* cameraMia = nullptr;
    Personalizzazione* pers = nullptr;
    GestoreLuci* luci = nullptr;
    std::array<dx::Light*, 3> luce{};
    std::array<ColorPicker*, 3> picker{};
    Oggetto* oggetto = nullptr;
    dx::Dropdown* dropdown = nullptr;
    dx::SceneObject* scrittaSalva = nullptr;
};
