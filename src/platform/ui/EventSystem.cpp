/*
 * Turns each frame's touches and mouse state into pointer callbacks on scene objects. Process
 * holds one snapshot of the canvas layers, finds the topmost graphic for each pointer in turn and
 * leaves it in hit_, where Press, Move, Release and Hover read it. Events go through Deliver to
 * the nearest object, from that graphic upwards, that has a handler. Per-pointer state stays in
 * pointers_ between frames, keyed by id, until the pointer is no longer in the input.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextField.h"

namespace dx {

DX_REFLECT_BEGIN(EventSystem, Behaviour)
DX_FIELD(dragThreshold)
DX_REFLECT_END()

namespace {
std::vector<Ref<EventSystem>>& Enabled() {
    static std::vector<Ref<EventSystem>> list;
    return list;
}

// The point test before the groups' flags: both only read, and most graphics miss the point.
bool Hits(const Graphic& g, Vector2 p) {
    return g.raycastTarget && g.HitTest(p) && CanvasGroup::BlocksRaycastsFor(g.object());
}

// Topmost first; stops when fn returns false.
template <class Fn>
void ForEachHit(const std::vector<Canvas::Layer>& layers, Vector2 p, Fn&& fn) {
    for (auto l = layers.rbegin(); l != layers.rend(); ++l)
        for (auto g = l->graphics.rbegin(); g != l->graphics.rend(); ++g)
            if (Hits(**g, p) && !fn(*g)) return;
}

Graphic* TopHit(const std::vector<Canvas::Layer>& layers, Vector2 p) {
    Graphic* top = nullptr;
    ForEachHit(layers, p, [&](Graphic* g) {
        top = g;
        return false;
    });
    return top;
}

bool Live(const Ref<SceneObject>& o) {
    return o && o->activeInHierarchy();
}
}  // namespace

namespace {
// The active and enabled PointerHandler components of `o`, in component order, until fn returns false.
template <class Fn>
void ForEachHandler(SceneObject& o, Fn&& fn) {
    if (!o.activeInHierarchy()) return;
    for (auto& c : o.components()) {
        auto* h = dynamic_cast<PointerHandler*>(c.get());
        if (!h || c->destroyPending()) continue;
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && !b->isActiveAndEnabled()) continue;
        if (!fn(h)) return;
    }
}
}  // namespace

// The list is complete before a callback runs, so in Deliver a component added by one handler
// misses the current event, and one disabled by an earlier handler still gets it.
std::vector<PointerHandler*> HandlersOf(SceneObject& o) {
    std::vector<PointerHandler*> out;
    ForEachHandler(o, [&](PointerHandler* h) {
        out.push_back(h);
        return true;
    });
    return out;
}

SceneObject* FindHandlerObject(SceneObject* o) {
    // Asked for the graphic under every pointer each frame: no list, just whether there is one.
    for (SceneNode* n = o ? &o->node() : nullptr; n; n = n->parent()) {
        bool any = false;
        ForEachHandler(n->object(), [&](PointerHandler*) {
            any = true;
            return false;
        });
        if (any) return &n->object();
    }
    return nullptr;
}

EventSystem* EventSystem::Current() {
    auto& list = Enabled();
    std::erase_if(list, [](const Ref<EventSystem>& r) { return !r; });
    return list.empty() ? nullptr : list.back().get();
}

void EventSystem::OnEnable() {
    Enabled().push_back(this);
    if (Engine* e = Engine::Current()) hook_ = e->AddHook(FramePhase::Input, [this] { Process(); });
}

void EventSystem::OnDisable() {
    std::erase_if(Enabled(), [this](const Ref<EventSystem>& r) { return !r || r.get() == this; });
    if (hook_)
        if (Engine* e = Engine::Current()) e->RemoveHook(hook_);
    hook_ = 0;
    SetSelected(nullptr);
    // Clearing pointers_ during Process would pull the entry out from under a running Press, Move
    // or Release, so a disable from inside a callback leaves the pointers until the pass ends.
    if (!processing_) ReleaseAll();  // else Process finishes the frame and then lets go
}

void EventSystem::ReleaseAll() {
    hit_ = nullptr;
    for (std::size_t i = 0; i < pointers_.size(); ++i)
        if (pointers_[i].down) Release(pointers_[i], pointers_[i].ev.position, true);
    pointers_.clear();
}

bool EventSystem::IsPointerOverUI(int id) const {
    for (const Pointer& p : pointers_)
        if (p.ev.pointerId == id) return p.over;
    return false;
}

Graphic* EventSystem::RaycastTop(Vector2 p) const {
    return TopHit(*Canvas::Layers(), p);
}

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 p) const {
    std::vector<Graphic*> out;
    ForEachHit(*Canvas::Layers(), p, [&](Graphic* g) {
        out.push_back(g);
        return true;
    });
    return out;
}

const PointerEvent* EventSystem::PointerState(int id) const {
    for (const Pointer& p : pointers_)
        if (p.ev.pointerId == id && p.down) return &p.ev;
    return nullptr;
}

void EventSystem::SetSelected(Selectable* s) {
    if (selected_.get() == s) return;
    Ref<Selectable> old = selected_;
    // Stored before the old field's edit ends, so code run by EndEdit already sees the new
    // selection, and a repeated call for it returns at once.
    selected_ = s;
    if (auto* field = dynamic_cast<TextField*>(old.get())) field->EndEdit(false);
}

EventSystem::Pointer* EventSystem::Find(int id) {
    for (Pointer& p : pointers_)
        if (p.ev.pointerId == id) return &p;
    return nullptr;
}

EventSystem::Pointer& EventSystem::Get(int id) {
    if (Pointer* p = Find(id)) return *p;
    // Growing the vector can move its entries, so a reference from an earlier Get must not be used
    // after this.
    pointers_.push_back({});
    pointers_.back().ev.pointerId = id;
    return pointers_.back();
}

namespace {
// A target that is gone or inactive is cleared, not just skipped. When e.pressTarget itself is
// passed, an object once found inactive gets nothing more from that press, even if it is
// reactivated.
template <class Fn>
void Deliver(Ref<SceneObject>& target, Fn&& fn) {
    if (!Live(target)) {
        target.reset();
        return;
    }
    for (PointerHandler* h : HandlersOf(*target)) fn(*h);
}
}  // namespace

void EventSystem::Press(Pointer& p, Vector2 pos) {
    PointerEvent& e = p.ev;
    const int id = e.pointerId;
    // Starts from defaults so that a canceled flag or a cleared useDragThreshold from the previous
    // press does not leak into this one; only the id carries over.
    e = PointerEvent{};
    e.pointerId = id;
    e.position = e.pressPosition = pos;
    e.pressTime = Time::unscaledTime();
    e.eligibleForClick = true;
    e.hitGraphic = hit_;
    SceneObject* target = hit_ ? FindHandlerObject(&hit_->object()) : nullptr;
    e.pressTarget = target;
    p.down = true;
    // Pressing anything but the widget being edited ends the edit.
    Selectable* sel = selected_.get();
    // A press with no handler under it has a null target and clears the selection too. This comes
    // before OnPointerDown, so the old edit is finished before the new target reacts.
    if (sel && (!target || &sel->object() != target)) SetSelected(nullptr);
    Deliver(e.pressTarget, [&](PointerHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::Move(Pointer& p, Vector2 pos) {
    PointerEvent& e = p.ev;
    e.delta = pos - e.position;
    e.position = pos;
    e.hitGraphic = hit_;
    if (!p.down || !e.pressTarget) return;
    // The distance is measured from the press, not per move, and compared squared. With the
    // default threshold of 10, a press at (100, 100) moved to (106, 108) gives 36 + 64 = 100 and
    // begins the drag. OnDrag follows in the same call with only the latest delta.
    if (!e.dragging && e.delta != Vector2::zero() &&
        (!e.useDragThreshold || (pos - e.pressPosition).sqrMagnitude() >= dragThreshold * dragThreshold)) {
        e.dragging = true;
        Deliver(e.pressTarget, [&](PointerHandler& h) { h.OnBeginDrag(e); });
    }
    if (e.dragging && e.delta != Vector2::zero())
        Deliver(e.pressTarget, [&](PointerHandler& h) { h.OnDrag(e); });
}

void EventSystem::Release(Pointer& p, Vector2 pos, bool canceled) {
    PointerEvent& e = p.ev;
    // The last stretch of movement is delivered as a drag before OnPointerUp; a canceled release
    // keeps the old position.
    if (!canceled) Move(p, pos);
    e.canceled = canceled;
    p.down = false;
    Ref<SceneObject> target = e.pressTarget;
    Deliver(target, [&](PointerHandler& h) { h.OnPointerUp(e); });
    SceneObject* over = hit_ ? FindHandlerObject(&hit_->object()) : nullptr;
    // Dragging alone does not rule out a click: a drag released over its own target still clicks
    // unless a handler cleared eligibleForClick, as DropdownItem does in OnBeginDrag.
    if (!canceled && e.eligibleForClick && target && over == target.get())
        Deliver(target, [&](PointerHandler& h) { h.OnPointerClick(e); });
    if (e.dragging) Deliver(target, [&](PointerHandler& h) { h.OnEndDrag(e); });
    e.dragging = false;
    e.eligibleForClick = false;
    e.pressTarget.reset();
}

void EventSystem::Hover(Pointer& p) {
    SceneObject* now = hit_ ? FindHandlerObject(&hit_->object()) : nullptr;
    // Compares handler objects, not graphics, so moving between two child graphics of one widget
    // sends no exit and enter.
    if (p.hoverTarget.get() == now) return;
    Ref<SceneObject> old = p.hoverTarget;
    p.hoverTarget = now;
    Deliver(old, [&](PointerHandler& h) { h.OnPointerExit(p.ev); });
    Deliver(p.hoverTarget, [&](PointerHandler& h) { h.OnPointerEnter(p.ev); });
}

void EventSystem::Process() {
    Engine* engine = Engine::Current();
    if (!engine) return;
    Canvas::ForceUpdateCanvases();
    processing_ = true;
    // As they stand now for the whole pass, whatever the handlers open or close.
    const std::shared_ptr<const std::vector<Canvas::Layer>> held = Canvas::Layers();
    const std::vector<Canvas::Layer>& layers = *held;
    const InputState& in = engine->input();
    for (Pointer& p : pointers_) p.seen = false;

    for (const Touch& t : in.touches()) {
        Pointer& p = Get(t.fingerId);
        p.seen = true;
        hit_ = TopHit(layers, t.position);
        p.over = hit_ != nullptr;
        switch (t.phase) {
            case TouchPhase::Began:
                // When a finger id begins again while still down, the old target gets a canceled
                // OnPointerUp before the new press takes over the entry.
                if (p.down) Release(p, t.position, true);
                p.ev.position = t.position;
                Press(p, t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                Move(p, t.position);
                break;
            case TouchPhase::Ended:
                if (p.down) Release(p, t.position, false);
                break;
            case TouchPhase::Canceled:
                if (p.down) Release(p, t.position, true);
                break;
        }
    }

    if (in.mousePresent()) {
        Pointer& m = Get(kMousePointerId);
        m.seen = true;
        const Vector3 mp = in.mousePosition();
        const Vector2 pos(mp.x, mp.y);
        hit_ = TopHit(layers, pos);
        m.over = hit_ != nullptr;
        // Before the press, so a widget gets OnPointerEnter ahead of OnPointerDown.
        Hover(m);
        if (in.GetMouseButtonDown(0)) {
            if (m.down) Release(m, pos, true);
            m.ev.position = pos;
            Press(m, pos);
        } else {
            Move(m, pos);
        }
        // Checked apart from the button-down branch, so a press and release within one frame still
        // make a click.
        if (in.GetMouseButtonUp(0) && m.down) Release(m, pos, false);
    }

    // The releases below are for pointers that vanished from the input, so no graphic counts as
    // under them. It also keeps a raw graphic pointer from outliving the pass.
    hit_ = nullptr;
    for (Pointer& p : pointers_)
        if (!p.seen) {
            if (p.down) Release(p, p.ev.position, true);
            Deliver(p.hoverTarget, [&](PointerHandler& h) { h.OnPointerExit(p.ev); });
        }
    std::erase_if(pointers_, [](const Pointer& p) { return !p.seen; });
    processing_ = false;
    // Does the release that OnDisable put off when a callback disabled this system.
    if (!isActiveAndEnabled()) ReleaseAll();
}

}  // namespace dx
