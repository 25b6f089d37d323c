/*
 * Runs a tree of scene objects and the behaviours attached to them, one frame per Engine::Step. A
 * step advances time, pumps input, runs fixed steps, starts behaviours, then goes through Update,
 * routines, delayed calls, LateUpdate and render hooks; queued destruction and scene loads wait
 * for its end. The static facades and Behaviour methods reach the engine through g_current and
 * fall back to neutral results without one. Tree changes bump a shared version number, which
 * outdates cached active states and tells Step when to look again for behaviours to start. Scenes
 * are registered as named builders, and Awake is held back until a built scene is activated.
 */
#include "platform/scene/Engine.h"

#include <algorithm>
#include <map>

#include "platform/core/Log.h"

namespace dx {

namespace {
// The engine that the facades below talk to. The constructor installs the new engine and remembers
// the previous one, and Step puts its own engine here while it runs, so several engines can exist
// side by side.
Engine* g_current = nullptr;
// Starts at 1 and is only ever incremented, so 0 can stand for "matches no version" in
// startWalkedFor_.
std::uint64_t g_sceneVersion = 1;

// A function-local static is built on first use, so scenes can be registered from static
// initialisers in other files. std::less<> lets a string_view be looked up without making a
// string.
std::map<std::string, SceneBuilder, std::less<>>& Builders() {
    static std::map<std::string, SceneBuilder, std::less<>> b;
    return b;
}

// Set by a base Update, LateUpdate or FixedUpdate: the walk that called it prunes its list.
bool g_lackingFound = false;

// Keeps the order of the rest. A missing entry is normal: a behaviour may have started already or
// been pruned from a callback list before it is unregistered.
void EraseOne(std::vector<Behaviour*>& v, Behaviour* b) {
    auto it = std::find(v.begin(), v.end(), b);
    if (it != v.end()) v.erase(it);
}
}  // namespace

// Calls one callback on a snapshot while list stays the live one, since a callback may register
// behaviours and grow the live vector. The call through the member pointer is still virtual: if it
// lands in the base version, that sets a bit in lacks_ and g_lackingFound. The behaviour thus
// costs one empty call and is then pruned from list, and RegisterComponent reads the same bits to
// keep it out.
void Engine::WalkCallback(const std::vector<Behaviour*>& walk, std::vector<Behaviour*>& list,
                          unsigned char lacks, void (Behaviour::*callback)()) {
    g_lackingFound = false;
    // The state is tested right before each call because an earlier callback in the same walk may
    // have disabled or deactivated this behaviour.
    for (Behaviour* b : walk)
        if (b->started_ && b->enabledState_ && b->isActiveAndEnabled()) (b->*callback)();
    // Only registered behaviours are listed, so every one read here is alive.
    if (std::exchange(g_lackingFound, false))
        std::erase_if(list, [lacks](const Behaviour* b) { return (b->lacks_ & lacks) != 0; });
}

std::uint64_t SceneVersion() {
    return g_sceneVersion;
}
// Must follow any change that can alter activeInHierarchy or make a behaviour startable. Without
// it activeInHierarchy keeps answering from its cache and Step may skip its search for behaviours
// to start.
void SceneChanged() {
    ++g_sceneVersion;
}

// Hands out 0, 1, 2 and so on from one counter for the whole process, so slots do not repeat
// between engines.
int Engine::NextCacheSlot() {
    static int next = 0;
    return next++;
}

// ---------------------------------------------------------------------------------------------
// Reflection of the base classes

DX_REFLECT_BEGIN(Object, void)
DX_REFLECT_END()
const TypeInfo& Object::GetType() const {
    return StaticType();
}

DX_REFLECT_BEGIN(Component, Object)
DX_REFLECT_END()

DX_REFLECT_BEGIN(SceneObject, Object)
DX_METHOD(activeSelf)
DX_METHOD(activeInHierarchy)
DX_METHOD(SetActive)
DX_REFLECT_END()

DX_REFLECT_BEGIN(Behaviour, Component)
DX_METHOD(enabled)
DX_METHOD(SetEnabled)
DX_REFLECT_END()

std::string ObjectNameForJson(const Object* o) {
    // A component is named by its object's path plus its type: a Weapon on Gun under Player gives
    // "Player/Gun/Weapon". Other objects have no place in the tree and give just their type name.
    if (!o) return "null";
    if (auto* so = dynamic_cast<const SceneObject*>(o)) return so->HierarchyPath();
    if (auto* c = dynamic_cast<const Component*>(o))
        return c->object().HierarchyPath() + "/" + c->GetType().name;
    return o->GetType().name;
}

// ---------------------------------------------------------------------------------------------
// Time and Input facades

float Time::deltaTime() {
    return g_current ? g_current->time().deltaTime : 0.0f;
}
float Time::unscaledDeltaTime() {
    return g_current ? g_current->time().unscaledDeltaTime : 0.0f;
}
float Time::time() {
    return g_current ? g_current->time().time : 0.0f;
}
float Time::unscaledTime() {
    return g_current ? g_current->time().unscaledTime : 0.0f;
}
float Time::realtimeSinceStartup() {
    return g_current ? float(g_current->time().realtimeSinceStartup) : 0.0f;
}
float Time::fixedDeltaTime() {
    // Without an engine this gives a usable step rather than 0, so code that divides by it still
    // works; timeScale falls back to 1 in the same way.
    return g_current ? g_current->time().fixedDeltaTime : 0.02f;
}
float Time::timeScale() {
    return g_current ? g_current->time().timeScale : 1.0f;
}
void Time::SetTimeScale(float s) {
    // Negative scales become 0, which pauses scaled time; it cannot run backwards.
    if (g_current) g_current->time().timeScale = std::max(0.0f, s);
}
int Time::frameCount() {
    return g_current ? g_current->time().frameCount : 0;
}

namespace {
const InputState& CurInput() {
    // Static because touches() hands out a reference into the state, which must outlive the call
    // even when there is no engine.
    static const InputState empty;
    return g_current ? g_current->input() : empty;
}
}  // namespace
int Input::touchCount() {
    return CurInput().touchCount();
}
Touch Input::GetTouch(int i) {
    const auto& in = CurInput();
    // An index outside 0 to touchCount() - 1 gives a default Touch instead of reaching the input
    // state.
    return i >= 0 && i < in.touchCount() ? in.GetTouch(i) : Touch{};
}
const std::vector<Touch>& Input::touches() {
    return CurInput().touches();
}
Vector3 Input::mousePosition() {
    return CurInput().mousePosition();
}
bool Input::mousePresent() {
    return CurInput().mousePresent();
}
bool Input::GetMouseButton(int b) {
    return CurInput().GetMouseButton(b);
}
bool Input::GetMouseButtonDown(int b) {
    return CurInput().GetMouseButtonDown(b);
}
bool Input::GetMouseButtonUp(int b) {
    return CurInput().GetMouseButtonUp(b);
}
Vector2 Input::mouseScrollDelta() {
    return CurInput().mouseScrollDelta();
}
bool Input::GetKey(KeyCode k) {
    return CurInput().GetKey(k);
}
bool Input::GetKeyDown(KeyCode k) {
    return CurInput().GetKeyDown(k);
}
bool Input::GetKeyUp(KeyCode k) {
    return CurInput().GetKeyUp(k);
}

// ---------------------------------------------------------------------------------------------
// Routines

void Routine::promise_type::unhandled_exception() {
    // The exception is swallowed here. The coroutine then goes to its final suspend point, where
    // done() is true, so the engine removes it like one that ended normally.
    Log::Error("Routine: an exception escaped a routine; it stops");
}

namespace {
int Frame() {
    return g_current ? g_current->time().frameCount : 0;
}
}  // namespace

// These overloads turn a co_await into data on the promise: what is awaited, and the frame it
// began in. They resume nothing themselves; the engine's StepRoutine reads the data later. The
// deadline is in scaled time, so a timeScale of 0 holds this wait for as long as it lasts.
std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = Wait::Seconds;
    until = double(Time::time()) + w.seconds;
    frame = Frame();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
    wait = Wait::RealSeconds;
    // Measured on the clock value taken at the start of the frame, so timeScale and the
    // maximumDeltaTime limit do not affect it.
    until = (g_current ? g_current->time().realtimeSinceStartup : 0.0) + w.seconds;
    frame = Frame();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = Wait::NextFrame;
    frame = Frame();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(EndOfFrame) {
    wait = Wait::EndOfFrame;
    frame = Frame();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(const WaitUntil& w) {
    wait = Wait::Until;
    // The condition is not tested here. Its first test comes in a later frame, so even one that is
    // already true costs a frame.
    condition = w.condition;
    frame = Frame();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(const std::shared_ptr<AsyncOperation>& op) {
    wait = Wait::Until;
    // The lambda holds a share of the operation, which keeps it alive for the length of the wait.
    // A null operation, as LoadSceneAsync returns for an unknown scene, counts as done.
    condition = [op] { return !op || op->isDone(); };
    frame = Frame();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(Routine&& c) {
    wait = Wait::Child;
    // Takes over the child's handle, so the parent's promise now refers to it and the engine
    // destroys it when it ends. childStarted stays false until KickRoutine has given it its first
    // resume.
    child = c.Release();
    childStarted = false;
    frame = Frame();
    return {};
}

// One top-level routine; nested ones hang off its promise as child. Entries are held by
// unique_ptr, so a pointer to one survives growth of routines_ while a routine runs.
struct Engine::RoutineEntry {
    RoutineId id;
    Behaviour* owner;
    // Shared with the owner, so alive can still be read after the behaviour is gone. It has to be
    // tested before owner is touched.
    std::shared_ptr<ObjectLife> life;
    Routine::Handle h;
    // Stopping only marks the entry. A routine may stop itself, and a coroutine must not be
    // destroyed while it is running, so RunRoutines destroys it after its pass.
    bool stopped = false;
};

// A pending InvokeAfter call. Unlike a routine it is not dropped when its owner is disabled; only
// a cancel or the owner's death stops it from running.
struct Engine::Delayed {
    int id;
    Behaviour* owner;
    std::shared_ptr<ObjectLife> life;
    double at;
    std::function<void()> fn;
    bool done = false;
};

// Resumes a routine and carries on until it is really waiting. A child that ends in its first run
// is destroyed and the parent resumed at once: a parent awaiting three such children in a row
// passes all three in one call, with no frame lost.
void Engine::KickRoutine(Routine::Handle h) {
    h.resume();
    // A nested routine starts at once, and a parent whose child ends at once carries on.
    while (!h.done()) {
        auto& p = h.promise();
        // Any wait other than a fresh child is left for StepRoutine in a later pass.
        if (p.wait != Routine::Wait::Child || p.childStarted) break;
        p.childStarted = true;
        // An empty Routine was awaited: there is nothing to run, so the parent simply goes on.
        if (!p.child) {
            p.wait = Routine::Wait::None;
            h.resume();
            continue;
        }
        KickRoutine(p.child);
        if (!p.child.done()) break;
        p.child.destroy();
        p.child = {};
        p.wait = Routine::Wait::None;
        h.resume();
    }
}

// Resumes the routine if its wait is over and returns true once it has finished. RunRoutines calls
// it twice a frame, with eof false after Update and eof true after the render hooks. With nested
// routines the recursion goes down to the innermost one, as the parents can only move when their
// child is done.
bool Engine::StepRoutine(Routine::Handle h, bool eof) {
    auto& p = h.promise();
    if (p.wait == Routine::Wait::Child) {
        if (p.child && !StepRoutine(p.child, eof)) return false;
        if (p.child) p.child.destroy();
        p.child = {};
        p.wait = Routine::Wait::None;
        // The parent continues in the same pass in which its child ended.
        KickRoutine(h);
        return h.done();
    }
    // Holds a wait over to a later frame. A routine that begins NextFrame during Update of frame
    // 10 meets the routine pass of frame 10 too, where 10 > 10 is false, and goes on in frame 11.
    bool later = time_.frameCount > p.frame;
    bool ready = false;
    switch (p.wait) {
        case Routine::Wait::None:
        case Routine::Wait::NextFrame:
            ready = !eof && later;
            break;
        case Routine::Wait::EndOfFrame:
            // No frame test here, so a routine that begins this wait during Update resumes at the
            // end of that same frame.
            ready = eof;
            break;
        case Routine::Wait::Seconds:
            // The slack absorbs rounding in the float sum of frame times: a wait until 2.0 is over
            // at 1.999995 instead of taking one more frame.
            ready = !eof && later && double(time_.time) >= p.until - 1e-5;
            break;
        case Routine::Wait::RealSeconds:
            ready = !eof && later && time_.realtimeSinceStartup >= p.until - 1e-9;
            break;
        case Routine::Wait::Until:
            ready = !eof && later && (!p.condition || p.condition());
            break;
        case Routine::Wait::Child:
            break;
    }
    if (!ready) return false;
    p.wait = Routine::Wait::None;
    // Drops whatever the condition captured before the routine runs on and perhaps sets a new
    // wait.
    p.condition = nullptr;
    KickRoutine(h);
    return h.done();
}

// Runs the routine up to its first real wait before returning. The result is 0 if it was refused;
// a routine that finished during this first run still returns its id.
RoutineId Engine::StartRoutine(Behaviour* owner, Routine r) {
    if (!r) return 0;
    if (!owner || !owner->isActiveAndEnabled()) {
        Log::Warning("Routine: cannot start a routine on an inactive or disabled behaviour" +
                     (owner ? " (" + owner->name() + ")" : std::string()));
        return 0;
    }
    auto e = std::make_unique<RoutineEntry>();
    e->id = nextRoutineId_++;
    e->owner = owner;
    e->life = owner->life();
    e->h = r.Release();
    RoutineEntry* raw = e.get();
    // Listed before the first resume, so that the routine can already be found by StopAllRoutines
    // if its own code calls it.
    routines_.push_back(std::move(e));
    KickRoutine(raw->h);
    if (raw->h.done()) raw->stopped = true;
    return raw->id;
}

void Engine::StopRoutine(Behaviour* owner, RoutineId id) {
    for (auto& e : routines_)
        if (e->id == id && e->owner == owner) e->stopped = true;
}

void Engine::StopAllRoutines(Behaviour* owner) {
    for (auto& e : routines_)
        if (e->owner == owner) e->stopped = true;
}

void Engine::RunRoutines(bool eof) {
    // By index with the size read anew, because a resumed routine may start others and grow the
    // vector. Those are reached in this pass as well.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry* e = routines_[i].get();
        if (e->stopped) continue;
        // An owner that became inactive ends its routines for good; activating it again does not
        // resume them.
        if (!e->life->alive || !e->owner->isActiveAndEnabled()) {
            e->stopped = true;
            continue;
        }
        if (StepRoutine(e->h, eof)) e->stopped = true;
    }
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) {
        if (!e->stopped) return false;
        e->h.destroy();
        return true;
    });
}

int Engine::InvokeAfter(Behaviour* owner, float seconds, std::function<void()> fn) {
    auto d = std::make_unique<Delayed>();
    d->id = nextDelayedId_++;
    d->owner = owner;
    // With no owner there is no life to test, so the call stays due until its time comes or it is
    // cancelled.
    d->life = owner ? owner->life() : nullptr;
    // Negative delays count as 0. A delay of 0 asked for in Update runs in the same frame, since
    // RunDelayed comes after the updates and has no later-frame test.
    d->at = double(time_.time) + std::max(0.0f, seconds);
    d->fn = std::move(fn);
    int id = d->id;
    delayed_.push_back(std::move(d));
    return id;
}

void Engine::CancelInvoke(Behaviour* owner, int id) {
    for (auto& d : delayed_)
        if (d->owner == owner && d->id == id) d->done = true;
}

void Engine::CancelInvokes(Behaviour* owner) {
    for (auto& d : delayed_)
        if (d->owner == owner) d->done = true;
}

bool Engine::IsInvoking(const Behaviour* owner) const {
    for (auto& d : delayed_)
        if (d->owner == owner && !d->done) return true;
    return false;
}

void Engine::RunDelayed() {
    for (std::size_t i = 0; i < delayed_.size(); ++i) {
        Delayed* d = delayed_[i].get();
        if (d->done) continue;
        if (d->life && !d->life->alive) {
            d->done = true;
            continue;
        }
        if (double(time_.time) + 1e-5 < d->at) continue;  // float time drifts
        // Marked done and moved out before the call, so that inside fn IsInvoking no longer counts
        // this entry and cancelling it does not destroy the function being run.
        d->done = true;
        auto fn = std::move(d->fn);
        if (fn) fn();
    }
    std::erase_if(delayed_, [](const std::unique_ptr<Delayed>& d) { return d->done; });
}

// ---------------------------------------------------------------------------------------------
// Engine

Engine::Engine(std::unique_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_unique<ManualClock>()) {
    // Remembered so that the destructor can make the earlier engine current again.
    previous_ = g_current;
    g_current = this;
    SceneChanged();
}

Engine::~Engine() {
    // Routine frames and delayed functions go while the scenes still exist, because the locals and
    // captures they destroy may refer to scene objects.
    for (auto& e : routines_) e->h.destroy();
    routines_.clear();
    delayed_.clear();
    // Scenes go in reverse load order, the persistent one last.
    while (!scenes_.empty()) UnloadScene(scenes_.back().get());
    if (g_current == this) g_current = previous_;
    SceneChanged();
}

Engine* Engine::Current() {
    return g_current;
}

void Engine::SetClock(std::unique_ptr<Clock> c) {
    if (c) clock_ = std::move(c);
    // Makes the next Step measure a gap of 0. The new clock may count from another origin, and the
    // difference between the two would show up as one huge frame.
    lastNow_ = -1;
}

// Sources are not owned: Step calls Pump on the bare pointer, so a source has to be removed before
// it is destroyed. Null and duplicates are ignored.
void Engine::AddInputSource(InputSource* s) {
    if (s && std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}
void Engine::RemoveInputSource(InputSource* s) {
    std::erase(sources_, s);
}

int Engine::AddHook(FramePhase phase, std::function<void()> fn) {
    int id = nextHookId_++;
    hooks_.push_back({id, phase, std::move(fn), false});
    return id;
}

void Engine::RemoveHook(int id) {
    // Only marked: the hook may be the one running now; it is dropped at the end of the frame.
    for (auto& h : hooks_)
        if (h.id == id) h.removed = true;
    if (!inFrame_) std::erase_if(hooks_, [](const Hook& h) { return h.removed; });
}

void Engine::RunHooks(FramePhase p) {
    // hooks_ is a deque: hooks added while one runs do not move the running one.
    const std::size_t n = hooks_.size();
    for (std::size_t i = 0; i < n && i < hooks_.size(); ++i)
        if (hooks_[i].phase == p && !hooks_[i].removed && hooks_[i].fn) hooks_[i].fn();
}

// One frame. The order is a contract for the callbacks: input is ready before any of them,
// LateUpdate sees the results of Update and of the routines, and destruction and loading come
// after the last walk.
void Engine::Step() {
    Engine* saved = g_current;
    g_current = this;
    inFrame_ = true;

    double now = clock_->Now();
    // The first frame, and a clock that went backwards, give 0.
    double dt = lastNow_ < 0 ? 0.0 : std::max(0.0, now - lastNow_);
    lastNow_ = now;
    time_.unscaledDeltaTime = float(dt);
    // The limit applies before the scale, and to scaled time only. With maximumDeltaTime 0.1 and
    // timeScale 2, a gap of 0.5 s gives a deltaTime of 0.2 and an unscaledDeltaTime of 0.5.
    time_.deltaTime = float(std::min<double>(dt, time_.maximumDeltaTime)) * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += float(dt);
    time_.realtimeSinceStartup = now;
    time_.frameCount += 1;

    for (InputSource* s : sources_) s->Pump(input_);
    input_.BeginFrame(now);
    RunHooks(FramePhase::Input);

    // Fixed steps.
    fixedSteps_ = 0;
    fixedAccumulator_ += time_.deltaTime;
    // Time that does not fill a step stays for later frames: 0.05 s with steps of 0.02 runs two
    // and keeps about 0.01. The limit of 16 bounds the work in a slow frame, and a step length of
    // 0 or less runs none.
    while (time_.fixedDeltaTime > 0 && fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime && fixedSteps_ < 16) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        iterate_ = fixedUpdaters_;
        WalkCallback(iterate_, fixedUpdaters_, Behaviour::kLacksFixedUpdate, &Behaviour::FixedUpdate);
        time_.inFixedStep = false;
        ++fixedSteps_;
    }

    // Behaviours that start in this frame get their first Update in it; those made by a Start wait
    // for the next frame, so both lists are taken before any Start runs.
    iterateUpdate_ = updaters_;
    // Behaviours that cannot start yet (mostly inactive ones) stay so until the scenes change or one
    // is enabled, so the walk waits for that.
    const std::uint64_t before = SceneVersion();
    if (before != startWalkedFor_ || startablesChanged_) {
        // Cleared before the walk, so that a Start which adds or enables a behaviour sets it again
        // for the next frame.
        startablesChanged_ = false;
        iterate_ = unstarted_;
        bool startedAny = false;
        for (Behaviour* b : iterate_)
            if (!b->started_ && b->enabledState_ && b->isActiveAndEnabled()) {
                // Set before the call, so Start is not entered a second time.
                b->started_ = true;
                startedAny = true;
                b->Start();
            }
        if (startedAny) std::erase_if(unstarted_, [](const Behaviour* b) { return b->started_; });
        // A Start that changed the scenes may have made an earlier one startable: look again next frame.
        startWalkedFor_ = SceneVersion() == before ? before : 0;
    }
    WalkCallback(iterateUpdate_, updaters_, Behaviour::kLacksUpdate, &Behaviour::Update);
    RunRoutines(false);
    RunDelayed();
    RunHooks(FramePhase::AfterUpdate);
    iterate_ = lateUpdaters_;
    WalkCallback(iterate_, lateUpdaters_, Behaviour::kLacksLateUpdate, &Behaviour::LateUpdate);

    RunHooks(FramePhase::Render);
    // Second pass over the routines, for those waiting for EndOfFrame.
    RunRoutines(true);
    RunHooks(FramePhase::EndOfFrame);

    // Both run while inFrame_ is still set, so a LoadScene called from OnDestroy or Awake here is
    // queued rather than run in the middle of this work.
    ProcessDestroys();
    ProcessLoads();
    std::erase_if(hooks_, [](const Hook& h) { return h.removed; });
    inFrame_ = false;
    g_current = saved ? saved : this;
}

// ---- components and activation ----

void Engine::RegisterComponent(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    if (!b->started_) unstarted_.push_back(b);
    startablesChanged_ = true;
    if (!(b->lacks_ & Behaviour::kLacksUpdate)) updaters_.push_back(b);
    if (!(b->lacks_ & Behaviour::kLacksLateUpdate)) lateUpdaters_.push_back(b);
    if (!(b->lacks_ & Behaviour::kLacksFixedUpdate)) fixedUpdaters_.push_back(b);
    b->registered_ = true;
    if (deferAwake_ > 0) {
        // Held as a Ref because the behaviour may be gone by the time FlushDeferredAwake gets to
        // it.
        deferred_.push_back(Ref<Behaviour>(b));
        return;
    }
    if (b->object().activeInHierarchy()) {
        Awaken(b);
        // Asked again because Awake itself may have deactivated the object or disabled the
        // behaviour.
        if (b->enabled_ && b->object().activeInHierarchy()) CallEnable(b);
    }
}

void Engine::UnregisterComponent(Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        EraseOne(unstarted_, b);
        EraseOne(updaters_, b);
        EraseOne(lateUpdaters_, b);
        EraseOne(fixedUpdaters_, b);
        b->registered_ = false;
    }
}

