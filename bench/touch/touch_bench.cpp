// One touch surface, two fingers moving (spreading, panning and twisting) for 10,000 frames with
// every touch and gesture slot bound in the scene. Per frame it reports the surface's loop time (the
// engine's update window, in which only the surface does work), the time per touch step (that window
// over the two touches; it includes the gesture's step) and the allocations in that window; the
// benchmark's own time is the whole engine frame. A second benchmark gives the platform's share of
// one touch step: the camera ray alone, and the ray with the physics ray cast.
//
//   build/<dir>/bench/touch/touch_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>

#include "ContaAllocazioni.h"
#include "ScenaTocco.h"

namespace {

using Orologio = std::chrono::steady_clock;

void BM_DueDitaInMovimento(benchmark::State& state) {
    ScenaTocco s;
    s.LegaTutto();
    Orologio::time_point inizio;
    Orologio::duration finestra{};
    s.engine.AddHook(dx::FramePhase::Input, [&] {
        conta_allocazioni::Attiva(true);
        inizio = Orologio::now();
    });
    s.engine.AddHook(dx::FramePhase::AfterUpdate, [&] {
        finestra += Orologio::now() - inizio;
        conta_allocazioni::Attiva(false);
    });
    s.Giu(0, 450, 500);
    s.Giu(1, 550, 500);
    s.Passo();
    finestra = {};
    conta_allocazioni::Azzera();
    int fotogrammi = 0;
    for (auto _ : state) {
        s.MuoviDueDita(++fotogrammi);
        s.Passo();
    }
    const double ns = std::chrono::duration<double, std::nano>(finestra).count() / fotogrammi;
    state.counters["loop_ns_per_frame"] = ns;
    state.counters["ns_per_touch_step"] = ns / 2;
    state.counters["allocs_per_frame"] = double(conta_allocazioni::Totale()) / fotogrammi;
    const Gesture* g = s.superficie->gestureAttiva.get();
    if (!g || !g->hasPinched || !g->hasPanned || !g->hasRotated || !s.ascoltatore->ultimoTocco)
        state.SkipWithError("the fingers did not drive every event");
}
BENCHMARK(BM_DueDitaInMovimento)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_RaggioTelecameraERaycast(benchmark::State& state) {
    ScenaTocco s;
    const bool conRaycast = state.range(0) == 1;
    float x = 450;
    for (auto _ : state) {
        x = x > 550 ? 450 : x + 1;
        dx::Ray r = s.camera->ScreenPointToRay({x, 500, 0});
        if (conRaycast) {
            dx::RaycastHit hit;
            benchmark::DoNotOptimize(dx::Physics::Raycast(r, hit, 100, dx::kAllLayers));
        }
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_RaggioTelecameraERaycast)->ArgName("raycast")->Arg(0)->Arg(1);

}  // namespace
