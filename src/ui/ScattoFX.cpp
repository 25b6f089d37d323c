/*
 * Runs the flash on two clocks: a tween fades the image while Update counts frame time to switch
 * the object off.
 */
#include "ui/ScattoFX.h"

#include "VeskoFramework/Scripts/tween/VeskoTween.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"

DX_REFLECT_BEGIN(ScattoFX, dx::Behaviour)
DX_FIELD(img)
DX_FIELD(timer)
DX_REFLECT_END()

void ScattoFX::OnEnable() {
    if (!img) {
        dx::Log::Warning("ScattoFX: img is not set");
        return;
    }
    img->SetColor({1, 1, 1, 1});
    VeskoTween::Alpha(img.get(), 0, kDurata)->SetIgnoreTimeScale(true);
}

void ScattoFX::Update() {
    timer += dx::Time::deltaTime();
    if (timer > kDurata) {
        // Cleared before switching off, so the next flash counts from 0.
        timer = 0;
        object().SetActive(false);
    }
}
