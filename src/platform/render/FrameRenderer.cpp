/*
 * Runs on the engine's Render phase and turns the scene into one device frame. It collects
 * cameras, lights and renderers, then fills the shared queue_ once per camera and passes it to the
 * device as a view. Screen filters found on those cameras are merged into one setting for the
 * whole screen, and the UI painters share one batch. The device calls go BeginFrame, DrawView,
 * ApplyFilters, DrawUi, EndFrame, and none of the later ones happen when BeginFrame refuses.
 * Behaviour hooks run between these steps and may destroy objects, so handles are tested again
 * after them.
 */
#include "platform/render/FrameRenderer.h"

#include <algorithm>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/ScreenFilter.h"
#include "platform/scene/Engine.h"

namespace dx {

namespace {
std::vector<FrameRenderer*>& Live() {
    // Allocated once and not freed, so a renderer destroyed during program exit can still take
    // itself off the list.
    static auto* live = new std::vector<FrameRenderer*>();
    return *live;
}

// Calls `fn` on the active, enabled behaviours of the camera's object. They are listed first (into
// `list`, kept by the caller so a frame allocates nothing) because a hook may add or remove components.
template <class Fn>
void ForCameraBehaviours(Camera& cam, std::vector<Ref<Behaviour>>& list, Fn&& fn) {
    list.clear();
    for (const auto& c : cam.object().components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.emplace_back(b);
    // The state is tested just before each call, so a behaviour that an earlier hook destroyed or
    // disabled is skipped.
    for (auto& b : list)
        if (b && b->isActiveAndEnabled()) fn(*b);
}
}  // namespace

FrameRenderer::FrameRenderer(Engine& engine, RenderDevice& device, GraphicsContext* context)
    : engine_(engine), device_(device), context_(context) {
    hook_ = engine_.AddHook(FramePhase::Render, [this] { RenderFrame(); });
    Live().push_back(this);
}

FrameRenderer::~FrameRenderer() {
    engine_.RemoveHook(hook_);
    // Removal is by value, so renderers may die in any order: with A, B and C alive, destroying C
    // makes B current.
    std::erase(Live(), this);
}

FrameRenderer* FrameRenderer::Current() {
    return Live().empty() ? nullptr : Live().back();
}

int FrameRenderer::AddUiPainter(std::function<void(UiBatch&)> painter) {
    // The shared pointer lets RenderFrame keep a painter alive while it runs, even if it removes
    // itself.
    painters_.emplace_back(nextPainter_, std::make_shared<Painter>(std::move(painter)));
    return nextPainter_++;
}

void FrameRenderer::RemoveUiPainter(int id) {
    std::erase_if(painters_, [id](const auto& p) { return p.first == id; });
}

void FrameRenderer::RenderFrame() {
    int w = context_ ? context_->width() : Screen::width();
    int h = context_ ? context_->height() : Screen::height();
    if (w > 0 && h > 0) Screen::SetSize(w, h);
    if (!device_.BeginFrame(w, h)) return;

    cameras_.clear();
    for (Camera* c : engine_.ObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) cameras_.emplace_back(c);
    // Equal depths keep the order in which the engine listed them: depths 1, 0, 0 draw the second
    // camera, the third, then the first.
    std::stable_sort(cameras_.begin(), cameras_.end(),
                     [](const Ref<Camera>& a, const Ref<Camera>& b) { return a->depth < b->depth; });

    lights_.clear();
    for (Light* l : engine_.ObjectsOfType<Light>())
        if (l->isActiveAndEnabled()) lights_.push_back(l->Describe());

    // The kept query lists the active, enabled renderers; its handles are taken again only when the
    // scenes changed, and they let a hook destroy a renderer mid-frame.
    if (renderersFor_ != SceneVersion()) {
        renderersFor_ = SceneVersion();
        renderers_.clear();
        for (Renderer* r : engine_.ObjectsOfType<Renderer>()) renderers_.emplace_back(r);
    }

    FilterSettings filters;
    for (const Ref<Camera>& alive : cameras_) {
        Camera* cam = alive.get();
        if (!cam) continue;
        ForCameraBehaviours(*cam, cameraBehaviours_, [](Behaviour& b) { b.OnPreCull(); });
        // OnPreCull may have destroyed or disabled the camera, so the handle is tested before the
        // raw pointer is used again.
        if (!alive || !cam->isActiveAndEnabled()) continue;

        queue_.Clear();
        ViewDesc view;
        view.worldToCamera = cam->worldToCameraMatrix();
        view.projection = cam->projectionMatrix();
        view.position = cam->node().position();
        view.viewport = cam->pixelRect();
        view.nearClip = cam->nearClipPlane;
        view.farClip = cam->farClipPlane;
        view.orthographic = cam->orthographic;
        view.background = cam->backgroundColor;
        view.ambient = RenderSettings::ambientLight();
        // SolidColor clears colour and depth, Nothing keeps both, and other flags clear depth
        // alone, so such a camera draws over the earlier picture.
        view.clearColor = cam->clearFlags == CameraClearFlags::SolidColor;
        view.clearDepth = cam->clearFlags != CameraClearFlags::Nothing;
        queue_.cameraPosition = view.position;
        queue_.cameraForward = cam->node().forward();
        queue_.cameraOrthographic = cam->orthographic;
        for (auto& r : renderers_)
            if (r && (cam->cullingMask & (1 << r->object().layer()))) r->Collect(queue_);

        ForCameraBehaviours(*cam, cameraBehaviours_, [](Behaviour& b) { b.OnPreRender(); });
        // Read after OnPreRender, so a hook there can still flip the culling for this view.
        view.invertCulling = Graphics::invertCulling();
        device_.DrawView(view, queue_.items, lights_);
        ForCameraBehaviours(*cam, cameraBehaviours_, [](Behaviour& b) { b.OnPostRender(); });

        if (!alive) continue;
        for (const auto& c : cam->object().components()) {
            auto* f = dynamic_cast<ScreenFilter*>(c.get());
            // Count is the number of kinds and not a filter; the device sizes its filter array by
            // it.
            if (!f || !f->isActiveAndEnabled() || f->kind == FilterKind::Count) continue;
            filters.Set(f->kind, true);
            if (f->kind == FilterKind::Fisheye) filters.fisheyeAmount = f->amount;
            if (f->kind == FilterKind::Crease) filters.creaseStrength = f->amount;
        }
    }
    queue_.Clear();
    device_.ApplyFilters(filters);
    if (drawUi && !painters_.empty()) {
        ui_.Clear();
        // Held apart from the list: a painter may add or remove painters.
        painting_.clear();
        // A painter removed by an earlier one still runs this frame, and a painter added now waits
        // for the next.
        for (const auto& p : painters_) painting_.push_back(p.second);
        for (const auto& fn : painting_)
            if (*fn) (*fn)(ui_);
        painting_.clear();
        device_.DrawUi(ui_);
        ui_.Clear();
    }
    device_.EndFrame();
    ++frames_;
}

Image FrameRenderer::Capture(bool includeUi) {
    return device_.ReadFrame(includeUi);
}

}  // namespace dx
