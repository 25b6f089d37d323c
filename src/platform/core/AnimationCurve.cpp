/*
 * Keeps keys in time order and computes the curve's value at a given time. Evaluate handles times
 * at or beyond the end keys, finds the surrounding pair by binary search and passes it to Segment,
 * which picks a step, a Hermite cubic or a Bezier. The Bezier case first needs SolveForTime to
 * turn a time into a curve parameter. The searches in Evaluate and AddKey depend on the order that
 * SetKeys and AddKey maintain.
 */
#include "platform/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace dx {
namespace {

constexpr double kThird = 1.0 / 3.0;

double Clamp01(double v) {
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

double Bezier(double p0, double p1, double p2, double p3, double s) {
    const double u = 1.0 - s;
    return u * u * u * p0 + 3.0 * u * u * s * p1 + 3.0 * u * s * s * p2 + s * s * s * p3;
}

double BezierSlope(double p0, double p1, double p2, double p3, double s) {
    const double u = 1.0 - s;
    return 3.0 * u * u * (p1 - p0) + 6.0 * u * s * (p2 - p1) + 3.0 * s * s * (p3 - p2);
}

// Parameter s in [0, 1] where the time coordinate, which grows monotonically with s, equals x
// (all in units of the interval, x in [0, 1]). Newton steps kept inside a shrinking bracket.
double SolveForTime(double c1, double c2, double x) {
    // Starting at s = x is already exact for c1 = 1/3 and c2 = 2/3, where time is linear in s.
    double lo = 0.0, hi = 1.0, s = x;
    for (int i = 0; i < 64; ++i) {
        const double f = Bezier(0.0, c1, c2, 1.0, s) - x;
        if (std::fabs(f) < 1e-9) break;
        // Time grows with s, so a positive f means s is too large and becomes the upper bound;
        // otherwise it becomes the lower one.
        if (f > 0)
            hi = s;
        else
            lo = s;
        const double d = BezierSlope(0.0, c1, c2, 1.0, s);
        // A nearly flat slope would throw the Newton step far away, so -1 is used to fail the
        // bracket test below and force a bisection. With c1 = 1 and c2 = 0, for example, the slope
        // at s = 0.5 is 0.
        double next = d > 1e-12 ? s - f / d : -1.0;
        if (next <= lo || next >= hi) next = 0.5 * (lo + hi);
        s = next;
        if (hi - lo < 1e-12) break;
    }
    return s;
}

float Segment(const Keyframe& a, const Keyframe& b, float time) {
    const double dt = double(b.time) - double(a.time);
    // Written as a negation so that NaN is caught along with equal times, before the division by
    // dt.
    if (!(dt > 0.0)) return b.value;
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    const double x = (double(time) - double(a.time)) / dt;
    const double v0 = a.value, v1 = b.value;
    // Tangents are per unit of time, while x runs from 0 to 1, so they are scaled by the interval:
    // slope 2 over 0.5 becomes 1.
    const double m0 = double(a.outTangent) * dt, m1 = double(b.inTangent) * dt;

    if (!a.outWeighted() && !b.inWeighted()) {
        const double x2 = x * x, x3 = x2 * x;
        return float((2 * x3 - 3 * x2 + 1) * v0 + (x3 - 2 * x2 + x) * m0 + (-2 * x3 + 3 * x2) * v1 +
                     (x3 - x2) * m1);
    }
    const double w0 = a.outWeighted() ? Clamp01(a.outWeight) : kThird;
    const double w1 = b.inWeighted() ? Clamp01(b.inWeight) : kThird;
    // Control points in interval units: time (0, w0, 1 - w1, 1), value along the tangents.
    const double s = SolveForTime(w0, 1.0 - w1, x);
    return float(Bezier(v0, v0 + w0 * m0, v1 - w1 * m1, v1, s));
}

bool ByTime(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

}  // namespace

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    std::stable_sort(keys.begin(), keys.end(), ByTime);
    keys_ = std::move(keys);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    if (!std::isfinite(key.time)) {
        Log::Warning("AnimationCurve: a key needs a finite time");
        return -1;
    }
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key, ByTime);
    // lower_bound gives the first key that is not earlier, so a key with the same time can only be
    // found here.
    if (it != keys_.end() && it->time == key.time) return -1;
    auto pos = keys_.insert(it, key);
    return int(pos - keys_.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length() || !std::isfinite(key.time)) return -1;
    // Checked before the erase so that a refused move leaves the curve unchanged. The new index
    // counts after the removal: with keys at 0, 1 and 2, moving key 0 to 1.5 returns 1.
    for (int i = 0; i < length(); ++i)
        if (i != index && keys_[size_t(i)].time == key.time) return -1;
    keys_.erase(keys_.begin() + index);
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // NaN must be caught here: it fails every comparison, so upper_bound would return end() and
    // the code below would dereference it.
    if (std::isnan(time) || time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // First key strictly after `time`; its predecessor starts the segment.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    // The checks above leave a time strictly between the first and last keys, so both neighbours
    // exist.
    return Segment(*(next - 1), *next, time);
}

}  // namespace dx
