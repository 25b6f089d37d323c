/*
 * Works out where a widget's rectangle lies from its anchors, pivot, size delta and parent
 * rectangle, and moves the scene node to match. Placement lives in the node's local position;
 * lastReference_ holds the anchor point that position was made for, and SyncLayout shifts the node
 * when that point moves. Sizes are pulled on demand up the chain of parents and kept until the
 * layout version, the scene version or the screen size changes. World corners come from the size,
 * the pivot and the node's matrix, and the bounds, hit test and local conversion build on them.
 */
#include "platform/ui/UIRect.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"

namespace dx {

DX_REFLECT_BEGIN(UIRect, Component)
DX_METHOD(anchoredPosition)
DX_METHOD(SetAnchoredPosition)
DX_METHOD(SetPivot)
DX_METHOD(SetSize)
DX_METHOD(SetSizeDelta)
DX_METHOD(size)
DX_METHOD(worldCenter)
DX_REFLECT_END()

namespace {
// Moves whenever a field that a rect's size depends on changes in any rect, so a kept size (which
// also depends on its parents' sizes) knows when to be worked out again.
std::uint64_t g_layoutVersion = 1;

// Positive when b points counter-clockwise from a, zero when they are parallel.
float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}
Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
}  // namespace

UIRect* RectOf(SceneObject& o) {
    if (auto* r = o.GetComponent<UIRect>()) return r;
    return o.AddComponent<UIRect>();
}

UIRect* UIRect::parentRect() const {
    // Every change of parent or of the components moves the scene version.
    if (parentFor_ != SceneVersion()) {
        SceneNode* p = node().parent();
        parent_ = p ? p->object().GetComponent<UIRect>() : nullptr;
        parentFor_ = SceneVersion();
    }
    return parent_;
}

Canvas* UIRect::canvas() const {
    return object().GetComponentInParent<Canvas>();
}

Vector2 UIRect::ParentSize() const {
    if (UIRect* p = parentRect()) return p->size();
    return Vector2(float(Screen::width()), float(Screen::height()));
}

Vector2 UIRect::ParentPivot() const {
    if (UIRect* p = parentRect()) return p->pivot();
    return Vector2::zero();  // world space: the screen, origin bottom-left
}

// The point between the anchors picked by the pivot, measured from the parent's pivot. With both
// anchors at (1, 1) in an 800 by 600 parent whose pivot is (0.5, 0.5), it is (400, 300).
Vector2 UIRect::AnchorReference() const {
    Vector2 a = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
    return Mul(a - ParentPivot(), ParentSize());
}

void UIRect::SyncLayout() {
    if (driven_) return;
    Vector2 ref = AnchorReference();
    // The first call takes the node's position as it stands and only records the reference; there
    // is no earlier one to measure a shift from.
    if (!synced_) {
        lastReference_ = ref;
        synced_ = true;
        return;
    }
    if (ref == lastReference_) return;
    Vector3 p = node().localPosition();
    // Adding the difference, rather than setting a position, keeps moves made directly on the
    // node, such as a tween's.
    node().SetLocalPosition(Vector3(p.x + ref.x - lastReference_.x, p.y + ref.y - lastReference_.y, p.z));
    lastReference_ = ref;
}

void UIRect::SetAnchorMin(Vector2 a) {
    SetAnchors(a, anchorMax_);
}
void UIRect::SetAnchorMax(Vector2 a) {
    SetAnchors(anchorMin_, a);
}

void UIRect::SetAnchors(Vector2 min, Vector2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    // Settles the old reference first. On a rect not synced before, the second call would
    // otherwise just record the new reference and leave the node where it was.
    SyncLayout();
    anchorMin_ = min;
    anchorMax_ = max;
    ++g_layoutVersion;
    SyncLayout();
}

void UIRect::SetPivot(Vector2 p) {
    if (p == pivot_) return;
    // Synced on both sides as in SetAnchors. The layout version stays put because no size depends
    // on a pivot.
    SyncLayout();
    pivot_ = p;
    SyncLayout();
}

void UIRect::SetSizeDelta(Vector2 s) {
    if (!std::isfinite(s.x) || !std::isfinite(s.y)) {
        Log::Warning("UIRect: size of " + object().HierarchyPath() + " is not a number; ignored");
        return;
    }
    if (s == sizeDelta_) return;
    sizeDelta_ = s;
    ++g_layoutVersion;
}

void UIRect::Drive(Vector2 size) {
    const Vector2 centre(0.5f, 0.5f);
    // The version moves only on a real change, so driving with the same size again leaves the kept
    // sizes of other rects valid.
    if (!driven_ || size != drivenSize_ || anchorMin_ != centre || anchorMax_ != centre) ++g_layoutVersion;
    driven_ = true;
    drivenSize_ = size;
    pivot_ = centre;
    anchorMin_ = anchorMax_ = centre;
}

