#pragma once
// A Behaviour is a component with an enabled flag and the engine's callbacks:
//   Awake      once, when its object is first active (for scene content: after the whole scene is built)
//   OnEnable   each time it becomes active and enabled;   OnDisable when it stops being so
//   Start      once, before its first Update
//   Update / LateUpdate every frame, FixedUpdate every fixed step, while active and enabled
//   OnDestroy  when it or its object is destroyed (end of frame)
//   OnPreCull / OnPreRender / OnPostRender around the rendering of a camera on the same object
// Callbacks run on the main thread; none may throw. The engine's walks pass by a behaviour whose
// Update, LateUpdate or FixedUpdate is the empty base one: AddComponent<T> sees it from T, and the
// base bodies say so when called (an override never calls them).
#include <functional>
#include <type_traits>

#include "platform/scene/Routine.h"
#include "platform/scene/SceneObject.h"

namespace dx {

class Behaviour : public Component {
    DX_REFLECTED(Behaviour)
  public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void LateUpdate();
    virtual void FixedUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnPreCull() {}
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}

    // Routines (see Routine.h). Starting one on an inactive or disabled behaviour logs and does nothing.
    RoutineId StartRoutine(Routine r);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    // Calls `fn` after `seconds` of app time, unless this behaviour is destroyed first.
    int InvokeAfter(float seconds, std::function<void()> fn);
    void CancelInvoke(int id);
    void CancelInvokes();
    bool IsInvoking() const;

  private:
    friend class Engine;
    friend class SceneObject;
    // Marks the callbacks that no class from T up to Behaviour declares (T's own ones must be
    // visible to tell: a hidden override is left for the base body to tell).
    template <class T>
    void NoteLackedCallbacks(std::type_identity<T>) {
        if constexpr (requires { &T::Update; })
            if constexpr (std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) lacks_ |= kLacksUpdate;
        if constexpr (requires { &T::LateUpdate; })
            if constexpr (std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>)
                lacks_ |= kLacksLateUpdate;
        if constexpr (requires { &T::FixedUpdate; })
            if constexpr (std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>)
                lacks_ |= kLacksFixedUpdate;
    }
    static constexpr unsigned char kLacksUpdate = 1, kLacksLateUpdate = 2, kLacksFixedUpdate = 4;
    unsigned char lacks_ = 0;  // callbacks found to be the empty base ones
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledState_ = false;  // OnEnable was called and OnDisable not yet
    bool registered_ = false;
};

}  // namespace dx
