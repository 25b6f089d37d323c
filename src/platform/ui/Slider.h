#pragma once
// A slider: a value kept inside [minValue, maxValue] (for a reversed range, between the two). Every
// change of the value, by a pointer or by code, raises onValueChanged once with the new value;
// SetValueWithoutNotify changes it silently; setting the value it already has raises nothing.
// NaN is ignored with a log line.
//
// Pointers: pressing on the track jumps the value to the pointer, pressing on the handle grabs it
// where it was touched; dragging follows the pointer along the track in any rotation or scale.
// The track is the parent rect of the handle (the "handle slide area"), else the slider's own rect.
// fillRect and handleRect, when set, are placed by the value (their anchors are driven).
#include "platform/ui/Selectable.h"

namespace dx {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
    DX_REFLECTED(Slider)
  public:
    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    // Changing the range clamps the value; a value that changes that way notifies.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    // Values snap to integers.
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    SliderDirection direction() const { return direction_; }
    void SetDirection(SliderDirection d);
    bool vertical() const {
        return direction_ == SliderDirection::BottomToTop || direction_ == SliderDirection::TopToBottom;
    }

    EventSlot<float> onValueChanged;

    Ref<UIRect> fillRect;
    Ref<UIRect> handleRect;

    void OnPointerDown(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void Start() override { UpdateVisuals(); }

    // Drives fill and handle from the value (automatic on every change).
    void UpdateVisuals();

  private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    UIRect* TrackRect();
    // Normalised position of a screen point along the track; false when the track has no length.
    bool PointToNormalized(Vector2 screen, float& t);
    bool Reversed() const {
        return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
    }

    float value_ = 0;
    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    float grabOffset_ = 0;  // normalised offset between the pointer and the handle centre
};

}  // namespace dx
