// The touch loop's per-frame work allocates nothing, counted while the engine runs the frame's updates.
#include <gtest/gtest.h>

#include "ContaAllocazioni.h"
#include "ScenaTocco.h"

TEST(Allocazioni, TwoMovingFingersWithEverySlotBound) {
    ScenaTocco s;
    s.LegaTutto();
    // Counts from the input phase (after the platform applied the frame's events) to the end of Update.
    s.engine.AddHook(dx::FramePhase::Input, [] { conta_allocazioni::Attiva(true); });
    s.engine.AddHook(dx::FramePhase::AfterUpdate, [] { conta_allocazioni::Attiva(false); });

    conta_allocazioni::Azzera();
    s.Giu(0, 450, 500);
    s.Giu(1, 550, 500);
    s.Passo();
    ASSERT_EQ(s.superficie->listaTocchi.size(), 2u);
    EXPECT_GT(conta_allocazioni::Totale(), 0);  // creating the records is counted: the counter works
    conta_allocazioni::Azzera();
    for (int i = 1; i <= 200; ++i) {
        s.MuoviDueDita(i);
        s.Passo();
    }
    const Gesture* g = s.superficie->gestureAttiva.get();
    EXPECT_TRUE(g->hasPinched && g->hasPanned && g->hasRotated);
    EXPECT_TRUE(s.superficie->listaTocchi[0]->hasDragged);
    EXPECT_EQ(conta_allocazioni::Totale(), 0);
}
