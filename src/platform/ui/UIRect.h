#pragma once
// The anchored rectangle of a widget, laid over its scene node.
//
//   auto* r = obj->AddComponent<dx::UIRect>();
//   r->SetAnchors({1, 1}, {1, 1});       // top-right corner of the parent rectangle
//   r->SetPivot({1, 1});
//   r->SetSize({160, 60});
//   r->SetAnchoredPosition({-20, -20});  // 20 units in from the corner
//
// Units are canvas units: pixels divided by the canvas scale factor. The node is the truth for
// placement: the rectangle's pivot sits at the node's local position, in the parent rectangle's
// space (origin at the parent's pivot), so tweening the node's world position or local scale moves
// and scales the widget with its children. The anchored position (pivot relative to the anchor
// reference point) is kept when the parent rectangle changes size or pivot: SyncLayout moves the
// node by the difference. World space under a screen-space canvas is screen pixels, origin at the
// bottom-left, like touches.
#include <cstdint>

#include "platform/math/Math.h"
#include "platform/scene/Behaviour.h"

namespace dx {

class Canvas;

class UIRect : public Component {
    DX_REFLECTED(UIRect)
  public:
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    // Size beyond what the anchors span (the full size when both anchors coincide).
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 a);
    void SetAnchorMax(Vector2 a);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 p);
    void SetSizeDelta(Vector2 s);
    // Sets the size whatever the anchors span (sizeDelta = size - anchored span).
    void SetSize(Vector2 size);
    // Stretches to fill the parent rectangle, inset by `inset` on every side.
    void Stretch(float inset = 0);

    Vector2 anchoredPosition();
    void SetAnchoredPosition(Vector2 p);
    // Corner offsets from the anchors (lower-left and upper-right), as a layout editor shows them.
    Vector2 offsetMin();
    Vector2 offsetMax();
    void SetOffsets(Vector2 min, Vector2 max);

    // Size in canvas units (never negative).
    Vector2 size() const;
    // The rectangle in the node's own space: pivot at the origin.
    Rect rect() const;
    // Corners in world space (screen pixels under a screen-space canvas), counter-clockwise from the
    // bottom-left. Exact under rotation and scale.
    void GetWorldCorners(Vector2 (&out)[4]) const;
    // Axis-aligned bounds of the world corners.
    Rect worldRect() const;
    Vector2 worldCenter() const;
    // Whether a screen point lies inside the (possibly rotated) rectangle. A rectangle scaled to
    // zero contains nothing.
    bool ContainsScreenPoint(Vector2 p) const;
    // The screen point as a position in the rect's own space; false when the node is scaled to zero.
    bool ScreenToLocal(Vector2 p, Vector2& local) const;

    // The rect of the parent node's object, if it has one.
    UIRect* parentRect() const;
    // The canvas this rect belongs to (the nearest Canvas up the hierarchy, itself included).
    Canvas* canvas() const;

    // Moves the node so the anchored position survives a change of the parent's size or pivot, or
    // of this rect's anchors or pivot. Called top-down by the canvas each frame; cheap when nothing
    // changed.
    void SyncLayout();

  private:
    friend class Canvas;
    Vector2 AnchorReference() const;
    Vector2 ParentSize() const;
    Vector2 ParentPivot() const;
    // Makes this the rect of a root canvas, `size` the screen's in canvas units.
    void Drive(Vector2 size);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Vector2 lastReference_{};
    bool synced_ = false;
    // Set by a root canvas: the size the screen gives it instead of the anchors.
    bool driven_ = false;
    Vector2 drivenSize_{};

    // What a kept size was worked out for: rect fields anywhere, the scenes' shape, the screen.
    struct SizeKey {
        std::uint64_t layout = 0, scene = 0;
        int screenWidth = 0, screenHeight = 0;
        bool operator==(const SizeKey&) const = default;
    };
    mutable SizeKey sizeFor_;
    mutable Vector2 sizeKept_;
    mutable UIRect* parent_ = nullptr;
    mutable std::uint64_t parentFor_ = 0;  // scene version parent_ was found for
};

// The rect of an object, added when missing (widgets call it so that every widget has one).
UIRect* RectOf(SceneObject& o);

}  // namespace dx
