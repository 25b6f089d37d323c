#pragma once
// CameraMove: an orbit rig. The camera on this object circles `target` at `distance`, pitched by `y`
// (held in [yMinLimit, yMaxLimit] degrees) and turned by `x`, and glides towards that place at
// `cameraSpeed` per second while its rotation follows at once.
//
// One finger moving turns it (pixels x 0.02 x speed); two fingers moving change `distance` by their
// relative motion (spreading moves the camera out), the mouse wheel by a share of itself per notch
// (kAsseRotella per notch, like a wheel axis). `distance` is clamped to [minDistance, maxDistance]
// at the start of each frame, so a pinch step shows clamped from the next frame.
// Runs only while `target` is set and this object carries a camera. A non-finite angle or distance
// (a NaN from outside) is put back to its last good value, so the camera never takes a NaN.
#include "platform/core/Object.h"
#include "platform/scene/Behaviour.h"
#include "view/Vista.h"

class CameraMove : public dx::Behaviour {
    DX_REFLECTED(CameraMove)
  public:
    static constexpr float kAsseRotella = 0.1f;  // wheel axis per notch

    // ---- settings ----
    dx::Ref<dx::SceneObject> target;  // node: the point circled
    float distance = 1.5f;
    int cameraSpeed = 5;
    float xSpeed = 175;
    float ySpeed = 75;
    float pinchSpeed = 0.01f;  // the scene sets its own
    int yMinLimit = 10;
    int yMaxLimit = 80;
    float minDistance = 0.5f;
    float maxDistance = 1.5f;

    // ---- state ----
    float x = 0;         // yaw, degrees
    float y = 0;         // pitch, degrees
    float lastDist = 0;  // finger distance of the last pinch step, pixels
    float curDist = 0;

    void Start() override;
    void Update() override;

  private:
    vista::Avvisi avvisi_{"CameraMove"};
};
