/*
 * Fits root canvases to the screen and gathers the active graphics into layers ordered by
 * sortingOrder. Both results are cached per engine and hold while SceneVersion is unchanged; the
 * layers are also checked against the sorting fields they were built from. A layout pass sets a
 * root's scale and size first and then syncs the rects below it. Group alpha, interactivity and
 * mask clips are not cached: each query walks from the object up through its parents.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Graphic.h"

namespace dx {

DX_REFLECT_BEGIN(Canvas, Behaviour)
DX_FIELD(sortingOrder)
DX_FIELD(overrideSorting)
DX_METHOD(scaleFactor)
DX_REFLECT_END()

DX_REFLECT_BEGIN(CanvasScaler, Component)
DX_FIELD(scaleFactor)
DX_FIELD(referenceResolution)
DX_FIELD(matchWidthOrHeight)
DX_FIELD(fallbackScreenDpi)
DX_FIELD(defaultDpi)
DX_METHOD(SetReferenceResolution)
DX_REFLECT_END()

DX_REFLECT_BEGIN(CanvasGroup, Component)
DX_FIELD(interactable)
DX_FIELD(blocksRaycasts)
DX_FIELD(ignoreParentGroups)
DX_METHOD(alpha)
DX_METHOD(SetAlpha)
DX_REFLECT_END()

DX_REFLECT_BEGIN(RectMask, Component)
DX_REFLECT_END()

void Canvas::Awake() {
    RectOf(object());
}

bool Canvas::isRootCanvas() const {
    for (SceneNode* n = node().parent(); n; n = n->parent())
        if (n->object().GetComponent<Canvas>()) return false;
    return true;
}

// The walk goes all the way up, so the last canvas found is the topmost; without a canvas above,
// it is this one.
Canvas* Canvas::rootCanvas() const {
    Canvas* top = const_cast<Canvas*>(this);
    for (SceneNode* n = node().parent(); n; n = n->parent())
        if (auto* c = n->object().GetComponent<Canvas>()) top = c;
    return top;
}

void Canvas::LayoutRoot() {
    const int w = Screen::width(), h = Screen::height();
    auto* scaler = GetComponent<CanvasScaler>();
    float s = scaler ? scaler->ComputeScaleFactor(w, h) : 1.0f;
    scaleFactor_ = s;
    // The rect is in canvas units and the node's scale brings it back to pixels: 1920x1080 at s =
    // 1.5 gives 1280x720, centred at (960, 540). ComputeScaleFactor returns only finite values
    // above 0.0001, so the division holds.
    rect()->Drive(Vector2(float(w) / s, float(h) / s));
    SceneNode& n = node();
    const Vector3 centre(w * 0.5f, h * 0.5f, 0);
    // The setters run only on a difference, so an unchanged canvas is not written to on every
    // pass.
    if (n.position() != centre) n.SetPosition(centre);
    if (n.localScale() != Vector3(s, s, 1)) n.SetLocalScale(Vector3(s, s, 1));
    if (!(n.rotation() == Quaternion::identity())) n.SetRotation(Quaternion::identity());
}

namespace {

// What the canvases' per-frame work depends on, kept per engine and rebuilt when the scenes change
// (SceneVersion): each frame lays out and hit-tests the UI, and walking every UI object with type
// checks for it was most of a frame's logic. Either part is rebuilt anew, not in place, while a
// caller still holds it.
struct CanvasCache {
    // The layout pass: every active, enabled canvas in scene order with its root canvas, and for a
    // root canvas the rects of its active subtree, parents first.
    struct Step {
        Canvas* canvas;
        Canvas* root;
        // A half-open range in Layout::rects, empty for a canvas that is not a root.
        std::size_t firstRect, endRect;
    };
    struct Layout {
        std::uint64_t version = 0;
        std::vector<Step> steps;
        std::vector<UIRect*> rects;
    };
    // The layers, and the sorting of every canvas they were built from: those are plain fields.
    struct Sorting {
        Canvas* canvas;
        bool overrideSorting;
        int sortingOrder;
    };
    struct LayerSet {
        std::uint64_t version = 0;
        std::vector<Canvas::Layer> layers;
        std::vector<Sorting> sorting;
    };
    std::shared_ptr<Layout> layout;
    std::shared_ptr<LayerSet> layers;
};

template <class T>
T& Fresh(std::shared_ptr<T>& p) {
    // A count above 1 means a caller still reads the old object, so it is left alone and a new one
    // is made. Otherwise the old one comes back with its contents, which the caller must clear.
    if (!p || p.use_count() > 1) p = std::make_shared<T>();
    return *p;
}

// Parents first, so a child syncs against its parent's final size.
template <class Fn>
void ForEachRect(const SceneObject& root, Fn&& fn) {
    root.Walk(false, [&](const SceneObject& o) {
        if (auto* r = o.GetComponent<UIRect>()) fn(*r);
        return true;
    });
}

std::shared_ptr<const CanvasCache::Layout> LayoutFor(Engine& e) {
    auto& cache = e.Cache<CanvasCache>();
    const std::uint64_t now = SceneVersion();
    if (cache.layout && cache.layout->version == now) return cache.layout;
    CanvasCache::Layout& l = Fresh(cache.layout);
    l.steps.clear();
    l.rects.clear();
    for (Canvas* c : e.ObjectsOfType<Canvas>()) {
        const std::size_t first = l.rects.size();
        Canvas* root = c->rootCanvas();
        // The walk covers nested canvases too, so their rects are in the root's range.
        if (root == c) ForEachRect(c->object(), [&](UIRect& r) { l.rects.push_back(&r); });
        l.steps.push_back({c, root, first, l.rects.size()});
    }
    // Stores the version read before building, so a change during the build makes the plan stale
    // at the next call.
    l.version = now;
    return cache.layout;
}

// Adds graphics depth first, a parent's before its children's. A nested canvas with
// overrideSorting opens a layer of its own; without it, its graphics join the layer around it. The
// layer is passed as an index because push_back may move the vector's elements.
void CollectInto(SceneObject& o, Canvas* canvas, std::size_t layer, CanvasCache::LayerSet& out) {
    if (!o.activeInHierarchy()) return;
    auto* c = o.GetComponent<Canvas>();
    // Noted before the checks below, so that switching overrideSorting on later is noticed too.
    if (c) out.sorting.push_back({c, c->overrideSorting, c->sortingOrder});
    if (c && c != canvas && c->overrideSorting) {
        // A disabled overriding canvas hides its whole subtree.
        if (!c->enabled()) return;
        out.layers.push_back({c, c->sortingOrder, {}});
        canvas = c;
        layer = out.layers.size() - 1;
    }
    for (const auto& comp : o.components())
        if (auto* g = dynamic_cast<Graphic*>(comp.get()); g && g->isActiveAndEnabled())
            out.layers[layer].graphics.push_back(g);
    for (SceneNode* child : o.node().children()) CollectInto(child->object(), canvas, layer, out);
}

// Follows stored canvas pointers, so it may run only after the version was found to match, as the
// order of the tests in Layers ensures.
bool SortingHolds(const CanvasCache::LayerSet& set) {
    for (const CanvasCache::Sorting& s : set.sorting)
        if (s.canvas->overrideSorting != s.overrideSorting || s.canvas->sortingOrder != s.sortingOrder)
            return false;
    return true;
}

}  // namespace

void Canvas::ForceUpdateCanvases() {
    Engine* e = Engine::Current();
    if (!e) return;
    // Holding the pointer keeps the plan intact through the pass: a rebuild meanwhile goes into a
    // new object.
    const std::shared_ptr<const CanvasCache::Layout> layout = LayoutFor(*e);
    for (const CanvasCache::Step& s : layout->steps) {
        Canvas* c = s.canvas;
        if (!c->isActiveAndEnabled()) continue;
        // A root canvas's layout may give it a rect it lacked, which moves the scene version: from
        // then on this pass asks the scene itself, as the plan no longer describes it.
        const bool planned = SceneVersion() == layout->version;
        Canvas* root = planned ? s.root : c->rootCanvas();
        if (root != c) {
            // A nested canvas only copies the root's factor; its rects are synced with the root's.
            c->scaleFactor_ = root->scaleFactor_;
            continue;
        }
        c->LayoutRoot();
        if (SceneVersion() == layout->version) {
            for (std::size_t i = s.firstRect; i < s.endRect; ++i) layout->rects[i]->SyncLayout();
        } else {
            ForEachRect(c->object(), [](UIRect& r) { r.SyncLayout(); });
        }
    }
}

std::shared_ptr<const std::vector<Canvas::Layer>> Canvas::Layers() {
    Engine* e = Engine::Current();
    if (!e) {
        // One shared empty list, so callers get a valid pointer even without an engine.
        static const auto none = std::make_shared<const std::vector<Layer>>();
        return none;
    }
    auto& cache = e->Cache<CanvasCache>();
    const std::uint64_t now = SceneVersion();
    if (!cache.layers || cache.layers->version != now || !SortingHolds(*cache.layers)) {
        CanvasCache::LayerSet& set = Fresh(cache.layers);
        set.layers.clear();
        set.sorting.clear();
        for (Canvas* c : e->ObjectsOfType<Canvas>()) {
            if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
            set.sorting.push_back({c, c->overrideSorting, c->sortingOrder});
            set.layers.push_back({c, c->sortingOrder, {}});
            CollectInto(c->object(), c, set.layers.size() - 1, set);
        }
        // Stable, so equal orders keep scene order: A(0), B(5), C(0) becomes A, C, B.
        std::stable_sort(set.layers.begin(), set.layers.end(),
                         [](const Layer& a, const Layer& b) { return a.sortingOrder < b.sortingOrder; });
        set.version = now;
    }
    // Points at the layers but shares ownership of the whole LayerSet, which also raises the use
    // count that Fresh looks at.
    return {cache.layers, &cache.layers->layers};
}

std::vector<Canvas::Layer> Canvas::CollectLayers() {
    return *Layers();
}

float CanvasScaler::ComputeScaleFactor(int w, int h) const {
    float s = 1;
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            s = scaleFactor;
            break;
        case ScaleMode::ScaleWithScreenSize: {
            // Keeps zero and negative sizes away from the logarithms.
            if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
            // Blending logarithms treats doubling and halving as equal steps. For 1600x600 against
            // 800x600, lw = 1 and lh = 0, so a match of 0.5 gives 2^0.5, about 1.41.
            float lw = std::log2(float(w) / referenceResolution.x);
            float lh = std::log2(float(h) / referenceResolution.y);
            float m = std::isfinite(matchWidthOrHeight) ? mathf::Clamp01(matchWidthOrHeight) : 0.0f;
            s = std::exp2(mathf::LerpUnclamped(lw, lh, m));
            break;
        }
        case ScaleMode::ConstantPhysicalSize:
            // A screen of 192 dpi with a default of 96 gives a scale of 2.
            s = defaultDpi > 0 ? ScreenDpiOr(fallbackScreenDpi) / defaultDpi : 1.0f;
            break;
    }
    return (std::isfinite(s) && s > 1e-4f) ? s : 1.0f;
}

float ScreenDpiOr(float fallback) {
    float d = Screen::dpi();
    return d > 0 ? d : fallback;
}

void CanvasGroup::SetAlpha(float a) {
    // Rejected here because a NaN would spread through the product in AlphaFor to everything below
    // the group.
    if (std::isnan(a)) {
        Log::Warning("CanvasGroup: alpha of " + object().HierarchyPath() + " is not a number; ignored");
        return;
    }
    alpha_ = mathf::Clamp01(a);
}

namespace {
template <class Fn>
void ForEachGroup(const SceneObject& o, Fn&& fn) {
    // Asked per graphic under every pointer each frame: no list per node.
    for (const SceneNode* n = &o.node(); n; n = n->parent()) {
        bool stop = false;
        for (const auto& c : n->object().components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get())) {
                fn(*g);
                // The flag stops the walk only after all groups on this node have been visited.
                stop = stop || g->ignoreParentGroups;
            }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::AlphaFor(const SceneObject& o) {
    float a = 1;
    // Nested groups multiply: 0.5 inside 0.5 gives 0.25. With no group the result is 1.
    ForEachGroup(o, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::InteractableFor(const SceneObject& o) {
    bool on = true;
    // One group that says no is enough; with no group the answer is yes.
    ForEachGroup(o, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsFor(const SceneObject& o) {
    bool on = true;
    ForEachGroup(o, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

// Intersects the world rects of all masks from the object upwards. Without a mask it returns false
// and leaves clip untouched.
bool RectMask::ClipFor(const SceneObject& o, Rect& clip) {
    bool any = false;
    for (const SceneNode* n = &o.node(); n; n = n->parent()) {
        auto* m = n->object().GetComponent<RectMask>();
        if (!m) continue;
        Rect r = RectOf(n->object())->worldRect();
        if (!any) {
            clip = r;
        } else {
            float x0 = std::max(clip.xMin(), r.xMin()), y0 = std::max(clip.yMin(), r.yMin());
            float x1 = std::min(clip.xMax(), r.xMax()), y1 = std::min(clip.yMax(), r.yMax());
            // Masks that do not overlap give an empty rect, not a negative one: spans 0..10 and
            // 20..30 yield x0 = 20, x1 = 10 and a width of 0.
            clip = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
        }
        any = true;
    }
    return any;
}

}  // namespace dx
