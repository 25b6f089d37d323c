/*
 * Checks how the surface manages its set of touches: default settings, limits, mouse and virtual
 * touches, reused ids, disabling, fixed steps and a scene with no camera. Most tests queue input,
 * run frames and compare the recorded events. Others call the surface directly between frames,
 * where events are raised at once, during the call. Prendi empties the record, so a later
 * comparison sees only what happened after it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ScenaTocco.h"
#include "platform/core/Log.h"

using dx::Vector3;
using Eventi = std::vector<std::string>;

namespace {
// Keeps the events that start with one of the prefixes, in their original order. Matching is from
// the first character, so "onTap" does not let "onDoubleTap" through, while "onGesture" covers
// begin, keep, end and cancel but no pinch, pan or rotate event.
Eventi Solo(const Eventi& tutti, std::initializer_list<const char*> prefissi) {
    Eventi out;
    for (const auto& e : tutti)
        for (const char* p : prefissi)
            if (e.rfind(p, 0) == 0) {
                out.push_back(e);
                // Stops at the first match, so an event that fits two prefixes is not added twice.
                break;
            }
    return out;
}
}  // namespace

TEST(Touchable, DefaultsAreReflectedUnderTheirNames) {
    // Start has not run yet, so the fields still hold the values they were built with.
    ScenaTocco s(ScenaTocco::kPasso, /*avvia=*/false);
    const dx::TypeInfo& tipo = Touchable::StaticType();
    struct Caso {
        const char* campo;
        dx::Value atteso;
    };
    const Caso casi[] = {
        {"inspector_bottone_1061", false},
        {"layerMask", int(dx::kAllLayers)},
        {"lunghezzaRaycast", 100.0f},
        {"tocchiMassimiConsentiti", 2},
        {"tocchiMassimiConsentitiSuQuestoTouchable", 2},
        {"espandiAlTocco", false},
        {"riduciOnExit", false},
        {"espandiOnEnter", false},
        {"scalaEspansa", Vector3(1, 1, 1)},
        {"onEnterContaComePremuto", false},
        {"onPressNonChiamaOnEnter", false},
        {"canPassThroughUI", false},
        {"runOnFixedStep", false},
        {"permettiSoloTocchiVirtuali", false},
        {"sogliaDistanzaDrag", 0.01f},
        {"sogliaTempoTap", 0.26f},
        {"sogliaTempoLongPress", 0.5f},
        {"sogliaTempoSwipe", 0.3f},
        {"sogliaDistanzaSwipe", 0.03f},
        {"sogliaVelocitaSwipe", 0.2f},
        {"sogliaTempoDoubleTap", 0.5f},
        {"sogliaDistanzaDoubleTap", 0.03f},
        {"permettiSoloUnGestureAllaVolta", false},
        {"sogliaDistanzaPinch", 0.03f},
        {"sogliaDistanzaPan", 0.02f},
        {"sogliaDistanzaTocchiPan", 1.0f},
        {"sogliaRotazione", 4.0f},
        {"debug_log", false},
        {"debug_grandezzaGizmo", 0.1f},
        {"deltaTime", 0.0f},
        {"is2dCollider", false},
    };
    for (const Caso& c : casi) {
        // Looking the fields up by name also pins the names: renaming one in the class fails here
        // even if its value is unchanged.
        const dx::FieldInfo* f = tipo.FindFieldInHierarchy(c.campo);
        ASSERT_NE(f, nullptr) << c.campo;
        EXPECT_EQ(f->get(dx::ReflectPtr(s.superficie)), c.atteso) << c.campo;
    }
    // Start fills the references that are unset.
    s.oggetto->node().SetLocalScale({3, 3, 3});
    // The first frame runs Start, so the scale of 3 set just before becomes the initial scale, not
    // the 1 the object was created with.
    s.Passo();
    EXPECT_EQ(s.superficie->telecamera.get(), s.camera);
    EXPECT_EQ(s.superficie->myTrans, &s.oggetto->node());
    EXPECT_EQ(s.superficie->scalaIniziale, Vector3(3, 3, 3));
    EXPECT_EQ(s.superficie->eventSystem.get(), nullptr);  // none in this scene: never over UI
    EXPECT_NE(Tocco::StaticType().FindField("posizioneScreen"), nullptr);
    EXPECT_NE(Gesture::StaticType().FindField("deltaRotazione"), nullptr);
}

