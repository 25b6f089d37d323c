#pragma once
// Frame time. The engine reads a Clock once per frame and publishes the figures through `Time`.
// App time (`time`, `deltaTime`) is scaled by `timeScale`; the unscaled and real figures are not.
// A ManualClock makes tests and scripted sessions deterministic.
#include <chrono>

namespace dx {

class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds of real time since some fixed origin; called once at the start of each frame.
    virtual double Now() = 0;
};

class RealClock final : public Clock {
  public:
    double Now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Advances by `step` seconds at every frame; Advance() adds extra time (a scripted wait).
class ManualClock final : public Clock {
  public:
    explicit ManualClock(double step = 1.0 / 60.0) : step_(step) {}
    double Now() override {
        now_ += pending_;
        pending_ = step_;
        return now_;
    }
    void SetStep(double s) {
        step_ = s;
        pending_ = s;
    }
    double step() const { return step_; }
    void Advance(double s) { pending_ += s; }
    double current() const { return now_; }

  private:
    double step_;
    double now_ = 0.0;
    double pending_ = 0.0;  // the first frame has zero time, as an app's first frame
};

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float time = 0;
    float unscaledTime = 0;
    double realtimeSinceStartup = 0;
    float fixedDeltaTime = 0.02f;
    float fixedTime = 0;
    float maximumDeltaTime = 1.0f / 3.0f;
    float timeScale = 1;
    int frameCount = 0;
    bool inFixedStep = false;
};

// Reads the current engine's figures; all zero without an engine.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float s);
    static int frameCount();
};

}  // namespace dx
