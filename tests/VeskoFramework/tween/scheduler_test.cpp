// The scheduler: counters, queries, pauses, both cancellation families, passes, shakes and the
// field-of-view kick, the diagnostic listing.
#include <stdexcept>

#include "TweenFixture.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"

namespace {

using TipoTween = Tween::TipoTween;

struct SchedulerTest : TweenFixture {};

// Ids count up from 0. The generated total does not fall on cancellation, while the active count
// does: three made and one cancelled leave 3 and 2.
TEST_F(SchedulerTest, CountersAndIds) {
    auto* o = Oggetto();
    auto a = VeskoTween::Valore(o, 0.0f, 1.0f, 1.0f);
    auto b = VeskoTween::Scala(o, 2.0f, 1.0f);
    auto c = VeskoTween::Muovi(o, {1, 1, 1}, 1.0f);
    EXPECT_EQ(a->id, 0);
    EXPECT_EQ(b->id, 1);
    VeskoTween::Cancella(b);
    EXPECT_EQ(scheduler->tweenGenerati, 3);
    EXPECT_EQ(scheduler->tweenAttivi, 2);
    // The local pointer keeps the record alive after its removal, so passing its address again is
    // valid. The second removal must not lower the active count twice.
    scheduler->RimuoviTween(b.get());  // no longer registered: nothing changes
    EXPECT_EQ(scheduler->tweenAttivi, 2);
    // Before any pass the cancelled record's slot is still in the scheduler, yet the list returned
    // here already leaves it out.
    EXPECT_EQ(scheduler->listaTween(), (std::vector<Tween::Ptr>{a, c}));
    Passo();  // the pass compacts the emptied slot; order is kept
    EXPECT_EQ(scheduler->listaTween(), (std::vector<Tween::Ptr>{a, c}));
    EXPECT_EQ(scheduler->TweenSuOggetto(o).size(), 2u);
    VeskoTween::Cancella(Tween::Ptr{});  // none given: nothing
    EXPECT_FALSE(VeskoTween::IsTweening(Tween::Ptr{}));
}

TEST_F(SchedulerTest, QueriesCountPausedWaitingAndKeptRecords) {
    auto* o = Oggetto();
    auto* altro = Oggetto("Altro");
    // The delay of 10 s keeps the record waiting throughout, and the queries must count it all the
    // same.
    auto t = VeskoTween::Valore(o, 0.0f, 1.0f, 1.0f)->SetDelay(10);
    EXPECT_TRUE(VeskoTween::IsTweening(o));
    EXPECT_TRUE(VeskoTween::IsTweening(o, TipoTween::ValoreFloat));
    EXPECT_FALSE(VeskoTween::IsTweening(o, TipoTween::Muovi));
    // The last argument is a record to leave out of the search; as it is the one match, the answer
    // is false.
    EXPECT_FALSE(VeskoTween::IsTweening(o, TipoTween::ValoreFloat, t));
    EXPECT_FALSE(VeskoTween::IsTweening(altro));
    EXPECT_FALSE(VeskoTween::IsTweening(static_cast<dx::SceneObject*>(nullptr)));
    VeskoTween::Pausa(o);
    EXPECT_TRUE(t->inPausa);
    EXPECT_TRUE(VeskoTween::IsTweening(o));
    VeskoTween::Riprendi(o);
    EXPECT_FALSE(t->inPausa);
    // Pausing one record has the same effect as pausing its object, which was checked above.
    VeskoTween::Pausa(t);
    EXPECT_TRUE(t->inPausa);
}

// Two families are compared. Cancelling a record, or everything, runs the cancel callback and
// passes over protected records; cancelling by object removes protected ones too and runs no
// callback. Use the second when a target must be left with nothing acting on it.
TEST_F(SchedulerTest, CancellationWithCallbacksRespectsNonCancellabile) {
    auto* o = Oggetto();
    int annullati = 0;
    auto tenace =
        VeskoTween::Valore(o, 0.0f, 1.0f, 1.0f)->SetNonCancellabile(true)->SetOnCancel([&] { ++annullati; });
    auto normale = VeskoTween::Scala(o, 2.0f, 1.0f)->SetOnCancel([&] { ++annullati; });
    VeskoTween::Cancella(tenace);
    VeskoTween::CancellaTutti();
    EXPECT_TRUE(VeskoTween::IsTweening(tenace));
    EXPECT_FALSE(VeskoTween::IsTweening(normale));
    EXPECT_EQ(annullati, 1);  // only the ordinary record's callback

    VeskoTween::Cancella(o);  // the silent family removes it, still without its callback
    EXPECT_FALSE(VeskoTween::IsTweening(tenace));
    EXPECT_EQ(annullati, 1);
    EXPECT_EQ(scheduler->tweenAttivi, 0);
}

TEST_F(SchedulerTest, CancellationByTypeAndSparing) {
    auto* o = Oggetto();
    auto* p = Oggetto("P");
    int annullati = 0;
    auto m1 = VeskoTween::Muovi(o, {1, 0, 0}, 1.0f)->SetOnCancel([&] { ++annullati; });
    auto m2 = VeskoTween::Muovi(o, {2, 0, 0}, 1.0f)->SetOnCancel([&] { ++annullati; });
    auto s1 = VeskoTween::Scala(o, 2.0f, 1.0f);
    auto mp = VeskoTween::Muovi(p, {1, 0, 0}, 1.0f);
    // Spares m2 among the object's moves; the scale record is of another kind and is not touched,
    // and m1 goes without its callback.
    VeskoTween::CancellaTranne(o, m2, TipoTween::Muovi);
    EXPECT_FALSE(VeskoTween::IsTweening(m1));
    EXPECT_TRUE(VeskoTween::IsTweening(m2));
    EXPECT_EQ(annullati, 0);
    VeskoTween::Cancella(o, TipoTween::Muovi);
    EXPECT_FALSE(VeskoTween::IsTweening(m2));
    EXPECT_TRUE(VeskoTween::IsTweening(s1));
    // Without an object the type alone decides, so the move on the other object goes and the scale
    // stays.
    VeskoTween::CancellaTutti(TipoTween::Muovi);
    EXPECT_FALSE(VeskoTween::IsTweening(mp));
    EXPECT_TRUE(VeskoTween::IsTweening(s1));
    // A null object cancels nothing; s1 remains as the one active record.
    VeskoTween::Cancella(static_cast<dx::SceneObject*>(nullptr));
    EXPECT_EQ(scheduler->tweenAttivi, 1);

    // RimuoviTweenUguali: every record of the same target and kind, itself included, with callbacks.
    auto u1 = VeskoTween::Scala(o, 3.0f, 1.0f)->SetOnCancel([&] { ++annullati; });
    s1->RimuoviTweenUguali();
    EXPECT_FALSE(VeskoTween::IsTweening(u1));
    EXPECT_FALSE(VeskoTween::IsTweening(s1));
    // Just u1 adds to the count; m1 and m2 were removed silently earlier.
    EXPECT_EQ(annullati, 1);
}

// Three records of 10 s share one frame of 0.25 s at half speed. The scaled one advances 0.125 /
// 10 = 0.0125, the unscaled one 0.25 / 10 = 0.025, and the fixed-step one 0.02 / 10 for every
// fixed step that ran.
TEST_F(SchedulerTest, FixedStepAndUnscaledRecords) {
    auto* o = Oggetto();
    auto fisso = VeskoTween::Valore(o, 0.0f, 1.0f, 10.0f)->SetRunOnFixedStep(true);
    auto libero = VeskoTween::Valore(o, 0.0f, 1.0f, 10.0f)->SetIgnoreTimeScale(true);
    auto scalato = VeskoTween::Valore(o, 0.0f, 1.0f, 10.0f);
    dx::Time::SetTimeScale(0.5f);
    Passo();  // 0.125 s of app time: six fixed steps of 0.02 s
    // The count comes from the engine, so the expectation follows the steps that really ran; the
    // check for more than zero keeps the comparison from passing on an idle record.
    const int fixedSteps = engine.fixedStepsThisFrame();
    EXPECT_GT(fixedSteps, 0);
    EXPECT_NEAR(fisso->percentualeProgresso, fixedSteps * 0.02f / 10.0f, 1e-6f);
    EXPECT_NEAR(libero->percentualeProgresso, 0.025f, 1e-6f);
    EXPECT_NEAR(scalato->percentualeProgresso, 0.0125f, 1e-6f);
    // The time scale is static and not part of the fixture, so it is put back here.
    dx::Time::SetTimeScale(1);
}

// A throwing callback costs the records after it their step for that frame; they are not made up
// for later. The second record stands at 0 after the failing frame and at 0.25, not 0.5, after the
// next.
TEST_F(SchedulerTest, ExceptionInACallbackEndsThePassAndIsLogged) {
    auto* o = Oggetto();
    auto primo =
        VeskoTween::Valore(o, 0.0f, 1.0f, 1.0f)->SetOnUpdate([] { throw std::runtime_error("guasto"); });
    auto secondo = VeskoTween::Valore(o, 0.0f, 1.0f, 1.0f);
    Passo();
    EXPECT_TRUE(log.Contains(dx::LogLevel::Error, "guasto"));
    EXPECT_FLOAT_EQ(secondo->percentualeProgresso, 0);
    primo->eventoOnUpdate = nullptr;
    Passo();
    EXPECT_FLOAT_EQ(secondo->percentualeProgresso, 0.25f);
}

TEST_F(SchedulerTest, ManyCompletionsInOneFrameLeaveTheListConsistent) {
    auto* o = Oggetto();
    std::vector<Tween::Ptr> tutti;
    int completati = 0;
    // Odd records last one frame and even ones 10 s, so completions alternate with survivors along
    // the list. This is the worst case for removal during a pass: if the list shifted, the
    // neighbour of a removed record would miss its step.
    for (int i = 0; i < 1000; ++i)
        tutti.push_back(
            VeskoTween::Valore(o, 0.0f, 1.0f, (i % 2) ? 0.25f : 10.0f)->SetOnComplete([&] { ++completati; }));
    Passo(2);
    EXPECT_EQ(completati, 500);
    EXPECT_EQ(scheduler->tweenAttivi, 500);
    auto rimasti = scheduler->listaTween();
    ASSERT_EQ(rimasti.size(), 500u);
    // Survivors keep their order of creation, which makes the i-th one the record created at 2 x
    // i.
    for (std::size_t i = 0; i < rimasti.size(); ++i) EXPECT_EQ(rimasti[i], tutti[2 * i]);
    // Two steps give 0.5 / 10 = 0.05 for every survivor.
    for (const auto& t : rimasti) EXPECT_FLOAT_EQ(t->percentualeProgresso, 0.05f);  // none skipped a step
}

TEST_F(SchedulerTest, ShortShakeCreatesVibrationsAndAReturn) {
    auto* o = Oggetto();
    o->node().SetLocalPosition({1, 2, 3});
    // A fixed seed makes the random directions repeatable; the checks below use lengths, which do
    // not depend on direction.
    dx::Random::InitState(7);
    VeskoTween::Shake(o, 0.12f, 0.5f);
    auto records = scheduler->TweenSuOggetto(o);
    // With 0.05 s per vibration, 0.12 s holds two whole ones; the return to the rest position
    // makes the third record.
    ASSERT_EQ(records.size(), 3u);
    const auto& ritorno = records[0];
    EXPECT_EQ(ritorno->tipoTween, TipoTween::Muovi);
    EXPECT_TRUE(ritorno->localCoordinate);
    // The return is created first but starts last, one slot after the vibrations: (2 + 1) x 0.05 =
    // 0.15.
    EXPECT_FLOAT_EQ(ritorno->delay, 0.15f);
    EXPECT_EQ(ritorno->valoreVector3DaRaggiungere, dx::Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(records[1]->delay, 0);
    EXPECT_FLOAT_EQ(records[2]->delay, 0.05f);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(records[i]->curvaAnimazione, CurvaAnimazione::Pulse());
        // The explicit start ties each vibration to the rest position, so an offset left by one
        // cannot carry over to the next.
        EXPECT_TRUE(records[i]->hasSetFrom);
        EXPECT_EQ(records[i]->valoreVector3Iniziale, dx::Vector3(1, 2, 3));
        EXPECT_FLOAT_EQ(records[i]->tempo, 0.05f);
    }
    // Envelope LineareInversa: full magnitude first, half at i = 1 of 2.
    const float d0 = (records[1]->valoreVector3DaRaggiungere - dx::Vector3(1, 2, 3)).magnitude();
    const float d1 = (records[2]->valoreVector3DaRaggiungere - dx::Vector3(1, 2, 3)).magnitude();
    EXPECT_NEAR(d0, 0.5f, 1e-4f);
    EXPECT_NEAR(d1, 0.25f, 1e-4f);

    engine.manualClock()->SetStep(0.05);
    // Eight frames of 0.05 s cover the return's delay and its movement, after which the position
    // must match exactly, with no drift left.
    Passo(8);
    EXPECT_FALSE(VeskoTween::IsTweening(o));
    EXPECT_EQ(o->node().localPosition(), dx::Vector3(1, 2, 3));
}

TEST_F(SchedulerTest, ShakeRemovesRunningMovesSilentlyAndWeightsAxes) {
    auto* o = Oggetto();
    int annullato = 0;
    auto mossa = VeskoTween::Muovi(o, {5, 0, 0}, 1.0f)->SetOnCancel([&] { ++annullato; });
    VeskoTween::Shake(o, 3, 0.1f, 2.0f, nullptr, dx::Vector3::zero(), dx::Vector3(1, 0, 0));
    // The running move had to go, since it would write the same position as the shake.
    EXPECT_FALSE(VeskoTween::IsTweening(mossa));
    EXPECT_EQ(annullato, 0);
    auto records = scheduler->TweenSuOggetto(o);
    ASSERT_EQ(records.size(), 4u);
    // Again one slot after the vibrations: (3 + 1) x 0.1 = 0.4.
    EXPECT_FLOAT_EQ(records[0]->delay, 0.4f);
    for (int i = 1; i <= 3; ++i) {
        // The axis weights (1, 0, 0) cancel the random y and z parts, which leaves the shake on x.
        EXPECT_EQ(records[i]->valoreVector3DaRaggiungere.y, 0);
        EXPECT_EQ(records[i]->valoreVector3DaRaggiungere.z, 0);
    }
}

TEST_F(SchedulerTest, FieldOfViewKick) {
    auto* camObj = Oggetto("Camera");
    auto* cam = camObj->AddComponent<dx::Camera>();
    cam->fieldOfView = 50;
    // The start of 60 is used although the camera stands at 50. A peak of 0 means 5 above the
    // start, and a null envelope fades the kicks in a straight line.
    VeskoTween::CameraHitPOV(cam, 60, 0, 4, 0.25f, nullptr);
    auto records = scheduler->TweenSuOggetto(camObj);
    ASSERT_EQ(records.size(), 4u);
    const float picchi[] = {65, 63.75f, 62.5f, 61.25f};  // 60 + 5 x (1 - i / 4)
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(records[i]->tipoTween, TipoTween::ValoreFloat);
        EXPECT_FLOAT_EQ(records[i]->valoreFloatIniziale, 60);
        EXPECT_FLOAT_EQ(records[i]->valoreFloatDaRaggiungere, picchi[i]);
        EXPECT_FLOAT_EQ(records[i]->delay, 0.25f * i);
        EXPECT_EQ(records[i]->curvaAnimazione, CurvaAnimazione::Pulse());
    }
    engine.manualClock()->SetStep(0.125);
    Passo();  // half of the first kick: its peak
    // 0.125 s is half of a 0.25 s kick, where Pulse is 1, so the camera shows the full 65.
    EXPECT_FLOAT_EQ(cam->fieldOfView, 65);