void Engine::Awaken(Behaviour* b) {
    if (b->awoken_) return;
    b->awoken_ = true;
    b->Awake();
}

// enabledState_ tells whether OnEnable has run without a matching OnDisable. With CallDisable it
// keeps the two callbacks strictly in turn, and setting it before the callback keeps a nested
// change from calling OnEnable twice.
void Engine::CallEnable(Behaviour* b) {
    if (b->enabledState_ || b->destroyPending()) return;
    b->enabledState_ = true;
    startablesChanged_ = true;
    b->OnEnable();
}

void Engine::CallDisable(Behaviour* b) {
    if (!b->enabledState_) return;
    b->enabledState_ = false;
    // Routines are stopped on disabling, so they do not run on when the behaviour is enabled
    // again.
    StopAllRoutines(b);
    b->OnDisable();
}

void Engine::FlushDeferredAwake() {
    // Taken out first, because an Awake may add components or load a scene and so fill deferred_
    // anew.
    auto list = std::move(deferred_);
    deferred_.clear();
    for (auto& r : list) {
        Behaviour* b = r.get();
        if (!b || !b->object().activeInHierarchy()) continue;
        Awaken(b);
        if (b->enabled_ && b->object().activeInHierarchy()) CallEnable(b);
    }
}

// Brings a subtree's callbacks in line after its root's effective state changed. wasActive must be
// read before the change; if the state is the same, as when a child of an inactive parent is
// switched on, nothing is called.
void Engine::ActivationChanged(SceneObject& o, bool wasActive) {
    bool now = o.activeInHierarchy();
    if (now == wasActive) return;
    auto apply = [&](auto& self, SceneObject& obj, bool isRoot) -> void {
        // A child switched off by itself was inactive before and stays so, along with what is
        // below it.
        if (!isRoot && !obj.activeSelf()) return;  // its state does not change
        // By index: an Awake may add components to this object.
        for (std::size_t ci = 0; ci < obj.components_.size(); ++ci) {
            auto* b = dynamic_cast<Behaviour*>(obj.components_[ci].get());
            if (!b || !b->registered_) continue;
            if (now) {
                if (deferAwake_ > 0 && !b->awoken_) continue;  // the scene build flushes it
                Awaken(b);
                if (b->enabled_ && obj.activeInHierarchy()) CallEnable(b);
            } else {
                CallDisable(b);
            }
        }
        // Children may be reparented by callbacks: walk a copy.
        auto kids = obj.node().children();
        for (SceneNode* k : kids) self(self, k->object(), false);
    };
    apply(apply, o, true);
}