TEST(Touchable, LimitsRefuseFingersForGood) {
    ScenaTocco s;
    s.Ascolta();
    s.Giu(0, 450, 500);
    s.Giu(1, 550, 500);
    s.Giu(2, 500, 400);
    s.Giu(3, 500, 450);
    s.Passo();
    // The default limit is two touches, so the first two fingers are taken and the other two
    // refused.
    ASSERT_EQ(s.superficie->listaTocchi.size(), 2u);
    s.Su(0);
    s.Passo();
    // A place is free now, but a touch begins only when a finger goes down; a move by a refused
    // finger does not create one.
    s.Muovi(2, 510, 400);
    s.Passo();
    EXPECT_EQ(s.superficie->listaTocchi.size(), 1u);  // finger 2 stays ignored after 0 lifts
    s.Su(2);
    s.Su(3);
    s.Passo();  // their ends find no touch
    EXPECT_EQ(s.superficie->listaTocchi.size(), 1u);
    // Touch events end with their finger id, so the last character shows whose they are. Gesture
    // events carry no id and are let through by name.
    for (const auto& e : s.eventi)
        EXPECT_TRUE(e.back() == '0' || e.back() == '1' || e.rfind("onGesture", 0) == 0) << e;

    // A new touch is refused while this many tracked touches lie on the surface.
    ScenaTocco l;
    l.superficie->tocchiMassimiConsentitiSuQuestoTouchable = 1;
    l.superficie->tocchiMassimiConsentiti = 5;
    l.Giu(0, 100, 100);  // beside: tracked, not on it
    l.Giu(1, 500, 500);
    l.Giu(2, 550, 500);
    l.Passo();
    // Finger 0 lies beside the surface and uses none of the limit of one, so finger 1 is accepted.
    // Finger 2 then finds one touch on the surface and is refused, though the overall limit of
    // five has room.
    EXPECT_EQ(l.superficie->listaTocchi.size(), 2u);
    EXPECT_EQ(l.superficie->numeroTocchi(), 1);
}

TEST(Touchable, NumeroTocchiCountsOnlyTouchesOnTheSurface) {
    ScenaTocco s;
    s.Giu(0, 500, 500);
    s.Giu(1, 100, 500);
    s.Passo();
    EXPECT_EQ(s.superficie->listaTocchi.size(), 2u);
    EXPECT_EQ(s.superficie->numeroTocchi(), 1);
    // The count follows the touches as they move: finger 1 slides on from the side and is counted
    // from this frame.
    s.Muovi(1, 450, 500);
    s.Passo();
    EXPECT_EQ(s.superficie->numeroTocchi(), 2);
}

TEST(Touchable, MouseButtonsWhenNoFingers) {
    ScenaTocco s;
    s.Ascolta();
    auto& in = s.engine.input();
    in.QueueMouseMove({500, 500});
    in.QueueMouseButton(1, true);
    s.Passo();
    // Button 1 maps to finger id -2 and button 0 to -1, so mouse touches do not collide with real
    // fingers, whose ids here start at 0.
    ASSERT_NE(s.superficie->TrovaToccoConFingerId(-2), nullptr);
    EXPECT_EQ(s.superficie->TrovaToccoConFingerId(-2)->tipoTocco, Tocco::TipoTocco::Mouse);
    in.QueueMouseMove({505, 500});
    s.Passo();
    EXPECT_EQ(s.superficie->TrovaToccoConFingerId(-2)->posizionePixel, Vector3(505, 500, 0));
    in.QueueMouseButton(1, false);
    s.Passo();
    EXPECT_EQ(s.eventi.back(), "onTap -2");
    EXPECT_TRUE(s.superficie->listaTocchi.empty());
    EXPECT_TRUE(s.superficie->CheckMouseInput());

    // Pressed and released between two frames: down in one, up in the next.
    s.Passo(9);  // the tap record above has gone
    // Nine frames are 0.5625 s, longer than a tap record lives. With fewer, the click below could
    // pair with the earlier one and raise onDoubleTap instead of onTap.
    s.Prendi();
    in.QueueMouseButton(0, true);
    in.QueueMouseButton(0, false);
    // Both button changes are queued before the first frame, yet they take effect one per frame,
    // so two frames are needed to see the release.
    s.Passo(2);
    EXPECT_EQ(Solo(s.eventi, {"onPress", "onRelease", "onTap"}),
              (Eventi{"onPress -1", "onRelease -1", "onTap -1"}));

    // In frames that report fingers the mouse makes no touches.
    s.Giu(4, 500, 500);
    in.QueueMouseButton(0, true);
    s.Passo();
    EXPECT_EQ(s.superficie->listaTocchi.size(), 1u);
    EXPECT_EQ(s.superficie->listaTocchi[0]->fingerId, 4);
}

