#pragma once
// The engine: scenes, the frame loop, time, input and the hooks through which the renderer, the UI
// event system and services plug in. One engine is current at a time (the last one constructed that
// is still alive); the static facades (Time, Input, SceneObject::Create...) use it.
//
// One frame (Step):
//   clock -> input sources -> input (BeginFrame) -> hooks(Input)
//   -> fixed steps (accumulator over fixedDeltaTime; FixedUpdate)
//   -> Start of behaviours that have not started -> Update -> routines and delayed calls
//   -> hooks(AfterUpdate) -> LateUpdate -> hooks(Render) -> end-of-frame routines -> hooks(EndOfFrame)
//   -> destroys -> scene loads and unloads
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/SceneObject.h"

namespace dx {

class Engine;

class Scene {
  public:
    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<SceneObject*>& roots() const { return roots_; }
    int objectCount() const { return int(objects_.size()); }
    bool isPersistent() const { return persistent_; }

  private:
    friend class Engine;
    friend class SceneObject;
    friend class SceneNode;
    std::string name_;
    int handle_ = 0;
    bool loaded_ = false;
    bool persistent_ = false;  // the scene of objects that survive loads
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
};

enum class LoadSceneMode { Single, Additive };
using SceneBuilder = std::function<void(Scene&)>;

// Scene loading by registered name. Builders create the scene's objects; Awake and OnEnable of what
// they create run after the builder returns, so references wired by the builder are in place.
class SceneManager {
  public:
    static void Register(std::string name, SceneBuilder builder);
    static bool IsRegistered(std::string_view name);
    // Loads now when called outside a frame, otherwise at the end of the current frame.
    // Unknown names log an error and return false.
    static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Builds over the next frames; holds at progress 0.9 while !allowSceneActivation.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
    static Scene* GetActiveScene();
    static void SetActiveScene(Scene* s);
    static Scene* GetSceneByName(std::string_view name);
    static int sceneCount();  // loaded scenes, not counting the persistent one
    static Scene* GetSceneAt(int i);
};

enum class FramePhase { Input, AfterUpdate, Render, EndOfFrame };

// The result of a query by type as it stood when it was taken. Holding it keeps it unchanged while
// callbacks create, destroy or rearrange scene content, so iterating it is always safe; pointers in it
// stay valid until the end of the frame (when destroys take effect), as with any component pointer.
template <class T>
class FoundObjects {
  public:
    using const_iterator = typename std::vector<T*>::const_iterator;
    const_iterator begin() const { return list_->begin(); }
    const_iterator end() const { return list_->end(); }
    std::size_t size() const { return list_->size(); }
    bool empty() const { return list_->empty(); }
    T* operator[](std::size_t i) const { return (*list_)[i]; }
    std::vector<T*> ToVector() const { return *list_; }

  private:
    friend class Engine;
    explicit FoundObjects(std::shared_ptr<const std::vector<T*>> list) : list_(std::move(list)) {}
    std::shared_ptr<const std::vector<T*>> list_;
};

class Engine {
  public:
    explicit Engine(std::unique_ptr<Clock> clock = nullptr);  // default: ManualClock(1/60)
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    Clock& clock() { return *clock_; }
    // The manual clock when the engine runs on one, else nullptr.
    ManualClock* manualClock() { return dynamic_cast<ManualClock*>(clock_.get()); }
    void SetClock(std::unique_ptr<Clock> c);
    TimeState& time() { return time_; }
    InputState& input() { return input_; }
    void AddInputSource(InputSource* s);
    void RemoveInputSource(InputSource* s);

