#pragma once
// The mouse wheel zooms the orbit controller's view on a desktop: a notch narrows or widens the field of
// view (or the orthographic half-height) by a tenth, within the controller's own limits, and the drag
// camera follows at once, as it does after a pinch. A locked view does not zoom, as it does not pinch;
// a wheel turned over the menus is theirs.
#include "platform/core/Reflection.h"
#include "platform/scene/Behaviour.h"
#include "view/CameraNuova.h"

class RotellaZoom : public dx::Behaviour {
    DX_REFLECTED(RotellaZoom)
  public:
    static constexpr float kPassoTacca = 0.1f;  // share of the zoom a wheel notch changes
    dx::Ref<CameraNuova> camera;
    void Update() override;
};
