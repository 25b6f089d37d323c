/*
 * Turns pointer positions and code calls into a clamped value and drives the fill and handle from
 * it. Value changes go through Set, which clamps, drops values equal to the current one, moves the
 * visuals and then notifies. Pointers take the path from screen point to normalised track position
 * to SetNormalizedValue. A press must come before a drag, because it records both the holding
 * pointer and the grab offset.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace dx {

DX_REFLECT_BEGIN(Slider, Selectable)
DX_FIELD(fillRect)
DX_FIELD(handleRect)
DX_METHOD(value)
DX_METHOD(SetValue)
DX_METHOD(SetValueWithoutNotify)
DX_METHOD(minValue)
DX_METHOD(maxValue)
DX_METHOD(SetMinValue)
DX_METHOD(SetMaxValue)
DX_METHOD(normalizedValue)
DX_METHOD(SetNormalizedValue)
DX_METHOD(wholeNumbers)
DX_METHOD(SetWholeNumbers)
DX_REFLECT_END()

namespace {
bool RejectNaN(float v, const Slider& s, const char* what) {
    if (!std::isnan(v)) return false;
    Log::Warning(std::string("Slider: ") + what + " of " + s.object().HierarchyPath() +
                 " is not a number; ignored");
    return true;
}
}  // namespace

float Slider::Clamp(float v) const {
    // Sorted here because the range may run backwards, with minValue_ above maxValue_.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = mathf::Clamp(v, lo, hi);
    // Rounding can leave a fractional range, so the result is clamped again to the whole numbers
    // inside it: with 0 to 2.6, a value of 2.6 rounds to 3 and comes back to 2.
    if (wholeNumbers_) v = mathf::Clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    if (RejectNaN(v, *this, "value")) return;
    v = Clamp(v);
    if (v == value_) return;
    value_ = v;
    // The visuals move before the event, so listeners find the slider already up to date.
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
    if (RejectNaN(v, *this, "minimum") || v == minValue_) return;
    minValue_ = v;
    Set(value_, true);
    // Needed even when Set changes nothing, because the same value now lies elsewhere on the
    // track: 5 in 0 to 10 is at 0.5, but at 0.25 once the maximum is 20.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (RejectNaN(v, *this, "maximum") || v == maxValue_) return;
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    if (on == wholeNumbers_) return;
    wholeNumbers_ = on;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    // An empty range would make the interpolation divide by zero.
    if (mathf::Approximately(minValue_, maxValue_)) return 0;
    return mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float t) {
    if (RejectNaN(t, *this, "normalised value")) return;
    Set(mathf::LerpUnclamped(minValue_, maxValue_, mathf::Clamp01(t)), true);
}

void Slider::SetDirection(SliderDirection d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const int axis = vertical() ? 1 : 0;
    const bool rev = Reversed();
    // Replaces the coordinate on the slider's axis and leaves the other, so fill and handle span
    // the full cross axis from 0 to 1.
    auto along = [axis](Vector2 base, float v) {
        (axis == 0 ? base.x : base.y) = v;
        return base;
    };
    // A reversed fill grows from the far end: at t = 0.25 it covers 0.75 to 1.
    if (UIRect* f = fillRect.get())
        f->SetAnchors(along(Vector2::zero(), rev ? 1 - t : 0), along(Vector2::one(), rev ? 1 : t));
    if (UIRect* h = handleRect.get()) {
        float p = rev ? 1 - t : t;
        h->SetAnchors(along(Vector2::zero(), p), along(Vector2::one(), p));
    }
}

UIRect* Slider::TrackRect() {
    if (UIRect* h = handleRect.get())
        if (UIRect* p = h->parentRect()) return p;
    if (UIRect* f = fillRect.get())
        if (UIRect* p = f->parentRect()) return p;
    return RectOf(object());
}

bool Slider::PointToNormalized(Vector2 screen, float& t) {
    Vector2 c[4];
    TrackRect()->GetWorldCorners(c);
    // a and b are the midpoints of the track's two end edges, so the line between them follows the
    // track when it is rotated or scaled.
    Vector2 a = vertical() ? (c[0] + c[1]) * 0.5f : (c[0] + c[3]) * 0.5f;
    Vector2 b = vertical() ? (c[3] + c[2]) * 0.5f : (c[1] + c[2]) * 0.5f;
    Vector2 d = b - a;
    float l2 = d.sqrMagnitude();
    if (l2 < 1e-6f || !std::isfinite(l2)) return false;
    // Projects the point onto the line from a to b. With a = (100, 50), b = (300, 50) and the
    // point (150, 80), t is 50 * 200 / 40000 = 0.25. It is not clamped, so points past the ends
    // give values below 0 or above 1.
    t = Vector2::Dot(screen - a, d) / l2;
    if (Reversed()) t = 1 - t;
    return true;
}

void Slider::OnPointerDown(PointerEvent& e) {
    Selectable::OnPointerDown(e);
    // The base class refuses the press when the slider is not interactable, and then the value
    // must not jump.
    if (!HeldBy(e.pointerId)) return;
    e.useDragThreshold = false;
    float t;
    if (!PointToNormalized(e.position, t)) return;
    UIRect* h = handleRect.get();
    if (h && h->ContainsScreenPoint(e.position)) {
        // Keeps the handle from jumping to the pointer: touched at 0.53 with the value at 0.50,
        // the offset is 0.03, and a drag to 0.73 gives 0.70.
        grabOffset_ = t - normalizedValue();
    } else {
        grabOffset_ = 0;
        SetNormalizedValue(t);
    }
}

void Slider::OnDrag(PointerEvent& e) {
    if (!HeldBy(e.pointerId) || !IsInteractable()) return;
    float t;
    if (PointToNormalized(e.position, t)) SetNormalizedValue(t - grabOffset_);
}

}  // namespace dx