TEST(Touchable, AReusedFingerIdEndsTheOldTouchFirst) {
    ScenaTocco s;
    s.Ascolta();
    s.Giu(0, 500, 500);
    s.Passo();
    // Holding a shared_ptr keeps the old touch alive after the list drops it, so that isDistrutto
    // can still be read.
    const std::shared_ptr<Tocco> vecchio = s.superficie->listaTocchi[0];
    s.Prendi();
    // Called between frames, so the events come at once and without an onKeep, which belongs to
    // the surface's own loop.
    Tocco* nuovo = s.superficie->CreaTocco(0, Tocco::TipoTocco::Touch);
    EXPECT_NE(nuovo, vecchio.get());
    EXPECT_TRUE(vecchio->isDistrutto);
    EXPECT_EQ(s.superficie->listaTocchi.size(), 1u);
    EXPECT_EQ(s.Prendi(), (Eventi{"onRelease 0", "onTap 0", "onEnter 0", "onPress 0"}));

    // Through the platform: a second down for a live finger ends it, the new contact begins next frame.
    s.Giu(0, 510, 500);
    // The first frame ends the touch made above and the second begins the new contact. That end is
    // a double tap because the record left by the first touch is recent and at most 10 pixels
    // away.
    s.Passo(2);
    EXPECT_EQ(Solo(s.Prendi(), {"onRelease", "onDoubleTap", "onTap", "onPress"}),
              (Eventi{"onRelease 0", "onDoubleTap 0", "onPress 0"}));
    EXPECT_EQ(s.superficie->listaTocchi.size(), 1u);
}

TEST(Touchable, DisablingInMidGestureCancelsInOrder) {
    ScenaTocco s;
    s.Ascolta();
    s.Giu(0, 450, 500);
    s.Giu(1, 550, 500);
    s.Passo();
    s.Su(0);
    s.Passo();
    s.Giu(0, 450, 500);  // a fresh pair, and one pending tap record
    // Finger 0 tapped when it lifted, leaving a record, and its return makes a second gesture with
    // finger 1.
    s.Passo();
    ASSERT_EQ(s.superficie->listaIstanzeTap.size(), 1u);
    s.Prendi();
    s.superficie->SetEnabled(false);
    // Touches are cancelled from the newest back: finger 0 came down again after finger 1 and goes
    // first. Losing it breaks the pair, so the gesture ends before finger 1 is cancelled, and the
    // gesture's own cancel comes last.
    EXPECT_EQ(s.Prendi(), (Eventi{"onCancel 0", "onGestureEnd", "onCancel 1", "onGestureCancel"}));
    EXPECT_TRUE(s.superficie->listaTocchi.empty());
    EXPECT_TRUE(s.superficie->listaGestures.empty());
    EXPECT_TRUE(s.superficie->listaIstanzeTap.empty());

    // Fingers still down are not picked up again; a later disable cancels the last gesture again.
    s.superficie->SetEnabled(true);
    // Touches start only when a finger goes down, so fingers that were held through the pause stay
    // unknown.
    s.Passo();
    EXPECT_TRUE(s.superficie->listaTocchi.empty());
    s.superficie->SetEnabled(false);
    EXPECT_EQ(s.Prendi(), (Eventi{"onGestureCancel"}));
    // A disabled surface refuses new touches and returns null, so callers have to check the
    // result.
    EXPECT_EQ(s.superficie->CreaTocco(9, Tocco::TipoTocco::Touch), nullptr);
}

