// The record's step with a constant 0.25 s frame: order of progress, delay, start capture, completion,
// cancellation of a destroyed target, overshoot against clamping, punch, kept records.
#include <stdexcept>

#include "TweenFixture.h"

namespace {

using TipoTween = Tween::TipoTween;

// One Passo is one 0.25 s frame, so a tween of 1 s reaches its end in four steps and completes on
// the fifth.
struct StepTest : TweenFixture {};

TEST_F(StepTest, ValueProgressesThenCompletesOnTheNextStep) {
    std::vector<float> valori;
    int completato = 0, aggiornato = 0;
    auto t = VeskoTween::Valore(Oggetto(), 0.0f, 10.0f, 1.0f)
                 ->SetOnUpdate([&](float v) { valori.push_back(v); })
                 ->SetOnUpdate([&] { ++aggiornato; })
                 ->SetOnComplete([&] { ++completato; });
    EXPECT_FALSE(t->isPlaying());
    Passo(4);
    // Progress runs 0.25, 0.5, 0.75, 1 over a range of 10. The fourth step writes the end value
    // and sets completato, but the callback and the removal wait for the fifth.
    EXPECT_EQ(valori, (std::vector<float>{2.5f, 5, 7.5f, 10}));
    EXPECT_TRUE(t->completato);
    EXPECT_FALSE(t->isPlaying());
    EXPECT_EQ(completato, 0);
    EXPECT_TRUE(VeskoTween::IsTweening(t));
    Passo();
    EXPECT_EQ(completato, 1);
    EXPECT_EQ(valori.size(), 4u);  // the completing step changes nothing
    EXPECT_EQ(aggiornato, 4);
    EXPECT_FALSE(VeskoTween::IsTweening(t));
    EXPECT_EQ(scheduler->tweenAttivi, 0);
}

TEST_F(StepTest, DelayIsCountedAfterStartValuesAreCaptured) {
    auto* o = Oggetto();
    auto t = VeskoTween::Scala(o, 3.0f, 1.0f)->SetDelay(0.5f);
    int partito = 0;
    t->SetOnStart([&] { ++partito; });
    Passo();
    EXPECT_TRUE(t->inizializzato);
    EXPECT_TRUE(t->isPlaying());  // waiting its delay counts as playing
    // Steps one and two use up the 0.5 s delay. Step three is the first to advance, and only then
    // does the start callback run.
    EXPECT_FLOAT_EQ(t->delayTrascorso, 0.25f);
    o->node().SetLocalScale({2, 2, 2});  // too late: the start was read on the first step
    Passo();
    EXPECT_FLOAT_EQ(t->delayTrascorso, 0.5f);
    // The step that finishes the delay adds nothing to progress.
    EXPECT_FLOAT_EQ(t->percentualeProgresso, 0);
    EXPECT_EQ(partito, 0);
    Passo();
    EXPECT_FLOAT_EQ(t->percentualeProgresso, 0.25f);
    EXPECT_EQ(partito, 1);
    // The captured start is 1, so a quarter of the way to 3 gives 1 + 2 * 0.25 = 1.5. Starting
    // from the later scale of 2 would give 2.25.
    EXPECT_FLOAT_EQ(o->node().localScale().x, 1.5f);

    t->Pausa();
    Passo(3);
    EXPECT_FALSE(t->isPlaying());
    EXPECT_FLOAT_EQ(t->percentualeProgresso, 0.25f);
    EXPECT_EQ(partito, 1);
}

TEST_F(StepTest, PausedRecordNeitherInitialisesNorCountsItsDelay) {
    auto t = VeskoTween::Valore(Oggetto(), 0.0f, 1.0f, 1.0f)->SetDelay(0.25f)->SetIniziaInPausa(true);
    Passo(2);
    EXPECT_FALSE(t->inizializzato);
    EXPECT_FLOAT_EQ(t->delayTrascorso, 0);
    t->PlayTween();
    // The first step after resuming is spent on the 0.25 s delay, the second moves progress to
    // 0.25.
    Passo(2);
    EXPECT_FLOAT_EQ(t->percentualeProgresso, 0.25f);
}

TEST_F(StepTest, SetFromAfterCreationIsHonoured) {
    auto* o = Oggetto();
    o->node().SetPosition({100, 0, 0});
    auto t = VeskoTween::Muovi(o, {10, 0, 0}, 1.0f);
    // Replaces the start that would have been read from the object: 2 + (10 - 2) * 0.25 = 4, with
    // the position of 100 ignored.
    t->SetFrom(dx::Vector3(2, 0, 0));
    Passo();
    EXPECT_FLOAT_EQ(o->node().position().x, 4);

    // A single-coordinate move keeps the other coordinates and takes its start from the float form.
    auto* p = Oggetto("Altro");
    p->node().SetPosition({1, 2, 3});
    // Only y is interpolated, 4 + (6 - 4) * 0.25 = 4.5, while x and z keep the object's 1 and 3.
    VeskoTween::MuoviY(p, 6.0f, 1.0f)->SetFrom(4.0f);
    Passo();
    EXPECT_EQ(p->node().position(), dx::Vector3(1, 4.5f, 3));
}

TEST_F(StepTest, DestroyedTargetRunsTheCancelCallbackOnTheNextStep) {
    auto* o = Oggetto();
    int annullato = 0, completato = 0;
    auto t = VeskoTween::Muovi(o, {10, 0, 0}, 1.0f)->SetOnCancel([&] { ++annullato; })->SetOnComplete([&] {
        ++completato;
    });
    Passo();
    dx::Destroy(o);
    Passo();  // still there during this frame's pass; gone at its end
    EXPECT_EQ(annullato, 0);
    EXPECT_TRUE(VeskoTween::IsTweening(t));
    // The first pass that finds the target gone runs the cancel callback and drops the record. The
    // completion callback stays silent, so exactly one of the two fires.
    Passo();
    EXPECT_EQ(annullato, 1);
    EXPECT_EQ(completato, 0);
    EXPECT_FALSE(VeskoTween::IsTweening(t));

    // A record that cannot be cancelled stays registered and does nothing.
    auto* q = Oggetto("Tenace");
    auto n =
        VeskoTween::Valore(q, 0.0f, 1.0f, 1.0f)->SetNonCancellabile(true)->SetOnCancel([&] { ++annullato; });
    dx::Destroy(q);
    Passo(3);  // steps once while the object is still there, then stands still
    EXPECT_TRUE(VeskoTween::IsTweening(n));
    EXPECT_EQ(annullato, 1);
    EXPECT_FLOAT_EQ(n->percentualeProgresso, 0.25f);
}

TEST_F(StepTest, OvershootingCurveMovesPastTheEndButColoursClamp) {
    auto* o = Oggetto();
    std::vector<float> x;
    // This callback takes no argument and reads the position back from the object, so it sees what
    // the tween really wrote.
    auto m = VeskoTween::Muovi(o, {10, 0, 0}, 1.0f)
                 ->SetCurvaAnimazione(TipoCurvaAnimazione::BackOut)
                 ->SetOnUpdate([&] { x.push_back(o->node().position().x); });
    std::vector<dx::Color> colori;
    VeskoTween::Colore(o, dx::Color::black(), dx::Color::white(), 1.0f)
        ->SetCurvaAnimazione(TipoCurvaAnimazione::BackOut)
        ->SetOnUpdate([&](dx::Color c) { colori.push_back(c); });
    Passo(4);
    ASSERT_EQ(x.size(), 4u);
    EXPECT_NEAR(x[2], 11.9765625f, 1e-4f);  // p = 1.1977 at t = 0.75
    EXPECT_FLOAT_EQ(x[3], 10);
    ASSERT_EQ(colori.size(), 4u);
    // At this step the curve is already above 1, so an unclamped mix from black to white would
    // exceed white.
    EXPECT_EQ(colori[2], dx::Color::white());
    EXPECT_EQ(colori[3], dx::Color::white());
    // The first sample is still below white, so the clamped values that follow are not simply the
    // end colour set from the start.
    EXPECT_LT(colori[0].r, 1);
}

TEST_F(StepTest, PunchGoesOutByTheFactorAndBack) {
    auto* o = Oggetto();
    o->node().SetLocalScale({2, 2, 2});
    // The vector is a factor on the start scale, not an end value: 2 * 1.2 = 2.4 at half time,
    // then back to 2 at the end.
    auto t = VeskoTween::Punch(o, dx::Vector3(1.2f, 1.2f, 1.2f), 1.0f);
    EXPECT_EQ(t->curvaAnimazione, CurvaAnimazione::Pulse());
    Passo(2);
    EXPECT_NEAR(o->node().localScale().x, 2.4f, 1e-5f);
    EXPECT_EQ(t->valoreVector3DaRaggiungere, dx::Vector3(2.4f, 2.4f, 2.4f));
    Passo(2);
    EXPECT_NEAR(o->node().localScale().y, 2.0f, 1e-5f);

    // The float form gives an explicit start: the end is taken as it stands.
    auto* p = Oggetto("Altro");
    VeskoTween::Punch(p, 3.0f, 1.5f, 1.0f);
    // At half time the scale is 3 itself, not 3 times the start of 1.5.
    Passo(2);
    EXPECT_NEAR(p->node().localScale().z, 3.0f, 1e-5f);
}

TEST_F(StepTest, NewPunchSilentlyRemovesTheRunningOnes) {
    auto* o = Oggetto();
    int annullato = 0;
    auto primo = VeskoTween::Punch(o, dx::Vector3(2, 2, 2), 1.0f)->SetOnCancel([&] { ++annullato; });
    // A plain scale tween on the same object. It survives the new punch although both write the
    // scale, so the removal picks records by their type and not by what they change.
    auto scala = VeskoTween::Scala(o, 5.0f, 1.0f);
    Passo();
    auto secondo = VeskoTween::Punch(o, dx::Vector3(3, 3, 3), 1.0f);
    EXPECT_TRUE(VeskoTween::IsTweening(primo));  // removal happens at the new record's first step
    Passo();
    EXPECT_FALSE(VeskoTween::IsTweening(primo));
    EXPECT_TRUE(VeskoTween::IsTweening(secondo));
    EXPECT_TRUE(VeskoTween::IsTweening(scala));
    // The replaced punch leaves without its cancel callback, unlike a record whose target was
    // destroyed.
    EXPECT_EQ(annullato, 0);
}

TEST_F(StepTest, KeptAfterCompletionStaysRegisteredButIdle) {
    auto* o = Oggetto();
    int aggiornato = 0, completato = 0;
    // Passing false is what keeps the record registered after completion here.
    auto t = VeskoTween::Valore(o, 0.0f, 1.0f, 0.5f)
                 ->SetNonEliminareOnComplete(false)
                 ->SetOnUpdate([&] { ++aggiornato; })
                 ->SetOnComplete([&] { ++completato; });
    // Two steps cover the 0.5 s and the third completes. The last two must neither update again
    // nor repeat the completion callback.
    Passo(5);
    EXPECT_EQ(aggiornato, 2);
    EXPECT_EQ(completato, 1);
    EXPECT_TRUE(t->prontoPerEssereEliminato);
    EXPECT_TRUE(VeskoTween::IsTweening(o));
    EXPECT_TRUE(VeskoTween::IsTweening(t));
    // Kept records stay registered until this call removes them.
    VeskoTween::CancellaTweenCompletati();
    EXPECT_FALSE(VeskoTween::IsTweening(o));
    EXPECT_EQ(scheduler->tweenAttivi, 0);
}

TEST_F(StepTest, IgnoredWhenTheTargetIsAlreadyTweening) {
    auto* o = Oggetto();
    VeskoTween::Scala(o, 2.0f, 1.0f);
    int aggiornato = 0;
    // A Scala record is already registered on this object, so the move is dropped without a single
    // update and the position stays at zero.
    auto t = VeskoTween::Muovi(o, {1, 0, 0}, 1.0f)
                 ->SetIgnoraSeIsTweening(TipoTween::Scala, true)
                 ->SetOnUpdate([&] { ++aggiornato; });
    Passo(2);
    EXPECT_FALSE(VeskoTween::IsTweening(t));
    EXPECT_EQ(aggiornato, 0);
    EXPECT_EQ(o->node().position(), dx::Vector3::zero());
}

TEST_F(StepTest, RotationsLocalFromAnglesWorldFromQuaternions) {
    auto* genitore = Oggetto("Genitore");
    // With the parent turned, local and world rotation differ, so each check below can pass only
    // in its own space.
    genitore->node().SetRotation(dx::Quaternion::Euler(0, 90, 0));
    auto* a = Oggetto("A", genitore);
    auto* b = Oggetto("B", genitore);
    VeskoTween::RuotaX(a, 30.0f, 0.5f);
    VeskoTween::Ruota(b, dx::Quaternion::Euler(30, 0, 0), 0.5f);
    Passo(2);
    EXPECT_LT(dx::Quaternion::Angle(a->node().localRotation(), dx::Quaternion::Euler(30, 0, 0)), 0.01f);
    EXPECT_LT(dx::Quaternion::Angle(b->node().rotation(), dx::Quaternion::Euler(30, 0, 0)), 0.01f);
}

TEST_F(StepTest, AdditiveEndsAreRelativeToTheStart) {
    auto* o = Oggetto();
    o->node().SetLocalPosition({1, 1, 1});
    // The end is the local start plus the offset: (1,1,1) + (2,0,0) = (3,1,1).
    VeskoTween::Muovi(o, {2, 0, 0}, 0.5f)->SetLocalCoordinate(true)->SetAdditivo(true);
    VeskoTween::RuotaY(o, 90.0f, 0.5f)->SetAdditivo(true);
    // Set after the tween was created but before its first step, so it becomes the captured start:
    // 45 + 90 = 135 degrees.
    o->node().SetLocalRotation(dx::Quaternion::Euler(0, 45, 0));
    Passo(2);
    EXPECT_EQ(o->node().localPosition(), dx::Vector3(3, 1, 1));
    EXPECT_LT(dx::Quaternion::Angle(o->node().localRotation(), dx::Quaternion::Euler(0, 135, 0)), 0.01f);
}

TEST_F(StepTest, ScaleComponentKeepsTheOtherComponentsReadAtTheCall) {
    auto* o = Oggetto();
    o->node().SetLocalScale({3, 1, 4});
    VeskoTween::ScalaY(o, 2.0f, 0.5f);
    // Has no lasting effect: x and z were fixed at 3 and 4 when ScalaY was called, and y ends at
    // 2.
    o->node().SetLocalScale({7, 7, 7});
    Passo(2);
    EXPECT_EQ(o->node().localScale(), dx::Vector3(3, 2, 4));
}

TEST_F(StepTest, JumpGoesOutAlongTheOffsetAndBack) {
    auto* o = Oggetto();
    o->node().SetPosition({0, 1, 0});
    // The vector is an offset, not a destination: y goes from 1 to 1 + 2 = 3 at half time and
    // returns to 1.
    VeskoTween::Salta(o, {0, 2, 0}, 1.0f);
    Passo(2);
    EXPECT_NEAR(o->node().position().y, 3, 1e-5f);
    Passo(2);
    EXPECT_NEAR(o->node().position().y, 1, 1e-5f);
}

TEST_F(StepTest, BezierMoveFollowsThePath) {
    auto* o = Oggetto();
    VeskoTween::Muovi(o, CurvaBezier({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}), 1.0f);
    Passo(2);
    // At t = 0.5 the two inner control points weigh 3/8 each and both have y = 1, so y = 0.375 +
    // 0.375 = 0.75.
    EXPECT_NEAR(o->node().position().y, 0.75f, 1e-6f);
}

TEST_F(StepTest, DelayedCallsAndZeroDurations) {
    auto* o = Oggetto();
    int chiamate = 0, completato = 0;
    VeskoTween::DelayedCall(
        o, [&] { ++chiamate; }, 0.5f)
        ->SetOnComplete([&] { ++completato; });
    // Both steps are spent on the 0.5 s delay, so the call runs on the third.
    Passo(2);
    EXPECT_EQ(chiamate, 0);
    Passo();
    EXPECT_EQ(chiamate, 1);
    EXPECT_EQ(completato, 1);  // completes on the step that runs its call
    EXPECT_FALSE(VeskoTween::IsTweening(o));

    // A throwing call is logged and the record still completes.
    VeskoTween::DelayedCall(
        o, [] { throw std::runtime_error("rotto"); }, 0)
        ->SetOnComplete([&] { ++completato; });
    // With no delay one step is enough. The exception does not leave the pass, and the counter
    // goes from 1 to 2.
    Passo();
    EXPECT_TRUE(log.Contains(dx::LogLevel::Error, "rotto"));
    EXPECT_EQ(completato, 2);

    // Zero duration: straight to the end on the first advancing step, even in a frame without time.
    std::vector<float> v;
    VeskoTween::Valore(o, 0.0f, 5.0f, 0.0f)->SetOnUpdate([&](float x) { v.push_back(x); });
    // From here on frames carry no time, so progress cannot come from elapsed time divided by
    // duration.
    engine.manualClock()->SetStep(0);
    Passo();
    EXPECT_EQ(v, std::vector<float>{5});
}

TEST_F(StepTest, DelayedCallFromACallbackRunsInTheSamePass) {
    auto* o = Oggetto();
    int chiamate = 0;
    // The inner record is created while the scheduler is already stepping. One Passo is enough to
    // run it, so a pass also reaches records added during it.
    VeskoTween::Valore(o, 0.0f, 1.0f, 1.0f)->SetOnStart([&] {
        VeskoTween::DelayedCall(
            o, [&] { ++chiamate; }, 0);
    });
    Passo();
    EXPECT_EQ(chiamate, 1);
}

}  // namespace
