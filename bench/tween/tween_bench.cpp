// The tween scheduler's frame pass: 10,000 live Valore records and 1,000 Muovi records per frame,
// allocations per pass, and frames in which every record completes at once (must stay linear).
//
//   build/<dir>/bench/tween/tween_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "VeskoFramework/Scripts/tween/VeskoTween.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace {
std::atomic<long long> g_allocazioni{0};
}

[[gnu::noinline]] void* operator new(std::size_t n) {
    g_allocazioni.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Out of line, so the compiler does not pair the inlined malloc/free with the new/delete that call them.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

struct Scena {
    dx::Engine engine;
    dx::LogCapture log;  // keeps the singleton's line off the console
    VeskoTween* scheduler;
    std::vector<float> valori;
    std::vector<Tween::Ptr> tenuti;

    Scena() : scheduler(VeskoTween::Instance()) {
        engine.Step();
        engine.Step();  // a frame with time, so the pass has a delta
    }
};

// Float values handing their value to a callback, and moves, each on its own object (10,000 and
// 1,000 together; each alone to split the cost).
void BM_PassataValoriEMovimenti(benchmark::State& state) {
    Scena s;
    const int valori = int(state.range(0)), movimenti = int(state.range(1));
    s.valori.assign(valori, 0);
    auto* contenitore = dx::SceneObject::Create("Valori");
    for (int i = 0; i < valori; ++i) {
        float* slot = &s.valori[std::size_t(i)];
        VeskoTween::Valore(contenitore, 0.0f, 1.0f, 1e6f)->SetOnUpdate([slot](float v) { *slot = v; });
    }
    for (int i = 0; i < movimenti; ++i) {
        auto* o = dx::SceneObject::Create("Mosso");
        VeskoTween::Muovi(o, dx::Vector3(float(i), 1, 2), 1e6f)
            ->SetCurvaAnimazione(TipoCurvaAnimazione::Smooth);
    }
    s.scheduler->Update();  // initialisation happens here, outside the measured passes
    const long long prima = g_allocazioni.load();
    long long passate = 0;
    for (auto _ : state) {
        s.scheduler->Update();
        benchmark::DoNotOptimize(s.valori.data());
        ++passate;
    }
    const long long allocazioni = g_allocazioni.load() - prima;
    const double record = valori + movimenti;
    state.counters["ns_per_record"] = benchmark::Counter(
        double(passate) * record, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_pass"] = double(allocazioni) / double(passate);
    state.counters["records"] = record;
}
BENCHMARK(BM_PassataValoriEMovimenti)
    ->Args({10000, 1000})
    ->Args({10000, 0})
    ->Args({0, 1000})
    ->Unit(benchmark::kMicrosecond);

// N records that all reach their end in one pass and all complete (and leave the list) in the next.
void BM_CompletamentiNelloStessoFrame(benchmark::State& state) {
    const int n = int(state.range(0));
    Scena s;
    auto* contenitore = dx::SceneObject::Create("Valori");
    const float dt = dx::Time::deltaTime();
    long long completati = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < n; ++i)
            VeskoTween::Valore(contenitore, 0.0f, 1.0f, dt)->SetOnComplete([&] { ++completati; });
        s.scheduler->Update();  // every record reaches 1
        state.ResumeTiming();
        s.scheduler->Update();  // every record completes and is removed
    }
    if (s.scheduler->tweenAttivi != 0) state.SkipWithError("records left behind");
    state.counters["ns_per_record"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(completati);
}
BENCHMARK(BM_CompletamentiNelloStessoFrame)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