void Engine::EnabledChanged(Behaviour& b) {
    // A behaviour that is not awake yet needs nothing here: when its object is activated, enabled_
    // is read after Awake.
    if (!b.registered_ || !b.awoken_) return;
    if (b.enabled_ && b.object().activeInHierarchy())
        CallEnable(&b);
    else
        CallDisable(&b);
}

// ---- destruction ----

void Engine::RequestDestroy(SceneObject* o) {
    if (!o || o->destroyPending_) return;
    // Marks the whole subtree, so a later request for one of its objects is ignored and CallEnable
    // refuses its behaviours.
    o->Walk(true, [](const SceneObject& x) {
        const_cast<SceneObject&>(x).destroyPending_ = true;
        return true;
    });
    SceneChanged();
    destroyObjects_.push_back(o);
}

void Engine::RequestDestroy(Component* c) {
    if (!c || c->destroyPending_) return;
    c->destroyPending_ = true;
    SceneChanged();
    destroyComponents_.push_back(c);
}

void Engine::DestroyObjectNow(SceneObject* o) {
    // Callbacks first, for the whole subtree, then storage, deepest first.
    std::vector<SceneObject*> all;
    o->Walk(true, [&](const SceneObject& x) {
        all.push_back(const_cast<SceneObject*>(&x));
        return true;
    });
    // Separate passes, so that an OnDestroy still finds the rest of the subtree in memory, though
    // already disabled.
    for (SceneObject* x : all)
        for (auto& c : x->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) CallDisable(b);
    for (SceneObject* x : all)
        for (auto& c : x->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                if (b->awoken_) b->OnDestroy();
    for (SceneObject* x : all)
        for (auto& c : x->components_) UnregisterComponent(c.get());
    o->node_.DetachFromParent();
    Scene* s = o->scene_;
    if (s) std::erase(s->roots_, o);
    SceneChanged();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        SceneObject* x = *it;
        Scene* xs = x->scene_;
        if (!xs) continue;
        auto pos = std::find_if(xs->objects_.begin(), xs->objects_.end(),
                                [x](const std::unique_ptr<SceneObject>& p) { return p.get() == x; });
        if (pos != xs->objects_.end()) {
            // Taken out of the list before it is destroyed, so objects_ is already in order when
            // the destructor runs.
            std::unique_ptr<SceneObject> keep = std::move(*pos);
            xs->objects_.erase(pos);
            // Cuts the links to relatives first: the children were destroyed before their parent,
            // and these pointers would dangle.
            x->node_.children_.clear();
            x->node_.parent_ = nullptr;
            keep.reset();
        }
    }
}