void UIRect::SetSize(Vector2 size) {
    // With anchors spanning the full width of an 800 unit parent, a width of 160 gives a size
    // delta of -640.
    SetSizeDelta(size - Mul(anchorMax_ - anchorMin_, ParentSize()));
}

void UIRect::Stretch(float inset) {
    SetAnchors(Vector2::zero(), Vector2::one());
    SetOffsets(Vector2(inset, inset), Vector2(-inset, -inset));
}

Vector2 UIRect::anchoredPosition() {
    SyncLayout();
    Vector3 p = node().localPosition();
    return Vector2(p.x, p.y) - lastReference_;
}

void UIRect::SetAnchoredPosition(Vector2 a) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y)) {
        Log::Warning("UIRect: position of " + object().HierarchyPath() + " is not a number; ignored");
        return;
    }
    SyncLayout();
    Vector3 p = node().localPosition();
    node().SetLocalPosition(Vector3(lastReference_.x + a.x, lastReference_.y + a.y, p.z));
}

// With size delta (160, 60), pivot (1, 1) and anchored position (-20, -20), the lower-left offset
// is (-180, -80) and the upper-right one (-20, -20).
Vector2 UIRect::offsetMin() {
    return anchoredPosition() - Mul(sizeDelta_, pivot_);
}
Vector2 UIRect::offsetMax() {
    return anchoredPosition() + Mul(sizeDelta_, Vector2::one() - pivot_);
}

void UIRect::SetOffsets(Vector2 min, Vector2 max) {
    // The size goes first, as the position below is worked out from the new sizeDelta_.
    SetSizeDelta(max - min);
    SetAnchoredPosition(min + Mul(sizeDelta_, pivot_));
}

Vector2 UIRect::size() const {
    // Layout sync and hit tests ask for sizes all the time; working one out climbs the parents.
    const SizeKey now{g_layoutVersion, SceneVersion(), Screen::width(), Screen::height()};
    if (now != sizeFor_) {
        Vector2 s = driven_ ? drivenSize_ : sizeDelta_ + Mul(anchorMax_ - anchorMin_, ParentSize());
        // Insets wider than the parent make the sum negative, which is kept as zero.
        sizeKept_ = Vector2(std::max(0.0f, s.x), std::max(0.0f, s.y));
        sizeFor_ = now;
    }
    return sizeKept_;
}

Rect UIRect::rect() const {
    Vector2 s = size();
    return Rect(-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y);
}

void UIRect::GetWorldCorners(Vector2 (&out)[4]) const {
    Rect r = rect();
    const Matrix4x4& m = node().localToWorldMatrix();
    const Vector2 local[4] = {
        {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    for (int i = 0; i < 4; ++i) {
        Vector3 w = m.MultiplyPoint3x4(Vector3(local[i].x, local[i].y, 0));
        out[i] = Vector2(w.x, w.y);
    }
}

Rect UIRect::worldRect() const {
    Vector2 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Vector2 UIRect::worldCenter() const {
    Vector2 c[4];
    GetWorldCorners(c);
    return (c[0] + c[2]) * 0.5f;
}

bool UIRect::ContainsScreenPoint(Vector2 p) const {
    Vector2 c[4];
    GetWorldCorners(c);
    float area = Cross(c[1] - c[0], c[3] - c[0]);
    if (std::fabs(area) < 1e-6f || !std::isfinite(area)) return false;
    float sign = area > 0 ? 1.0f : -1.0f;  // a mirrored node turns the corners clockwise
    // The point must lie on the inner side of the four edges; a cross product of zero, a point on
    // an edge, counts as inside.
    for (int i = 0; i < 4; ++i)
        if (sign * Cross(c[(i + 1) % 4] - c[i], p - c[i]) < 0) return false;
    return true;
}

bool UIRect::ScreenToLocal(Vector2 p, Vector2& local) const {
    Vector2 c[4];
    GetWorldCorners(c);
    Vector2 ex = c[1] - c[0], ey = c[3] - c[0];
    float lx = ex.sqrMagnitude(), ly = ey.sqrMagnitude();
    // These are squared lengths, so the limit is an edge of about a millionth of a unit; it also
    // guards the divisions below.
    if (lx < 1e-12f || ly < 1e-12f) return false;
    Rect r = rect();
    // u and v are fractions along the bottom and left edges. They are not clamped, so a point
    // outside the rect gives a local position outside it.
    float u = Vector2::Dot(p - c[0], ex) / lx, v = Vector2::Dot(p - c[0], ey) / ly;
    local = Vector2(r.xMin() + u * r.width, r.yMin() + v * r.height);
    return true;
}

}  // namespace dx
