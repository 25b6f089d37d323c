// The whole app under a scripted interaction: "Prova" offscreen on the manual clock (1/60 s), select
// mode on and a phalanx picked, then every second a built-in pose load, a one-finger orbit drag, a
// pinch and a slider move, all through the real input path. Reports per frame the logic (input, fixed
// steps, updates, tweens) and the drawing time, median and 99th percentile, the start-up time to the
// first drawn frame of "Prova" and the peak resident memory of the process, and how many frames
// changed the scenes' shape (objects, components, activity: what rebuilds the engine's kept queries).
//
// Start-up runs from creating the host through the loading scene (on the manual clock its one-second
// wait is 60 drawn frames; startup_frames counts them) to the end of the first frame that draws "Prova".
//
//   DEXILO_BENCH_FRAMES=10000 DEXILO_BENCH_SIZE=1280x720 build/<dir>/bench/app/app_bench
//
// DEXILO_BENCH_CSV=FILE also writes every frame's times (frame 0 is the first after start-up; each
// session second is 60 frames from a pose load, the first 14 frames being the selection set-up).
//
// Rendering goes to whatever GL the machine has; on a software rasteriser use a small size to get the
// logic figures of a long run quickly (the logic split does not include drawing).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/Host.h"
#include "app/ScriptRunner.h"
#include "content/Scenes.h"
#include "platform/core/Json.h"
#include "platform/core/Reflection.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Slider.h"

namespace {

using dexilo::app::FrameTimes;
using dexilo::app::Host;
using dx::Json;

constexpr double kDt = 1.0 / 60.0;
constexpr int kFramesPerSecond = 60;
constexpr const char* kSlider = "slideFalanginaIndiceX";
constexpr std::array<const char*, 12> kPoses = {
    "CaricaPosa_1_Base",      "CaricaPosa_2_Pugno",   "CaricaPosa_3_Ok",     "CaricaPosa_4_V",
    "CaricaPosa_5_PolliceSu", "CaricaPosa_6_Pistola", "CaricaPosa_7_Indica", "CaricaPosa_8_Arricciata",
    "CaricaPosa_9_Hawai",     "CaricaPosa_10_Spider", "CaricaPosa_11_Spook", "CaricaPosa_12_Cigno"};

// Forwards to the app's host and keeps the time split of every frame it runs.
class TimedHost final : public Host {
  public:
    explicit TimedHost(Host& inner, std::size_t expected) : inner_(inner) { times_.reserve(expected); }
    dx::Engine& engine() override { return inner_.engine(); }
    void Frame() override {
        const std::uint64_t before = dx::SceneVersion();
        inner_.Frame();
        times_.push_back(inner_.lastFrameTimes());
        if (dx::SceneVersion() != before) ++changedFrames_;
    }
    bool Capture(dx::Image& out, std::string* error) override { return inner_.Capture(out, error); }
    int width() const override { return inner_.width(); }
    int height() const override { return inner_.height(); }
    bool running() const override { return inner_.running(); }
    int RunLoop() override { return inner_.RunLoop(); }
    const FrameTimes& lastFrameTimes() const override { return inner_.lastFrameTimes(); }
    const std::vector<FrameTimes>& times() const { return times_; }
    // Frames in which the scenes changed shape (SceneVersion moved), so kept queries were rebuilt.
    int changedFrames() const { return changedFrames_; }