void Engine::DestroyImmediate(SceneObject* o) {
    if (!o) return;
    DestroyObjectNow(o);
}

void Engine::ProcessDestroys() {
    // OnDestroy may ask for more destruction, so the queues are drained again. Eight rounds bound
    // this if callbacks keep adding to them; what is left waits for the next frame.
    for (int round = 0; round < 8 && (!destroyComponents_.empty() || !destroyObjects_.empty()); ++round) {
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (Component* c : comps) {
            SceneObject* o = c->object_;
            if (o->destroyPending_) continue;  // goes with its object below
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                CallDisable(b);
                if (b->awoken_) b->OnDestroy();
            }
            UnregisterComponent(c);
            std::erase_if(o->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
            SceneChanged();
        }
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (SceneObject* o : objs) {
            // A parent destroyed earlier in this pass took it along.
            bool exists = false;
            for (auto& s : scenes_)
                for (auto& p : s->objects_)
                    if (p.get() == o) exists = true;
            if (exists) DestroyObjectNow(o);
        }
    }
}

// ---- scenes ----

Scene* Engine::CreateScene(std::string name) {
    auto s = std::make_unique<Scene>();
    s->name_ = std::move(name);
    s->handle_ = nextSceneHandle_++;
    Scene* raw = s.get();
    if (persistent_) {
        // Keep the persistent scene last.
        scenes_.insert(scenes_.end() - 1, std::move(s));
    } else {
        scenes_.push_back(std::move(s));
    }
    SceneChanged();
    return raw;
}

