#pragma once
// Canvases, the scaler, group fades and rect masks.
//
//   auto* root = dx::SceneObject::Create("Canvas");
//   auto* canvas = root->AddComponent<dx::Canvas>();
//   auto* scaler = root->AddComponent<dx::CanvasScaler>();
//   scaler->uiScaleMode = dx::CanvasScaler::ScaleMode::ScaleWithScreenSize;
//   scaler->referenceResolution = {720, 1280};
//   scaler->matchWidthOrHeight = 0.5f;
//
// A root canvas covers the screen: its node sits at the screen centre with local scale = the scale
// factor, so world space under it is screen pixels and its children lay out in canvas units. A
// canvas nested inside another one with overrideSorting draws (and takes pointers) in its own layer,
// ordered by sortingOrder; that is how an open dropdown list lies above everything else.
// Graphics draw in hierarchy order (a later sibling above an earlier one).
#include <memory>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/ui/UIRect.h"

namespace dx {

class Graphic;
class CanvasGroup;

class Canvas : public Behaviour {
    DX_REFLECTED(Canvas)
  public:
    // Layer order among root canvases and override canvases; higher draws on top.
    int sortingOrder = 0;
    // A nested canvas with this set draws in its own layer at sortingOrder.
    bool overrideSorting = false;

    // Pixels per canvas unit (from the scaler on this object; 1 without one).
    float scaleFactor() const { return scaleFactor_; }
    bool isRootCanvas() const;
    // The topmost canvas above this one (itself for a root canvas).
    Canvas* rootCanvas() const;
    UIRect* rect() { return RectOf(object()); }

    // Scales and lays out every active canvas now (the event system and the UI pass do it each
    // frame; call it after changing layout when you need world positions in the same frame).
    static void ForceUpdateCanvases();

    // One draw / hit layer: a root canvas or an override canvas and its graphics in draw order.
    struct Layer {
        Canvas* canvas = nullptr;
        int sortingOrder = 0;
        std::vector<Graphic*> graphics;
    };
    // Layers of every active, enabled canvas, bottom first, with their active and enabled graphics
    // (callers skip what they do not draw or hit).
    static std::vector<Layer> CollectLayers();
    // The same layers without a copy: rebuilt only when the scenes changed (SceneVersion) or a
    // canvas's sorting did. Holding the result keeps it unchanged while callbacks rearrange the UI.
    static std::shared_ptr<const std::vector<Layer>> Layers();

    void Awake() override;

  private:
    void LayoutRoot();
    float scaleFactor_ = 1;
};

class CanvasScaler : public Component {
    DX_REFLECTED(CanvasScaler)
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;  // ConstantPixelSize
    // ScaleWithScreenSize: the layout's design size, and how much width (0) or height (1) decides
    // the scale; in between blends them geometrically.
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;
    // ConstantPhysicalSize: one canvas unit is 1/defaultDpi inch; fallbackScreenDpi stands in when
    // the platform does not know the screen's density.
    float fallbackScreenDpi = 96;
    float defaultDpi = 96;

    void SetReferenceResolution(Vector2 r) { referenceResolution = r; }
    // Scale factor for a screen of w x h pixels (degenerate settings give 1).
    float ComputeScaleFactor(int w, int h) const;
};

// The screen's density in dots per inch, or `fallback` when the platform reports none.
float ScreenDpiOr(float fallback);

// Alpha and interactivity for a whole subtree.
class CanvasGroup : public Component {
    DX_REFLECTED(CanvasGroup)
  public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a);  // clamped to [0, 1]; NaN ignored with a log line
    bool interactable = true;
    bool blocksRaycasts = true;
    // Ignore groups further up (their alpha and flags do not apply below this one).
    bool ignoreParentGroups = false;

    // Combined over the groups from `o` upwards.
    static float AlphaFor(const SceneObject& o);
    static bool InteractableFor(const SceneObject& o);
    static bool BlocksRaycastsFor(const SceneObject& o);

  private:
    float alpha_ = 1;
};

// Clips the drawing and the hit tests of everything below it to its own rectangle (axis-aligned).
class RectMask : public Component {
    DX_REFLECTED(RectMask)
  public:
    // The clip of `o`: the intersection of every RectMask rect above it; false when none applies.
    static bool ClipFor(const SceneObject& o, Rect& clip);
};

}  // namespace dx
