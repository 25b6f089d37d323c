#include "view/RotellaZoom.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"

// clang-format off
DX_REFLECT_BEGIN(RotellaZoom, dx::Behaviour)
DX_FIELD(camera)
DX_REFLECT_END()
// clang-format on

void RotellaZoom::Update() {
    const float tacche = dx::Input::mouseScrollDelta().y;
    if (tacche == 0 || !std::isfinite(tacche) || !camera || camera->isLocked) return;
    dx::Camera* principale = camera->cameraMain.get();
    if (!principale) return;
    const dx::EventSystem* eventi = dx::EventSystem::Current();
    if (eventi && eventi->IsPointerOverUI(-1)) return;
    // Wheel up (away from the user) zooms in.
    const float fattore = std::pow(1.0f - kPassoTacca, tacche);
    dx::Camera* trascina = camera->cameraDrag.get();
    if (principale->orthographic) {
        const float h = dx::mathf::Clamp(principale->orthographicSize * fattore, camera->zoomOrthoMinimo,
                                         camera->zoomOrthoMassimo);
        principale->orthographicSize = h;
        if (trascina) trascina->orthographicSize = h;
    } else {
        const float f =
            dx::mathf::Clamp(principale->fieldOfView * fattore, camera->zoomMinimo, camera->zoomMassimo);
        principale->fieldOfView = f;
        if (trascina) trascina->fieldOfView = f;
    }
}