// Created on demand, so objects can be made before any scene is loaded.
Scene* Engine::activeScene() {
    if (!active_) {
        active_ = CreateScene("Untitled");
        active_->loaded_ = true;
        SceneChanged();
    }
    return active_;
}

Scene* Engine::persistentScene() {
    if (!persistent_) {
        auto s = std::make_unique<Scene>();
        s->name_ = "DontDestroyOnLoad";
        s->handle_ = nextSceneHandle_++;
        s->persistent_ = true;
        s->loaded_ = true;
        persistent_ = s.get();
        scenes_.push_back(std::move(s));
        SceneChanged();
    }
    return persistent_;
}

void Engine::MoveToScene(SceneObject* root, Scene* to) {
    if (!root || !to || root->scene_ == to) return;
    Scene* from = root->scene_;
    std::vector<SceneObject*> all;
    // Collected before anything moves, as the storage lists change in the loop below. Ownership
    // passes between scenes while the objects keep their addresses, so pointers to them stay
    // valid.
    root->Walk(true, [&](const SceneObject& x) {
        all.push_back(const_cast<SceneObject*>(&x));
        return true;
    });
    for (SceneObject* x : all) {
        auto pos = std::find_if(from->objects_.begin(), from->objects_.end(),
                                [x](const std::unique_ptr<SceneObject>& p) { return p.get() == x; });
        if (pos == from->objects_.end()) continue;
        to->objects_.push_back(std::move(*pos));
        from->objects_.erase(pos);
        x->scene_ = to;
    }
    // Only a root appears in roots_. WillChangeParent relies on this test when it sets the parent
    // early.
    if (!root->node_.parent_) {
        std::erase(from->roots_, root);
        to->roots_.push_back(root);
    }
    SceneChanged();
}

