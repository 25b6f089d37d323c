#pragma once
// A UI element that follows a scene object on screen: each frame its own node is placed at the main
// camera's screen point (pixel x, pixel y, depth) of the target's world position. Under a root canvas
// world space is screen pixels, so the element sits over the object.
#include "platform/scene/Behaviour.h"

class CanvasSeguiObject : public dx::Behaviour {
    DX_REFLECTED(CanvasSeguiObject)
  public:
    dx::Ref<dx::SceneObject> target;  // node to follow
    dx::Ref<dx::SceneObject> trans;   // own node (taken at start)

    void Start() override;
    void Update() override;

  private:
    bool warned_ = false;
};
