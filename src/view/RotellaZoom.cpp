/*
 * Update reads the wheel once a frame, turns the notches into a multiplying factor and passes the
 * clamped field of view or orthographic size to CameraNuova, which applies it. Nothing is kept
 * here between frames.
 */
#include "view/RotellaZoom.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"

DX_REFLECT_BEGIN(RotellaZoom, dx::Behaviour)
DX_FIELD(camera)
DX_REFLECT_END()

void RotellaZoom::Update() {
    const float tacche = dx::Input::mouseScrollDelta().y;
    // A NaN delta compares unequal to zero, so it needs its own test before it can reach the zoom
    // through pow.
    if (tacche == 0 || !std::isfinite(tacche) || !camera || camera->isLocked) return;
    dx::Camera* principale = camera->cameraMain.get();
    if (!principale) return;
    const dx::EventSystem* eventi = dx::EventSystem::Current();
    if (eventi && eventi->IsPointerOverUI(-1)) return;
    // Wheel up (away from the user) zooms in; the drag camera follows at once.
    const float fattore = std::pow(1.0f - kPassoTacca, tacche);
    // One notch up gives a factor of 0.9, two give 0.81, so a field of view of 60 becomes 54 or
    // 48.6 before the limits.
    if (principale->orthographic)
        camera->ImpostaZoomOrthoCamera(dx::mathf::Clamp(principale->orthographicSize * fattore,
                                                        camera->zoomOrthoMinimo, camera->zoomOrthoMassimo),
                                       true);
    else
        camera->ImpostaZoomCamera(
            dx::mathf::Clamp(principale->fieldOfView * fattore, camera->zoomMinimo, camera->zoomMassimo),
            true);
}
