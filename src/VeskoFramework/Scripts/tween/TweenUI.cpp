/*
 * Turns menu moves and scales into ordinary tween records. MoveTo and ScaleTo first drop the
 * object's records of the same kind, then create a new one through VeskoTween and hand it to
 * Avvia, which sets the ease curve and the completion call. CurvaDi supplies the curves, which are
 * shared between records; the InSine one is built here on first use.
 */
#include "VeskoFramework/Scripts/tween/TweenUI.h"

#include <cmath>
#include <vector>

#include "VeskoFramework/Scripts/tween/VeskoTween.h"
#include "platform/math/Mathf.h"

namespace TweenUI {
namespace {

// 1 - cos(t pi / 2) as Hermite segments with exact values and slopes at nine keys; the cubic error
// per segment stays below 1e-5.
CurvaAnimazionePtr CostruisciInSine() {
    // The middle key, i = 4, has t = 0.5, value 1 - cos(pi / 4) = 0.293 and slope pi / 2 * sin(pi
    // / 4) = 1.111.
    constexpr int kSegmenti = 8;
    constexpr float kMezzoPi = dx::mathf::kPi / 2;
    std::vector<dx::Keyframe> keys;
    for (int i = 0; i <= kSegmenti; ++i) {
        const float t = static_cast<float>(i) / kSegmenti;
        const float pendenza = kMezzoPi * std::sin(t * kMezzoPi);
        keys.emplace_back(t, 1 - std::cos(t * kMezzoPi), pendenza, pendenza);
    }
    // The cosine of a rounded pi / 2 is not exactly 0, so both ends are pinned.
    keys.front().value = 0;
    keys.back().value = 1;
    return std::make_shared<const dx::AnimationCurve>(std::move(keys));
}

Tween::Ptr Avvia(Tween::Ptr t, Ease ease, std::function<void()> onComplete) {
    t->SetCurvaAnimazione(CurvaDi(ease));
    if (onComplete) t->SetOnComplete(std::move(onComplete));
    return t;
}

}  // namespace

CurvaAnimazionePtr CurvaDi(Ease ease) {
    switch (ease) {
        case Ease::OutQuad:
            return CurvaAnimazione::Logaritmica();
        case Ease::InQuad:
            return CurvaAnimazione::Esponenziale();
        case Ease::InSine: {
            static const CurvaAnimazionePtr inSine = CostruisciInSine();
            return inSine;
        }
        case Ease::Linear:
            break;
    }
    return CurvaAnimazione::Lineare();
}

Tween::Ptr MoveTo(dx::SceneObject* obj, dx::Vector3 worldPosition, float seconds, Ease ease,
                  std::function<void()> onComplete) {
    // Cancelling comes first: it matches by object and kind, so after the creation it would remove
    // the new move too.
    VeskoTween::Cancella(obj, Tween::TipoTween::Muovi);
    return Avvia(VeskoTween::Muovi(obj, worldPosition, seconds), ease, std::move(onComplete));
}

Tween::Ptr ScaleTo(dx::SceneObject* obj, dx::Vector3 localScale, float seconds, Ease ease,
                   std::function<void()> onComplete) {
    VeskoTween::Cancella(obj, Tween::TipoTween::Scala);
    return Avvia(VeskoTween::Scala(obj, localScale, seconds), ease, std::move(onComplete));
}

void Stop(dx::SceneObject* obj) {
    VeskoTween::Cancella(obj, Tween::TipoTween::Muovi);
    VeskoTween::Cancella(obj, Tween::TipoTween::Scala);
}

}  // namespace TweenUI
