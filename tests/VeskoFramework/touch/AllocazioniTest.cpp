// The touch loop's per-frame work allocates nothing: counted with replaced global allocation
// functions while the engine runs the frame's updates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "ScenaTocco.h"

namespace {
bool g_conta = false;
long g_allocazioni = 0;
}  // namespace

void* operator new(std::size_t n) {
    if (g_conta) ++g_allocazioni;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

TEST(Allocazioni, TwoMovingFingersWithEverySlotBound) {
    ScenaTocco s;
    for (const SlotTocco& slot : kSlotTocco)
        (s.superficie->eventiTocco.*slot.slot).Bind(s.ascoltatore, "RiceviTocco");
    for (const SlotGesture& slot : kSlotGesture)
        (s.superficie->eventiGestures.*slot.slot).Bind(s.ascoltatore, "RiceviGesture");
    // Counts from the input phase (after the platform applied the frame's events) to the end of Update.
    s.engine.AddHook(dx::FramePhase::Input, [] { g_conta = true; });
    s.engine.AddHook(dx::FramePhase::AfterUpdate, [] { g_conta = false; });

    g_allocazioni = 0;
    s.Giu(0, 450, 500);
    s.Giu(1, 550, 500);
    s.Passo();
    ASSERT_EQ(s.superficie->listaTocchi.size(), 2u);
    EXPECT_GT(g_allocazioni, 0);  // creating the records is counted: the counter works
    g_allocazioni = 0;
    for (int i = 1; i <= 200; ++i) {
        // Spread, pan and twist a little every frame, so every changed event keeps firing.
        const float a = 0.02f * float(i);
        s.Muovi(0, 450 - 40 * std::sin(a), 500 + 60 * std::sin(a) - 30 * std::cos(a));
        s.Muovi(1, 550 + 40 * std::sin(a), 500 + 60 * std::sin(a) + 30 * std::cos(a));
        s.Passo();
    }
    const Gesture* g = s.superficie->gestureAttiva.get();
    EXPECT_TRUE(g->hasPinched && g->hasPanned && g->hasRotated);
    EXPECT_TRUE(s.superficie->listaTocchi[0]->hasDragged);
    EXPECT_EQ(g_allocazioni, 0);
}