// Creates the scene and runs its builder, but leaves it unloaded and its behaviours asleep until
// ActivateScene. An unknown name gives null.
Scene* Engine::BuildScene(const std::string& name) {
    auto it = Builders().find(name);
    if (it == Builders().end()) {
        Log::Error("SceneManager: no scene named \"" + name + "\" is registered");
        return nullptr;
    }
    Scene* s = CreateScene(name);
    Scene* prev = active_;
    // SceneObject::Create puts parentless objects into the active scene, so the new scene takes
    // that place while the builder runs.
    active_ = s;
    ++deferAwake_;
    SceneBuilder builder = it->second;  // a builder may register scenes
    builder(*s);
    --deferAwake_;
    active_ = prev;
    return s;
}

void Engine::ActivateScene(Scene* s, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        // Collected first because UnloadScene erases from scenes_.
        std::vector<Scene*> old;
        for (auto& x : scenes_)
            if (x.get() != s && !x->persistent_) old.push_back(x.get());
        for (Scene* x : old) UnloadScene(x);
    }
    s->loaded_ = true;
    SceneChanged();
    if (mode == LoadSceneMode::Single || !active_) active_ = s;
    // Last, so that Awake already sees the scene loaded and, for a single load, active.
    FlushDeferredAwake();
}

void Engine::UnloadScene(Scene* s) {
    // A copy, since DestroyObjectNow erases each root from the scene's own list.
    auto roots = s->roots_;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) DestroyObjectNow(*it);
    if (active_ == s) active_ = nullptr;
    if (persistent_ == s) persistent_ = nullptr;
    std::erase_if(scenes_, [s](const std::unique_ptr<Scene>& p) { return p.get() == s; });
    SceneChanged();
    // Falls back to the last loaded scene in the list. The persistent scene and those still being
    // built are passed over.
    if (!active_)
        for (auto& x : scenes_)
            if (!x->persistent_ && x->loaded_) active_ = x.get();
}