TEST(Touchable, ListenersMayEndOrCancelTouchesWhileTheListIsWalked) {
    struct Caso {
        const char* nome;
        std::function<void(ScenaTocco&)> collega;
        Eventi attesi;
    };
    // Each listener changes the list from inside an event that the surface raises while walking
    // it. The expected lists show that a touch ended or cancelled on the way gets no later onKeep,
    // and that a pair losing a finger ends its gesture at once.
    const Caso casi[] = {
        {"keep of the first ends both",
         [](ScenaTocco& s) {
             s.superficie->eventiTocco.onKeep.AddListener([&s](Tocco* t) {
                 // Ends both touches from the last to the first, so finger 1 is released without
                 // having had its onKeep.
                 if (t->fingerId == 0) s.superficie->DistruggiTuttiTocchi();
             });
         },
         {"onPress 0", "onPress 1", "onGestureBegin", "onKeep 0", "onRelease 1", "onTap 1", "onGestureEnd",
          "onRelease 0", "onTap 0"}},
        {"press cancels its own touch before it is listed",
         [](ScenaTocco& s) {
             s.superficie->eventiTocco.onPress.AddListener([&s](Tocco* t) {
                 // The touch is gone before a pair can form, so no gesture begins and only finger
                 // 0 goes on.
                 if (t->fingerId == 1) s.superficie->CancellaTocco(t);
             });
         },
         {"onPress 0", "onPress 1", "onCancel 1", "onKeep 0"}},
        {"release cancels the touch it is ending, which is already over",
         [](ScenaTocco& s) {
             s.superficie->eventiTocco.onRelease.AddListener(
                 [&s](Tocco* t) { s.superficie->CancellaTocco(t); });
             s.superficie->eventiTocco.onKeep.AddListener([&s](Tocco* t) {
                 if (t->fingerId == 1) s.superficie->DistruggiTocco(t);
             });
         },
         // Dropping it from the list inside its release ends the gesture before its tap.
         {"onPress 0", "onPress 1", "onGestureBegin", "onKeep 0", "onKeep 1", "onRelease 1", "onGestureEnd",
          "onTap 1"}},
        {"keep of the first disables the surface",
         [](ScenaTocco& s) {
             s.superficie->eventiTocco.onKeep.AddListener([&s](Tocco*) { s.superficie->SetEnabled(false); });
         },
         {"onPress 0", "onPress 1", "onGestureBegin", "onKeep 0", "onCancel 1", "onGestureEnd", "onCancel 0",
          "onGestureCancel"}},
        {"press of the first disables the surface before the second is read",
         [](ScenaTocco& s) {
             // The surface is off before finger 1 is read, so that finger makes no touch. No
             // gesture has existed yet, so there is none to cancel either.
             s.superficie->eventiTocco.onPress.AddListener([&s](Tocco*) { s.superficie->SetEnabled(false); });
         },
         {"onPress 0", "onCancel 0"}},
        {"gesture keep ends a touch: nothing more from that gesture",
         [](ScenaTocco& s) {
             s.superficie->eventiGestures.onGestureKeep.AddListener(
                 [&s](Gesture* g) { s.superficie->DistruggiTocco(g->tocco_1); });
         },
         {"onPress 0", "onPress 1", "onGestureBegin", "onKeep 0", "onKeep 1", "onGestureKeep", "onRelease 0",
          "onTap 0", "onGestureEnd"}},
    };
    for (const Caso& c : casi) {
        ScenaTocco s;
        s.Ascolta();
        // Connected after Ascolta, so each event is recorded before the case's listener reacts to
        // it. The other way round, nested events would come first in the list.
        c.collega(s);
        s.Giu(0, 450, 500);
        s.Giu(1, 550, 500);
        s.Passo();
        EXPECT_EQ(Solo(s.Prendi(), {"onPress", "onKeep", "onRelease", "onTap", "onCancel", "onGesture"}),
                  c.attesi)
            << c.nome;
        s.Passo();  // nothing dangles into the next run
    }
}

TEST(Touchable, VirtualTouches) {
    ScenaTocco s;
    s.Ascolta();
    s.superficie->permettiSoloTocchiVirtuali = true;
    s.Giu(0, 500, 500);  // ignored
    s.Passo();
    EXPECT_TRUE(s.superficie->listaTocchi.empty());
    // Virtual ids start at -11 and count down, away from the ids of the mouse buttons.
    EXPECT_EQ(s.superficie->TrovaFingerIdPerToccoVirtuale(), -11);
    Tocco* a = s.superficie->CreaToccoVirtuale({500, 500, 0}, false);
    // The flag tells a world point from a pixel. World (1, 0.5) is 100 and 50 pixels from the
    // centre, hence pixel (600, 550).
    Tocco* b = s.superficie->CreaToccoVirtuale({1, 0.5f, 0}, true);  // a world point
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->fingerId, -11);
    EXPECT_EQ(b->fingerId, -12);
    EXPECT_EQ(b->tipoTocco, Tocco::TipoTocco::Virtuale);
    EXPECT_NEAR(b->posizionePixel.x, 600, 1e-2f);
    EXPECT_NEAR(b->posizionePixel.y, 550, 1e-2f);
    EXPECT_NEAR(b->posizionePixel.z, 10, 1e-3f);  // depth in front of the camera
    EXPECT_TRUE(b->isOnObject);
    s.Passo(20);  // never end by themselves
    EXPECT_EQ(s.superficie->listaTocchi.size(), 2u);
    // 40 pixels are 0.04 of the screen, past the 0.01 drag threshold, so the next frame raises
    // onDrag once.
    a->SetPosizioneVirtuale({540, 500, 0}, false);
    s.Passo();
    EXPECT_NEAR(a->posizioneScreen.x, 0.54f, 1e-6f);
    EXPECT_EQ(s.Conta("onDrag -11"), 1);
    s.superficie->DistruggiTocco(a);
    // The lowest id in use was given back, so it is offered again even though -12 is still taken.
    EXPECT_EQ(s.superficie->TrovaFingerIdPerToccoVirtuale(), -11);
    s.superficie->CancellaTocco(b);
    EXPECT_TRUE(s.superficie->listaTocchi.empty());
    EXPECT_EQ(s.Conta("onCancel -12"), 1);
}

