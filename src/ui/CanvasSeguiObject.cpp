/*
 * Moves a UI node every frame to the screen point of the target. Start must have set trans before
 * Update can place anything, while the main camera is looked up anew each frame.
 */
#include "ui/CanvasSeguiObject.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"

DX_REFLECT_BEGIN(CanvasSeguiObject, dx::Behaviour)
DX_FIELD(target)
DX_FIELD(trans)
DX_REFLECT_END()

void CanvasSeguiObject::Start() {
    trans = &object();
}

void CanvasSeguiObject::Update() {
    dx::Camera* cam = dx::Camera::main();
    if (!target || !cam || !trans) {
        if (!warned_)
            dx::Log::Warning(std::string("CanvasSeguiObject: ") +
                             (!target ? "target is not set" : "no main camera"));
        warned_ = true;
        return;
    }
    // Rearms the warning, so a reference lost again later is logged again, but not on every frame.
    warned_ = false;
    trans->node().SetPosition(cam->WorldToScreenPoint(target->node().position()));
}
