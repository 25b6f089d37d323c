#pragma once
// The value-tween library of the menus and the suggestion box: move a scene object's world position
// or change its local scale over a duration with an ease, then call back. Built on VeskoTween: the
// calls return ordinary tween records that queries, pauses and cancellations understand.
//
//   TweenUI::MoveTo(menuSetting, menuSettingFine->node().position(), 0.35f, TweenUI::Ease::OutQuad);
//   TweenUI::ScaleTo(bottone, dx::Vector3::zero(), 0.35f, TweenUI::Ease::OutQuad,
//                    [&] { DisattivaMenuSetting(); });
//
// Eases, with t the elapsed fraction and p the fraction of the way: Linear p = t; OutQuad
// p = 1 - (1 - t)^2; InQuad p = t^2; InSine p = 1 - cos(t * pi / 2) (within 1e-5).
// A new MoveTo on an object replaces the move that is still running on it, and a new ScaleTo the
// running scale: the replaced tween stops where it is, without its completion call, so an old "then
// hide" cannot fire after the panel was sent back. The target is read when the call is made; the
// start is the object's value at the tween's first frame. Durations of 0 or less finish on the first
// frame. Frame time is the scaled app time. A destroyed object ends its tween without the completion
// call. Main thread only.
#include <functional>

#include "VeskoFramework/Scripts/tween/Tween.h"
#include "platform/math/Math.h"
#include "platform/scene/SceneObject.h"

namespace TweenUI {

enum class Ease { Linear, OutQuad, InQuad, InSine };

// The curve of an ease (shared, read-only).
CurvaAnimazionePtr CurvaDi(Ease ease);

Tween::Ptr MoveTo(dx::SceneObject* obj, dx::Vector3 worldPosition, float seconds, Ease ease,
                  std::function<void()> onComplete = {});
Tween::Ptr ScaleTo(dx::SceneObject* obj, dx::Vector3 localScale, float seconds, Ease ease,
                   std::function<void()> onComplete = {});

// Stops the object's running moves and scales at once, without completion calls.
void Stop(dx::SceneObject* obj);

}  // namespace TweenUI
