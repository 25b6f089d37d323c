/*
 * Mirrors a camera in three steps per render: rebuild and flip the projection before culling, set
 * the culling inversion before drawing, restore it afterwards.
 */
#include "view/CameraFlip.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"

DX_REFLECT_BEGIN(CameraFlip, dx::Behaviour)
DX_FIELD(mirrorX)
DX_FIELD(cam)
DX_FIELD(oldCulling)
DX_REFLECT_END()

void CameraFlip::Awake() {
    cam = dx::Camera::main();
}

void CameraFlip::OnPreCull() {
    // A scene that marks its main camera after this object was created still gets it.
    if (!cam) cam = dx::Camera::main();
    if (!cam) {
        // This hook runs again and again, so the flag limits the warning to one.
        if (!avvisato_) dx::Log::Warning("CameraFlip: there is no main camera to flip");
        avvisato_ = true;
        return;
    }
    cam->ResetWorldToCameraMatrix();
    // The flip multiplies the current projection; without this reset a second mirrored frame would
    // give -1 * -1 = 1 and undo the mirror.
    cam->ResetProjectionMatrix();
    dx::Matrix4x4 p = cam->projectionMatrix();
    p = p * dx::Matrix4x4::Scale({mirrorX ? -1.0f : 1.0f, 1, 1});
    cam->SetProjectionMatrix(p);
}

void CameraFlip::OnPreRender() {
    if (mirrorX) oldCulling = dx::Graphics::invertCulling();
    dx::Graphics::SetInvertCulling(mirrorX);
}

void CameraFlip::OnPostRender() {
    if (mirrorX) dx::Graphics::SetInvertCulling(oldCulling);
}
