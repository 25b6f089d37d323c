#pragma once
// The platform's curve type: keys (time, value, tangents, weights) joined by cubic segments.
//
// Between two keys the segment is a Hermite cubic when neither facing side is weighted. When a side
// is weighted, its inner control point sits at weight x interval along its tangent and the segment is
// a Bezier curve in (time, value), solved for the parameter that gives the asked time; an unweighted
// side counts as weight 1/3, which makes it the same as the Hermite form. Weights are clamped to
// [0, 1] so that time stays monotonic along a segment. An infinite tangent on either facing side
// makes the segment a step that holds the left key's value.
//
// Evaluate clamps outside the keys: before the first key it gives the first value, after the last the
// last value. No keys give 0; one key gives its value.
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace dx {

enum class WeightedMode { None = 0, In = 1, Out = 2, Both = 3 };

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;            // slope arriving at the key (value per unit of time)
    float outTangent = 0;           // slope leaving the key
    float inWeight = 1.0f / 3.0f;   // share of the previous interval the in-side handle spans
    float outWeight = 1.0f / 3.0f;  // share of the next interval the out-side handle spans
    WeightedMode weightedMode = WeightedMode::None;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float in, float out)
        : time(time_), value(value_), inTangent(in), outTangent(out) {}
    constexpr Keyframe(float time_, float value_, float in, float out, float inW, float outW,
                       WeightedMode mode = WeightedMode::Both)
        : time(time_),
          value(value_),
          inTangent(in),
          outTangent(out),
          inWeight(inW),
          outWeight(outW),
          weightedMode(mode) {}

    bool inWeighted() const { return weightedMode == WeightedMode::In || weightedMode == WeightedMode::Both; }
    bool outWeighted() const {
        return weightedMode == WeightedMode::Out || weightedMode == WeightedMode::Both;
    }
    bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}
    explicit AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

    // Keys sorted by time.
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return int(keys_.size()); }
    const Keyframe& operator[](int i) const { return keys_[std::size_t(i)]; }
    // Sorts by time (stable); keys with equal times are all kept.
    void SetKeys(std::vector<Keyframe> keys);

    // Inserts in time order and returns the index; -1 (nothing added) when a key already has that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Replaces key i (which may move to keep the order); returns its new index, -1 for a bad index or a
    // time taken by another key.
    int MoveKey(int index, const Keyframe& key);
    // Out-of-range indices are ignored.
    void RemoveKey(int index);

    float Evaluate(float time) const;

    bool operator==(const AnimationCurve&) const = default;

  private:
    std::vector<Keyframe> keys_;
};

}  // namespace dx