bool Engine::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!SceneManager::IsRegistered(name)) {
        Log::Error("SceneManager: no scene named \"" + std::string(name) + "\" is registered");
        return false;
    }
    // During a frame the old scene's behaviours may be on the call stack, so the load waits for
    // ProcessLoads; true then means accepted, not finished. Outside a frame the scene is active on
    // return.
    if (inFrame_) {
        loads_.push_back({std::string(name), mode, nullptr, nullptr, 0});
        return true;
    }
    Scene* s = BuildScene(std::string(name));
    if (!s) return false;
    ActivateScene(s, mode);
    return true;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    if (!SceneManager::IsRegistered(name)) {
        Log::Error("SceneManager: no scene named \"" + std::string(name) + "\" is registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    loads_.push_back({std::string(name), mode, op, nullptr, 0});
    return op;
}

std::shared_ptr<AsyncOperation> Engine::UnloadSceneAsync(std::string_view name) {
    Scene* s = SceneManager::GetSceneByName(name);
    if (!s) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    // Stage -1 marks an unload, and staged then names the scene to remove.
    PendingLoad p{std::string(name), LoadSceneMode::Additive, op, s, -1};
    loads_.push_back(std::move(p));
    return op;
}

// Works off the queue at the end of a frame. An asynchronous load reports 0.1 in its first frame,
// is built and reports 0.9 in the next, and is activated then or in a later frame once
// allowSceneActivation is set. Entries that are not finished go back into loads_, which the loop
// does not read, so they wait for the next frame.
void Engine::ProcessLoads() {
    auto list = std::move(loads_);
    loads_.clear();
    for (auto& p : list) {
        if (p.stage == -1) {  // unload
            // The scene may have been unloaded since the request, so it is looked up by address;
            // the operation completes either way.
            for (auto& x : scenes_)
                if (x.get() == p.staged) {
                    UnloadScene(p.staged);
                    break;
                }
            p.op->Complete();
            continue;
        }
        // A LoadScene made during the frame: nobody waits on it, so it is built and activated in
        // one go.
        if (!p.op) {
            if (Scene* s = BuildScene(p.name)) ActivateScene(s, p.mode);
            continue;
        }
        if (p.stage == 0) {
            p.op->SetProgress(0.1f);
            p.stage = 1;
            loads_.push_back(std::move(p));
            continue;
        }
        if (p.stage == 1) {
            p.staged = BuildScene(p.name);
            if (!p.staged) {
                p.op->Complete();
                continue;
            }
            p.op->SetProgress(0.9f);
            p.stage = 2;
        }
        if (p.stage == 2 && p.op->allowSceneActivation) {
            ActivateScene(p.staged, p.mode);
            p.op->Complete();
            continue;
        }
        loads_.push_back(std::move(p));
    }
}

void Engine::ForEachObject(bool includeInactive, const std::function<bool(SceneObject&)>& fn) {
    VisitObjects(includeInactive, fn);
}

Component* Engine::FindObjectOfType(const TypeInfo& type, bool includeInactive) {
    Component* found = nullptr;
    ForEachObject(includeInactive, [&](SceneObject& o) {
        for (auto& c : o.components()) {
            if (!c->GetType().IsA(type)) continue;
            auto* b = dynamic_cast<Behaviour*>(c.get());
            // Components that are not behaviours have no enabled state and are judged by their
            // object alone.
            if (!includeInactive && b && !b->enabled()) continue;
            found = c.get();
            return false;
        }
        return true;
    });
    return found;
}

SceneObject* Engine::FindObjectByName(std::string_view name, bool includeInactive) {
    SceneObject* found = nullptr;
    ForEachObject(includeInactive, [&](SceneObject& o) {
        if (o.name() == name) found = &o;
        return found == nullptr;
    });
    return found;
}

// ---------------------------------------------------------------------------------------------
// SceneManager facade

void SceneManager::Register(std::string name, SceneBuilder builder) {
    Builders()[std::move(name)] = std::move(builder);
}
// The name check lets LoadScene and LoadSceneAsync refuse at once instead of failing later in
// ProcessLoads.
bool SceneManager::IsRegistered(std::string_view name) {
    return Builders().find(name) != Builders().end();
}
bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    return g_current && g_current->LoadScene(name, mode);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    return g_current ? g_current->LoadSceneAsync(name, mode) : nullptr;
}
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    return g_current ? g_current->UnloadSceneAsync(name) : nullptr;
}
Scene* SceneManager::GetActiveScene() {
    return g_current ? g_current->activeScene() : nullptr;
}
void SceneManager::SetActiveScene(Scene* s) {
    if (g_current && s) g_current->SetActiveScene(s);
}
// Scenes still being built are not found, nor is the persistent one. sceneCount and GetSceneAt use
// the same test, so indices below sceneCount() are valid.
Scene* SceneManager::GetSceneByName(std::string_view name) {
    if (!g_current) return nullptr;
    for (auto& s : g_current->scenes())
        if (s->name() == name && !s->isPersistent() && s->isLoaded()) return s.get();
    return nullptr;
}
int SceneManager::sceneCount() {
    if (!g_current) return 0;
    int n = 0;
    for (auto& s : g_current->scenes()) n += (!s->isPersistent() && s->isLoaded()) ? 1 : 0;
    return n;
}
Scene* SceneManager::GetSceneAt(int i) {
    if (!g_current) return nullptr;
    // i drops only for scenes that pass the test, as && stops before it otherwise. For i = 1 the
    // first match makes it 0 and the second is returned; a negative i finds nothing.
    for (auto& s : g_current->scenes())
        if (!s->isPersistent() && s->isLoaded() && i-- == 0) return s.get();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// SceneObject, Component, Behaviour

SceneObject::SceneObject(std::string name) : name_(std::move(name)), node_(*this) {}

SceneObject::~SceneObject() {
    // Components die before the node they point at.
    components_.clear();
}

SceneObject* SceneObject::Create(std::string name, SceneNode* parent) {
    Engine* e = Engine::Current();
    if (!e) {
        Log::Error("SceneObject::Create: no engine is running");
        return nullptr;
    }
    // A child joins its parent's scene whichever scene is active.
    Scene* s = parent ? parent->object().scene_ : e->activeScene();
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
    SceneObject* raw = obj.get();
    raw->scene_ = s;
    s->objects_.push_back(std::move(obj));
    if (parent) {
        raw->node_.parent_ = parent;
        parent->children_.push_back(&raw->node_);
    } else {
        s->roots_.push_back(raw);
    }
    SceneChanged();
    return raw;
}

// The result is kept together with the version it was worked out for. One SceneChanged therefore
// outdates the cache of every object at once, and repeated calls in a quiet scene do not climb to
// the root.
bool SceneObject::activeInHierarchy() const {
    if (activeFor_ != g_sceneVersion) {
        const SceneNode* p = node_.parent();
        activeKept_ = activeSelf_ && (!p || p->object().activeInHierarchy());
        activeFor_ = g_sceneVersion;
    }
    return activeKept_;
}

void SceneObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    // Read before the change, because ActivationChanged compares the two states; SceneChanged must
    // then come before the new state is asked for.
    bool was = activeInHierarchy();
    activeSelf_ = on;
    SceneChanged();
    if (Engine* e = Engine::Current()) e->ActivationChanged(*this, was);
}