  private:
    Host& inner_;
    std::vector<FrameTimes> times_;
    int changedFrames_ = 0;
};

int FramesFromEnv() {
    const char* s = std::getenv("DEXILO_BENCH_FRAMES");
    if (!s || !*s) return 10000;
    char* end = nullptr;
    long n = std::strtol(s, &end, 10);
    return *end || n < 1 || n > 10'000'000 ? -1 : int(n);
}

bool SizeFromEnv(int& w, int& h) {
    w = 1280, h = 720;
    const char* s = std::getenv("DEXILO_BENCH_SIZE");
    if (!s || !*s) return true;
    char x = 0, rest = 0;
    return std::sscanf(s, "%d%c%d%c", &w, &x, &h, &rest) == 3 && (x == 'x' || x == 'X') && w >= 16 &&
           h >= 16 && w <= 8192 && h <= 8192;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t rank = std::size_t(std::ceil(p * double(v.size())));
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

double PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// One line per session frame, for looking at where the slow frames fall.
bool WriteCsv(const char* path, const std::vector<FrameTimes>& times) {
    std::FILE* f = std::fopen(path, "w");
    if (!f) return false;
    std::fprintf(f, "frame,logic_us,render_ms\n");
    for (std::size_t i = 0; i < times.size(); ++i)
        std::fprintf(f, "%zu,%.1f,%.3f\n", i, times[i].logic * 1e6, times[i].render * 1e3);
    return std::fclose(f) == 0;
}

// Loads a built-in pose inside the next frame, at the point where a tap on its button would run it
// (the UI's click handling is an input-phase hook too), so the load counts as frame logic.
class PoseLoader {
  public:
    explicit PoseLoader(dx::Engine& engine) : engine_(engine) {
        if (const dx::TypeInfo* t = dx::TypeRegistry::Find("Movimento"))
            movimento_ = engine.FindObjectOfType(*t, false);
        hook_ = engine.AddHook(dx::FramePhase::Input, [this] { Run(); });
    }
    ~PoseLoader() { engine_.RemoveHook(hook_); }
    PoseLoader(const PoseLoader&) = delete;
    PoseLoader& operator=(const PoseLoader&) = delete;

    void Queue(const char* operation) { pending_ = operation; }
    // The operation that could not be run, if any.
    const std::string& failed() const { return failed_; }

  private:
    void Run() {
        const char* op = std::exchange(pending_, nullptr);
        if (!op) return;
        if (!movimento_ || !dx::InvokeMethod(movimento_->GetType(), dx::ReflectPtr(movimento_), op))
            failed_ = std::string("Movimento.") + op;
    }

    dx::Engine& engine_;
    dx::Component* movimento_ = nullptr;
    int hook_ = 0;
    const char* pending_ = nullptr;
    std::string failed_;
};

// Runs the session, exactly `frames` frames long, a second at a time so each slider move can aim away
// from where the pose left the handle (a move that ends where it began is a tap, which selects the
// phalanx behind the slider). A step that no longer fits becomes idle frames. Step frame counts follow
// the script runner: an input step runs one frame per event.
bool RunSession(Host& host, int frames, const dx::Slider& slider, std::string* error) {
    int left = frames;
    Json steps = Json::array();
    auto add = [&](Json step, int cost) {
        if (cost > left) return false;
        steps.push_back(std::move(step));
        left -= cost;
        return true;
    };
    PoseLoader poses(host.engine());
    auto run = [&] {
        if (steps.empty() && left > 0) {
            steps.push_back({{"frames", left}});
            left = 0;
        }
        // "start": "first" runs the steps at once: the start-up already waited for "Prova".
        Json script = {{"dt", kDt}, {"start", "first"}, {"steps", std::exchange(steps, Json::array())}};
        if (!dexilo::app::RunScript(host, script, error)) return false;
        if (poses.failed().empty()) return true;
        if (error) *error = "cannot run " + poses.failed();
        return false;
    };
    const float w = float(host.width()), h = float(host.height());
    const float lo = slider.minValue(), hi = slider.maxValue();
    bool fits = add({{"tap", "FreePose"}}, 2) && add({{"frames", 10}}, 10) &&
                add({{"tap", "ColliderIndiceFalangina"}}, 2);
    if (!run()) return false;
    for (int second = 0; fits; ++second) {
        const bool even = second % 2 == 0;
        // Orbit there and back, zoom in and out, so the view stays around the hand.
        const float x0 = even ? 0.70f : 0.78f, x1 = even ? 0.78f : 0.70f;
        const float d0 = even ? 0.17f : 0.36f, d1 = even ? 0.36f : 0.17f;
        const Json drag = {
            {"drag", {{"from", {x0 * w, 0.83f * h}}, {"to", {x1 * w, 0.83f * h}}, {"frames", 18}}}};
        const Json pinch = {
            {"pinch", {{"center", {0.5f * w, 0.5f * h}}, {"from", d0 * h}, {"to", d1 * h}, {"frames", 14}}}};
        if (left > 0) poses.Queue(kPoses[std::size_t(second) % kPoses.size()]);
        fits = add({{"frames", 1}}, 1) && add(drag, 20) && add(pinch, 16);
        if (!run()) return false;
        if (!fits) break;
        const float target = slider.normalizedValue() < 0.5f ? 0.8f : 0.2f;
        fits = add({{"slider", kSlider}, {"value", lo + (hi - lo) * target}}, 8) && add({{"frames", 15}}, 15);
        static_assert(1 + 20 + 16 + 8 + 15 == kFramesPerSecond);
        if (!run()) return false;
    }
    return left == 0 || run();
}

void BM_ProvaSession(benchmark::State& state) {
    const int frames = FramesFromEnv();
    int w = 0, h = 0;
    if (frames < 1) return state.SkipWithError("DEXILO_BENCH_FRAMES must be a whole number >= 1");
    if (!SizeFromEnv(w, h)) return state.SkipWithError("DEXILO_BENCH_SIZE must be WxH (16 to 8192)");
    // A fresh data folder: no stored preferences or poses from an earlier run change the session.
    // Removed on every way out, after the host (which saves its preferences there) is gone.
    struct DataDir {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("dexilo-app-bench-" + std::to_string(getpid()));
        ~DataDir() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } data;

    for (auto _ : state) {
        dexilo::app::HostOptions options;
        options.width = w;
        options.height = h;
        options.manualClock = true;
        options.dt = kDt;
        options.dataDir = data.path.string();

        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        std::string err;
        std::unique_ptr<Host> host = dexilo::app::CreateHost(options, &err);
        if (!host) return state.SkipWithError(("no host: " + err).c_str());
        // The app's own start: the loading scene, then "Prova". The frame that draws "Prova" is the
        // first one that starts with it active.
        int startupFrames = 0;
        for (;;) {
            const dx::Scene* active = dx::SceneManager::GetActiveScene();
            const bool prova = active && active->name() == dexilo::content::kMainScene;
            host->Frame();
            ++startupFrames;
            if (prova) break;
            if (startupFrames > 10 * kFramesPerSecond)
                return state.SkipWithError("\"Prova\" did not open within 10 s of app time");
        }
        const double startupMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();

        dx::SceneObject* sliderObj = host->engine().FindObjectByName(kSlider, true);
        const dx::Slider* slider = sliderObj ? sliderObj->GetComponent<dx::Slider>() : nullptr;
        if (!slider) return state.SkipWithError("no slider named slideFalanginaIndiceX");

        TimedHost timed(*host, std::size_t(frames));
        if (!RunSession(timed, frames, *slider, &err))
            return state.SkipWithError(("the session failed: " + err).c_str());
        if (timed.times().size() != std::size_t(frames))
            return state.SkipWithError("the session ran a different number of frames than asked");

        std::vector<double> logic, render;
        logic.reserve(timed.times().size());
        render.reserve(timed.times().size());
        for (const FrameTimes& t : timed.times()) {
            logic.push_back(t.logic);
            render.push_back(t.render);
        }
        if (const char* csv = std::getenv("DEXILO_BENCH_CSV"); csv && *csv && !WriteCsv(csv, timed.times()))
            return state.SkipWithError((std::string("cannot write ") + csv).c_str());
        state.counters["frames"] = double(frames);
        state.counters["median_logic_us"] = Percentile(logic, 0.5) * 1e6;
        state.counters["p99_logic_us"] = Percentile(logic, 0.99) * 1e6;
        state.counters["median_render_ms"] = Percentile(render, 0.5) * 1e3;
        state.counters["p99_render_ms"] = Percentile(render, 0.99) * 1e3;
        state.counters["scene_change_frames"] = timed.changedFrames();
        state.counters["startup_ms"] = startupMs;
        state.counters["startup_frames"] = startupFrames;
        state.counters["peak_rss_mb"] = PeakRssMb();
        state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
    }
}

}  // namespace

// One session per run: the start-up is a cold one and the peak memory is this session's.
BENCHMARK(BM_ProvaSession)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