    void Step();
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) Step();
    }
    bool inFrame() const { return inFrame_; }

    int AddHook(FramePhase phase, std::function<void()> fn);
    void RemoveHook(int id);

    // Behaviours of the open scenes in depth-first scene order (scenes in load order, then the
    // persistent scene). Inactive objects are skipped unless includeInactive.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) {
        T* found = nullptr;
        ForEachObject(includeInactive, [&](SceneObject& o) {
            found = o.GetComponent<T>();
            if (found && !includeInactive) {
                auto* b = dynamic_cast<Behaviour*>(found);
                if (b && !b->enabled()) found = nullptr;
            }
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        return ObjectsOfType<T>(includeInactive).ToVector();
    }
    // The same list without a copy. The scenes are walked again only when they changed since the
    // last query of this type (SceneVersion), so per-frame lookups cost neither a walk nor an
    // allocation.
    template <class T>
    FoundObjects<T> ObjectsOfType(bool includeInactive = false);
    Component* FindObjectOfType(const TypeInfo& type, bool includeInactive = false);
    SceneObject* FindObjectByName(std::string_view name, bool includeInactive = true);
    // Visits objects depth-first until fn returns false.
    void ForEachObject(bool includeInactive, const std::function<bool(SceneObject&)>& fn);

    // ---- used by the scene classes ----
    Scene* CreateScene(std::string name);
    Scene* activeScene();
    Scene* persistentScene();
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    void SetActiveScene(Scene* s) { active_ = s; }
    void RegisterComponent(Component* c);
    void UnregisterComponent(Component* c);
    void ActivationChanged(SceneObject& o, bool wasActive);
    void EnabledChanged(Behaviour& b);
    void RequestDestroy(SceneObject* o);
    void RequestDestroy(Component* c);
    void DestroyImmediate(SceneObject* o);
    void MoveToScene(SceneObject* root, Scene* to);
    bool LoadScene(std::string_view name, LoadSceneMode mode);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

    RoutineId StartRoutine(Behaviour* owner, Routine r);
    void StopRoutine(Behaviour* owner, RoutineId id);
    void StopAllRoutines(Behaviour* owner);
    int InvokeAfter(Behaviour* owner, float seconds, std::function<void()> fn);
    void CancelInvoke(Behaviour* owner, int id);
    void CancelInvokes(Behaviour* owner);
    bool IsInvoking(const Behaviour* owner) const;

    // Every fixed step the loop takes while the frame's accumulator allows.
    int fixedStepsThisFrame() const { return fixedSteps_; }

    // Storage for the caches that the layers above keep per engine (one C per engine, made on first
    // use, gone with the engine). C is default-constructible.
    template <class C>
    C& Cache();

  private:
    struct CacheBase {
        virtual ~CacheBase() = default;
    };
    template <class C>
    struct CacheHolder final : CacheBase {
        C value;
    };
    template <class T>
    struct TypeQuery {
        std::uint64_t version[2] = {0, 0};  // [includeInactive]; SceneVersion is never 0
        std::shared_ptr<std::vector<T*>> list[2];
    };
    static int NextCacheSlot();
    template <class C>
    static int CacheSlot() {
        static const int slot = NextCacheSlot();
        return slot;
    }
    // ForEachObject without the std::function.
    template <class Fn>
    void VisitObjects(bool includeInactive, Fn&& fn);

    struct RoutineEntry;
    struct Delayed;
    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
        bool removed;
    };
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> op;  // null for a synchronous load
        Scene* staged = nullptr;
        int stage = 0;
    };

    void RunHooks(FramePhase p);
    // Calls `callback` on the started, active and enabled behaviours of `walk`, then drops from `list`
    // the ones found to lack it.
    void WalkCallback(const std::vector<Behaviour*>& walk, std::vector<Behaviour*>& list, unsigned char lacks,
                      void (Behaviour::*callback)());
    void Awaken(Behaviour* b);
    void CallEnable(Behaviour* b);
    void CallDisable(Behaviour* b);
    void FlushDeferredAwake();
    void RunRoutines(bool endOfFrame);
    bool StepRoutine(Routine::Handle h, bool endOfFrame);
    void KickRoutine(Routine::Handle h);
    void RunDelayed();
    void ProcessDestroys();
    void ProcessLoads();
    Scene* BuildScene(const std::string& name);
    void ActivateScene(Scene* s, LoadSceneMode mode);
    void UnloadScene(Scene* s);
    void DestroyObjectNow(SceneObject* o);

    std::unique_ptr<Clock> clock_;
    TimeState time_;
    InputState input_;
    std::vector<InputSource*> sources_;
    double lastNow_ = -1;
    double fixedAccumulator_ = 0;
    int fixedSteps_ = 0;
    bool inFrame_ = false;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* persistent_ = nullptr;
    int nextSceneHandle_ = 1;

    // In registration order, what each walk visits: the registered behaviours not started yet, and
    // those not known to lack Update, LateUpdate or FixedUpdate. The walks go over copies (iterate_ and, for
    // Update, iterateUpdate_), as callbacks may add or remove behaviours.
    std::vector<Behaviour*> unstarted_, updaters_, lateUpdaters_, fixedUpdaters_;
    std::vector<Behaviour*> iterate_, iterateUpdate_;
    std::uint64_t startWalkedFor_ = 0;  // scene version of the last Start walk that changed nothing
    bool startablesChanged_ = false;    // a behaviour was registered or enabled since
    int deferAwake_ = 0;
    std::vector<Ref<Behaviour>> deferred_;
    std::vector<SceneObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    std::vector<PendingLoad> loads_;

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    int nextRoutineId_ = 1;
    std::vector<std::unique_ptr<Delayed>> delayed_;
    int nextDelayedId_ = 1;
    std::deque<Hook> hooks_;
    int nextHookId_ = 1;
    Engine* previous_ = nullptr;
    std::vector<std::unique_ptr<CacheBase>> caches_;
};

template <class Fn>
void Engine::VisitObjects(bool includeInactive, Fn&& fn) {
    // By index: fn may create objects.
    for (std::size_t si = 0; si < scenes_.size(); ++si) {
        Scene* s = scenes_[si].get();
        if (!s->loaded_) continue;
        for (std::size_t i = 0; i < s->roots_.size(); ++i) {
            SceneObject* r = s->roots_[i];
            if (r->destroyPending_ && !includeInactive) continue;
            bool go = r->Walk(includeInactive,
                              [&](const SceneObject& o) { return fn(const_cast<SceneObject&>(o)); });
            if (!go) return;
        }
    }
}

template <class C>
C& Engine::Cache() {
    const std::size_t slot = std::size_t(CacheSlot<C>());
    if (slot >= caches_.size()) caches_.resize(slot + 1);
    if (!caches_[slot]) caches_[slot] = std::make_unique<CacheHolder<C>>();
    return static_cast<CacheHolder<C>*>(caches_[slot].get())->value;
}

template <class T>
FoundObjects<T> Engine::ObjectsOfType(bool includeInactive) {
    auto& q = Cache<TypeQuery<T>>();
    const int k = includeInactive ? 1 : 0;
    auto& list = q.list[k];
    const std::uint64_t now = SceneVersion();
    if (list && q.version[k] == now) return FoundObjects<T>(list);
    // Refilled in place unless someone still holds the previous result.
    if (!list || list.use_count() > 1)
        list = std::make_shared<std::vector<T*>>();
    else
        list->clear();
    VisitObjects(includeInactive, [&](SceneObject& o) {
        for (const auto& c : o.components())
            if (T* t = dynamic_cast<T*>(c.get())) {
                auto* b = dynamic_cast<Behaviour*>(c.get());
                if (includeInactive || !b || b->enabled()) list->push_back(t);
            }
        return true;
    });
    q.version[k] = now;
    return FoundObjects<T>(list);
}

}  // namespace dx