std::string SceneObject::HierarchyPath() const {
    std::string p = name_;
    for (const SceneNode* n = node_.parent(); n; n = n->parent()) p = n->object().name_ + "/" + p;
    return p;
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    SceneChanged();
    (void)raw->GetType();  // registers the type for lookups by name
    // Comes last because it may run Awake, which needs the component to be attached and its object
    // set.
    if (Engine* e = Engine::Current()) e->RegisterComponent(raw);
}

// Keeps scene storage and roots_ right before the node itself is relinked. A parent in another
// scene takes the whole subtree's storage along; within one scene only the root list changes.
void SceneObject::WillChangeParent(SceneNode* newParent) {
    Engine* e = Engine::Current();
    if (newParent && newParent->object().scene_ != scene_ && e) {
        Scene* to = newParent->object().scene_;
        // Move the subtree's storage; detach from the old roots first so MoveToScene sees a child.
        if (!node_.parent_) std::erase(scene_->roots_, this);
        SceneNode* saved = node_.parent_;
        node_.parent_ = newParent;  // mark as non-root during the move
        e->MoveToScene(this, to);
        // Put back, as the relinking itself is left to the caller.
        node_.parent_ = saved;
        return;
    }
    if (!node_.parent_ && newParent) std::erase(scene_->roots_, this);
    if (node_.parent_ && !newParent) scene_->roots_.push_back(this);
}

void SceneObject::DidChangeParent(bool wasActive) {
    if (Engine* e = Engine::Current()) e->ActivationChanged(*this, wasActive);
}

int SceneObject::RootIndex() const {
    if (!scene_) return 0;
    auto it = std::find(scene_->roots_.begin(), scene_->roots_.end(), this);
    // An object that is not in the root list gets the number of roots.
    return int(it - scene_->roots_.begin());
}

void SceneObject::SetRootIndex(int i) {
    if (!scene_) return;
    auto& v = scene_->roots_;
    const int was = RootIndex();
    std::erase(v, this);
    // Clamped after the object has been taken out, so i is its final position: moving A to 2 in A,
    // B, C leaves B, C and then gives B, C, A.
    i = std::clamp(i, 0, int(v.size()));
    v.insert(v.begin() + i, this);
    if (i != was) SceneChanged();
}

SceneNode& Component::node() const {
    return object_->node();
}
const std::string& Component::name() const {
    return object_->name();
}

Behaviour::~Behaviour() = default;

// Reached when a class has no Update of its own, or when its override calls this one. Either way
// the behaviour is dropped from the update list after the walk. LateUpdate and FixedUpdate work
// alike.
void Behaviour::Update() {
    lacks_ |= kLacksUpdate;
    g_lackingFound = true;
}
void Behaviour::LateUpdate() {
    lacks_ |= kLacksLateUpdate;
    g_lackingFound = true;
}
void Behaviour::FixedUpdate() {
    lacks_ |= kLacksFixedUpdate;
    g_lackingFound = true;
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    SceneChanged();
    if (Engine* e = Engine::Current()) e->EnabledChanged(*this);
}

// Reads the wanted state, not whether OnEnable has run; the engine's walks test enabledState_ as
// well.
bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && object().activeInHierarchy();
}

RoutineId Behaviour::StartRoutine(Routine r) {
    Engine* e = Engine::Current();
    return e ? e->StartRoutine(this, std::move(r)) : 0;
}
void Behaviour::StopRoutine(RoutineId id) {
    if (Engine* e = Engine::Current()) e->StopRoutine(this, id);
}
void Behaviour::StopAllRoutines() {
    if (Engine* e = Engine::Current()) e->StopAllRoutines(this);
}
int Behaviour::InvokeAfter(float seconds, std::function<void()> fn) {
    Engine* e = Engine::Current();
    return e ? e->InvokeAfter(this, seconds, std::move(fn)) : 0;
}
void Behaviour::CancelInvoke(int id) {
    if (Engine* e = Engine::Current()) e->CancelInvoke(this, id);
}
void Behaviour::CancelInvokes() {
    if (Engine* e = Engine::Current()) e->CancelInvokes(this);
}
bool Behaviour::IsInvoking() const {
    Engine* e = Engine::Current();
    return e && e->IsInvoking(this);
}

// Only queues the object: it stays usable until the engine handles its destroy queue at the end of
// a frame. Without an engine nothing happens.
void Destroy(SceneObject* o) {
    if (Engine* e = Engine::Current()) e->RequestDestroy(o);
}
void Destroy(Component* c) {
    if (Engine* e = Engine::Current()) e->RequestDestroy(c);
}
void DontDestroyOnLoad(SceneObject* o) {
    Engine* e = Engine::Current();
    if (!e || !o) return;
    // Scenes own whole subtrees, so the root is what moves. ActivateScene spares the persistent
    // scene when a single load unloads the others.
    SceneObject* root = &o->node().root()->object();
    if (root != o)
        Log::Warning("DontDestroyOnLoad: " + o->name() + " is not a root; its root survives instead");
    e->MoveToScene(root, e->persistentScene());
}

}  // namespace dx
