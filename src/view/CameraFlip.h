#pragma once
// CameraFlip: mirrors the rendered picture left to right by flipping the projection, not the scene.
// Put it on the main camera's object: its hooks run for that camera.
//
//   auto* flip = mainCameraObject->AddComponent<CameraFlip>();
//   flip->mirrorX = true;  // from the next frame on, the picture (and every capture) is mirrored
//
// Before the camera culls, every frame, both matrices of `cam` go back to being computed from its node
// and settings, and the projection is set again, multiplied by diag(-1, 1, 1, 1) when mirrored: zoom
// and projection changes show at once, and toggling the mirror never leaves a stale flip behind.
// Mirroring reverses every triangle's winding on screen, so while a mirrored camera renders the
// platform's culling inversion is on (and put back as it was afterwards); an unmirrored camera sets
// it off before it renders and leaves it so.
//
// Between frames `cam` keeps the projection set here, so rays cast through the mirrored picture hit
// what the user sees under the finger.
#include "platform/core/Object.h"
#include "platform/scene/Behaviour.h"

namespace dx {
class Camera;
}

class CameraFlip : public dx::Behaviour {
    DX_REFLECTED(CameraFlip)
  public:
    bool mirrorX = false;     // written by the appearance settings with the orbit controller's flag
    dx::Ref<dx::Camera> cam;  // the camera flipped: the scene's main camera, looked up on creation
    bool oldCulling = false;  // the culling inversion as it was before this camera rendered

    void Awake() override;
    void OnPreCull() override;
    void OnPreRender() override;
    void OnPostRender() override;

  private:
    bool avvisato_ = false;
};
