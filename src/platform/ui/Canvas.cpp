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
    UIRect* r = rect();
    r->driven_ = true;
    r->drivenSize_ = Vector2(float(w) / s, float(h) / s);
    r->pivot_ = Vector2(0.5f, 0.5f);
    r->anchorMin_ = r->anchorMax_ = Vector2(0.5f, 0.5f);
    SceneNode& n = node();
    const Vector3 centre(w * 0.5f, h * 0.5f, 0);
    if (n.position() != centre) n.SetPosition(centre);
    if (n.localScale() != Vector3(s, s, 1)) n.SetLocalScale(Vector3(s, s, 1));
    if (!(n.rotation() == Quaternion::identity())) n.SetRotation(Quaternion::identity());
}

void Canvas::ForceUpdateCanvases() {
    Engine* e = Engine::Current();
    if (!e) return;
    for (Canvas* c : e->FindObjectsOfType<Canvas>()) {
        if (!c->isActiveAndEnabled()) continue;
        if (!c->isRootCanvas()) {
            c->scaleFactor_ = c->rootCanvas()->scaleFactor_;
            continue;
        }
        c->LayoutRoot();
        // Parents first, so a child syncs against its parent's final size.
        c->object().Walk(false, [](const SceneObject& o) {
            if (auto* r = o.GetComponent<UIRect>()) r->SyncLayout();
            return true;
        });
    }
}

namespace {
void CollectInto(SceneObject& o, Canvas* canvas, std::size_t layer, std::vector<Canvas::Layer>& out) {
    if (!o.activeInHierarchy()) return;
    if (auto* c = o.GetComponent<Canvas>(); c && c != canvas && c->overrideSorting) {
        if (!c->enabled()) return;
        out.push_back({c, c->sortingOrder, {}});
        canvas = c;
        layer = out.size() - 1;
    }
    for (Graphic* g : o.GetComponents<Graphic>())
        if (g->isActiveAndEnabled()) out[layer].graphics.push_back(g);
    for (SceneNode* child : o.node().children()) CollectInto(child->object(), canvas, layer, out);
}
}  // namespace

std::vector<Canvas::Layer> Canvas::CollectLayers() {
    std::vector<Layer> out;
    Engine* e = Engine::Current();
    if (!e) return out;
    for (Canvas* c : e->FindObjectsOfType<Canvas>()) {
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        out.push_back({c, c->sortingOrder, {}});
        CollectInto(c->object(), c, out.size() - 1, out);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Layer& a, const Layer& b) { return a.sortingOrder < b.sortingOrder; });
    return out;
}

float CanvasScaler::ComputeScaleFactor(int w, int h) const {
    float s = 1;
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            s = scaleFactor;
            break;
        case ScaleMode::ScaleWithScreenSize: {
            if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
            float lw = std::log2(float(w) / referenceResolution.x);
            float lh = std::log2(float(h) / referenceResolution.y);
            float m = std::isfinite(matchWidthOrHeight) ? mathf::Clamp01(matchWidthOrHeight) : 0.0f;
            s = std::exp2(mathf::LerpUnclamped(lw, lh, m));
            break;
        }
        case ScaleMode::ConstantPhysicalSize:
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
    if (std::isnan(a)) {
        Log::Warning("CanvasGroup: alpha of " + object().HierarchyPath() + " is not a number; ignored");
        return;
    }
    alpha_ = mathf::Clamp01(a);
}

namespace {
template <class Fn>
void ForEachGroup(const SceneObject& o, Fn&& fn) {
    for (const SceneNode* n = &o.node(); n; n = n->parent()) {
        bool stop = false;
        for (CanvasGroup* g : n->object().GetComponents<CanvasGroup>()) {
            fn(*g);
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::AlphaFor(const SceneObject& o) {
    float a = 1;
    ForEachGroup(o, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::InteractableFor(const SceneObject& o) {
    bool on = true;
    ForEachGroup(o, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsFor(const SceneObject& o) {
    bool on = true;
    ForEachGroup(o, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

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
            clip = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
        }
        any = true;
    }
    return any;
}

}  // namespace dx