TEST(Touchable, FixedStepRunsTheLoopInFixedStepsAndReadsEachFrameOnce) {
    // Frames of 1/16 s with fixed steps of 0.02 s: three fixed steps in most frames.
    ScenaTocco s;
    s.superficie->runOnFixedStep = true;
    s.Ascolta();
    s.Giu(0, 500, 500);
    s.Passo();
    // Read right after the frame it describes; another Passo would replace the number.
    const int passi = s.engine.fixedStepsThisFrame();
    ASSERT_GE(passi, 3);
    ASSERT_EQ(s.superficie->listaTocchi.size(), 1u);
    // The touch's time grows by the frame's 1/16 s in each fixed step, so three steps give 0.1875
    // s.
    EXPECT_EQ(s.Tocco0()->tempoTocco, float(passi * ScenaTocco::kPasso));
    EXPECT_EQ(s.Conta("onPress 0"), 1);
    // The loop runs once per fixed step and raises onKeep each time, but the finger's landing is
    // handled once per frame, so there is a single onPress.
    EXPECT_EQ(s.Conta("onKeep 0"), passi);

    // Fixed steps longer than a frame: a frame with none still takes its began and ended phases.
    ScenaTocco l;
    l.superficie->runOnFixedStep = true;
    // At 0.1 s per step and 0.0625 s per frame, some frames contain no fixed step at all.
    l.engine.time().fixedDeltaTime = 0.1f;
    l.Ascolta();
    l.Passo(2);
    l.Prendi();
    // The finger lands in one frame and lifts in the next, so either phase may fall in a frame
    // without a step. Neither may be lost or handled twice.
    for (int i = 0; i < 6; ++i) {
        if (i == 0) l.Giu(0, 500, 500);
        if (i == 1) l.Su(0);
        l.Passo();
    }
    EXPECT_EQ(l.Conta("onPress 0"), 1);
    EXPECT_EQ(l.Conta("onRelease 0"), 1);
    EXPECT_TRUE(l.superficie->listaTocchi.empty());
}

TEST(Touchable, TapRecordsAndNoneArguments) {
    ScenaTocco s;
    IstanzaTap fuori(s.superficie, {0.5f, 0.5f});
    // The surface stores its own copy and returns a pointer to it. Records are removed by address,
    // so passing the local original below leaves the list as it is.
    IstanzaTap* dentro = s.superficie->CreaIstanzaTap(fuori);
    ASSERT_EQ(s.superficie->listaIstanzeTap.size(), 1u);
    s.superficie->DistruggiIstanzaTap(&fuori);  // not the stored record
    EXPECT_EQ(s.superficie->listaIstanzeTap.size(), 1u);
    s.superficie->DistruggiIstanzaTap(dentro);
    EXPECT_TRUE(s.superficie->listaIstanzeTap.empty());
    // Null touches are accepted and ignored, as are gesture calls made before any gesture exists.
    s.superficie->DistruggiTocco(nullptr);
    s.superficie->CancellaTocco(nullptr);
    s.superficie->CancellaGesture();  // none yet
    s.superficie->DistruggiGesture();
    EXPECT_TRUE(s.superficie->listaGestures.empty());
}

TEST(Touchable, WithoutACameraTouchesStayOffAndItSaysSo) {
    // The capture has to exist before the scene's first frame, because the message is logged when
    // Start finds no camera.
    dx::LogCapture log;
    ScenaTocco s(ScenaTocco::kPasso, /*avvia=*/false);
    s.camera->SetEnabled(false);
    s.Passo();
    EXPECT_EQ(log.Count("TOUCHABLE: nessuna telecamera"), 1);
    s.Giu(0, 500, 500);
    s.Passo(2);
    // The finger is tracked all the same, but without a camera there is no ray and no viewport
    // position, so the screen point stays at zero.
    ASSERT_EQ(s.superficie->listaTocchi.size(), 1u);
    EXPECT_FALSE(s.Tocco0()->isOnObject);
    EXPECT_EQ(s.Tocco0()->posizioneScreen, Vector3());
}
