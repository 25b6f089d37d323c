/*
 * Checks in which frame coroutines started on a behaviour resume, and how engine hooks cope with
 * changes made from inside a hook. The routines append marks to a list on their owner; the tests
 * step the engine by hand and compare that list after chosen frames. Where elapsed time matters, a
 * manual clock with a fixed step decides the frame in which a wait ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

using namespace dx;

namespace {
class Runner : public Behaviour {
    DX_REFLECTED(Runner)
  public:
    std::vector<int> marks;
    Routine Waits() {
        marks.push_back(Time::frameCount());
        co_await NextFrame{};
        marks.push_back(Time::frameCount());
        co_await WaitSeconds{0.1f};
        marks.push_back(Time::frameCount());
        co_await Child();
        marks.push_back(-1);
    }
    Routine WaitsForFlag(std::shared_ptr<bool> flag) {
        // Named, not a temporary: see the pitfall in Routine.h.
        WaitUntil until{[flag] { return *flag; }};
        co_await until;
        marks.push_back(7);
    }
    // The frame number is shifted by 100 so that this mark stands apart from the caller's: frame 4
    // gives 104.
    Routine Child() {
        co_await EndOfFrame{};
        marks.push_back(100 + Time::frameCount());
    }
};
DX_REFLECT_BEGIN(Runner, Behaviour)
DX_REFLECT_END()
}  // namespace

TEST(Routines, ResumeAtTheirWaitsAndNest) {
    Engine engine(std::make_unique<ManualClock>(0.05));
    auto* r = SceneObject::Create("r")->AddComponent<Runner>();
    engine.Step();  // frame 1, t = 0
    r->StartRoutine(r->Waits());
    // Starting a routine runs its body up to the first wait at once, so the mark is there before
    // another step.
    EXPECT_EQ(r->marks, (std::vector<int>{1}));
    engine.Step();  // frame 2 t=.05: next frame
    engine.Step();  // frame 3 t=.10 (started waiting at .05): .05 elapsed
    EXPECT_EQ(r->marks, (std::vector<int>{1, 2}));
    engine.Step();  // frame 4 t=.15: 0.1 s passed; child waits end of this frame
    EXPECT_EQ(r->marks, (std::vector<int>{1, 2, 4, 104, -1}));
}

TEST(Routines, StopWhenTheOwnerIsDisabled) {
    Engine engine;
    auto* r = SceneObject::Create("r")->AddComponent<Runner>();
    r->StartRoutine(r->Waits());
    // Enabling the owner again must not revive the routine: after 30 frames only the mark written
    // before its first wait is there.
    r->SetEnabled(false);
    r->SetEnabled(true);
    engine.Run(30);
    EXPECT_EQ(r->marks.size(), 1u);
}

TEST(Routines, DelayedCallsCountAppTime) {
    Engine engine(std::make_unique<ManualClock>(0.02));
    auto* r = SceneObject::Create("r")->AddComponent<Runner>();
    int calls = 0;
    engine.Step();
    r->InvokeAfter(0.1f, [&] { ++calls; });
    // At 0.02 s a frame, four frames reach 0.08 s and the fifth reaches the 0.1 s asked for.
    engine.Run(4);
    EXPECT_EQ(calls, 0);
    engine.Run(1);
    EXPECT_EQ(calls, 1);
    engine.Run(10);
    EXPECT_EQ(calls, 1);
}

TEST(Routines, WaitUntilWithCaptures) {
    Engine engine;
    auto* r = SceneObject::Create("r")->AddComponent<Runner>();
    auto flag = std::make_shared<bool>(false);
    r->StartRoutine(r->WaitsForFlag(flag));
    engine.Run(3);
    EXPECT_TRUE(r->marks.empty());
    *flag = true;
    engine.Run(1);
    EXPECT_EQ(r->marks, (std::vector<int>{7}));
}

TEST(EngineHooks, HookMayRemoveItselfAndAddOthers) {
    Engine engine;
    int a = 0, b = 0;
    int id = 0;
    // The hook captures id by reference because the id is known only once AddHook has returned;
    // the hook itself first runs later, in a step.
    id = engine.AddHook(FramePhase::AfterUpdate, [&] {
        ++a;
        engine.RemoveHook(id);
        engine.AddHook(FramePhase::AfterUpdate, [&] { ++b; });
    });
    engine.Run(3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);  // added in frame 1, runs from frame 2
}
