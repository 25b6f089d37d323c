#pragma once
// Routines: C++20 coroutines owned by a behaviour and resumed by the engine on the main thread.
//
//   dx::Routine Flash() {                 // a member function of a Behaviour
//       co_await dx::WaitSeconds{0.1f};   // app time
//       co_await dx::EndOfFrame{};        // after this frame has been drawn
//       co_await Other();                 // runs a nested routine to its end
//   }
//   StartRoutine(Flash());
//
// StartRoutine runs the body at once up to its first co_await. Frame waits (NextFrame, WaitSeconds,
// WaitRealSeconds, WaitUntil, an AsyncOperation) resume after the behaviours' Update, never in the
// frame they began; EndOfFrame resumes after rendering. A routine stops, and its frame is destroyed,
// when its behaviour is disabled or destroyed or StopRoutine is called.
// Pitfalls:
// - a lambda coroutine must not capture by reference what dies before it ends; prefer member
//   functions and by-value parameters;
// - GCC 12 destroys non-trivial temporaries of a co_await expression twice: name them first
//   (`WaitUntil until{[p] { return p->ready; }}; co_await until;`, `auto op = LoadSceneAsync(..);
//   co_await op;`). Plain waits (WaitSeconds{0.1f}, NextFrame{}) are trivial and safe inline.
#include <coroutine>
#include <functional>
#include <memory>

namespace dx {

struct WaitSeconds {
    float seconds;
};
struct WaitRealSeconds {
    float seconds;
};
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

// A long-running operation (scene load, HTTP request) a routine can wait for.
class AsyncOperation {
  public:
    virtual ~AsyncOperation() = default;
    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    // Scene loads hold at 0.9 until this is true.
    bool allowSceneActivation = true;
    void SetProgress(float p) { progress_ = p; }
    void Complete() {
        progress_ = 1.0f;
        done_ = true;
        if (completed) completed(*this);
    }
    std::function<void(AsyncOperation&)> completed;

  private:
    bool done_ = false;
    float progress_ = 0.0f;
};

class Routine {
  public:
    enum class Wait { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Until, Child };

    struct promise_type {
        Wait wait = Wait::None;
        double until = 0;
        int frame = 0;
        std::function<bool()> condition;
        std::coroutine_handle<promise_type> child;
        bool childStarted = false;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitRealSeconds w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(EndOfFrame);
        std::suspend_always await_transform(const WaitUntil& w);
        std::suspend_always await_transform(const std::shared_ptr<AsyncOperation>& op);
        std::suspend_always await_transform(Routine&& child);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    explicit operator bool() const { return bool(h_); }

  private:
    Handle h_;
};

using RoutineId = int;

}  // namespace dx