    // An envelope above 1 is clamped; 0 starts from the camera's current field of view.
    VeskoTween::Cancella(camObj);
    cam->fieldOfView = 40;
    // The envelope is 3 throughout. Clamped to 1 it gives 40 + 10 x 1 = 50; unclamped the target
    // would be 70.
    auto alto = std::make_shared<const dx::AnimationCurve>(
        dx::AnimationCurve{dx::Keyframe(0, 3), dx::Keyframe(1, 3)});
    VeskoTween::CameraHitPOV(cam, 0, 50, 1, 0.5f, alto);
    records = scheduler->TweenSuOggetto(camObj);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FLOAT_EQ(records[0]->valoreFloatIniziale, 40);
    EXPECT_FLOAT_EQ(records[0]->valoreFloatDaRaggiungere, 50);

    // The main camera is used when none is given; with no camera at all, a warning and nothing.
    VeskoTween::Cancella(camObj);
    VeskoTween::CameraHitPOV(nullptr, 30, 0, 1, 0.5f);
    EXPECT_EQ(scheduler->TweenSuOggetto(camObj).size(), 1u);
    dx::Destroy(camObj);
    // The step lets the camera's destruction take effect, so the next call finds none.
    Passo();
    // The generated total is compared because it does not fall on removal: it would reveal even a
    // record that was created and dropped at once.
    const int prima = scheduler->tweenGenerati;
    VeskoTween::CameraHitPOV(nullptr, 30, 0, 1, 0.5f);
    EXPECT_TRUE(log.Contains(dx::LogLevel::Warning, "CAMERA SHAKE: Non trovo telecamere!"));
    EXPECT_EQ(scheduler->tweenGenerati, prima);
}

TEST_F(SchedulerTest, DiagnosticListing) {
    scheduler->StampaTweenAttivi();
    EXPECT_TRUE(log.Contains("Nessun tween attivo!"));
    auto* o = Oggetto("Pannello");
    VeskoTween::Muovi(o, {1, 0, 0}, 1.0f);
    // Clears the message about the empty list, so that the count below sees the listing alone: one
    // line per record, with the object's name and the type.
    log.Clear();
    scheduler->StampaTweenAttivi();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "Pannello  di Tipo Muovi");
}

}  // namespace
