/*
 * Drives one touch surface frame by frame and checks what a touch goes through from the moment a
 * finger lands until it lifts: event order, positions in three spaces, ray hits, taps, swipes,
 * scaling and UI cover. A test queues input on a fresh ScenaTocco, and the surface sees it when
 * Passo runs the next frame. The surface then raises its slots, whose listeners append to eventi
 * or keep the record for the test to inspect. Expected numbers follow from the scene's scale and
 * the default thresholds, so changing either changes them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ScenaTocco.h"
#include "platform/core/Log.h"
#include "platform/ui/UiFactory.h"

using dx::Vector3;
using Eventi = std::vector<std::string>;

namespace {
// Pixels: 500 is the surface's centre, 200 lies beside it.
constexpr float kSopra = 500, kFuori = 200;
}  // namespace

TEST(Tocco, EventOrderWithinStepsAndAtTheEnd) {
    // Each case compares attesi with the whole recorded list, so one extra, missing or swapped
    // event fails it. passo is the frame length in seconds, which sets how long every stop lasts.
    struct Caso {
        const char* nome;
        std::function<void(Touchable&)> imposta;
        double passo;
        // An initializer_list only points at its backing array. The array lives as long as casi
        // because the braces initialise this member directly; a copy of a Caso kept beyond that
        // would hold dangling stops.
        std::initializer_list<ScenaTocco::Tappa> percorso;
        Eventi attesi;
    };
    const auto nulla = [](Touchable&) {};
    const double p = ScenaTocco::kPasso;
    // The timed cases lean on the default thresholds. Eight frames of 1/16 s reach the 0.5 s long
    // press exactly, and moving to 520 covers 0.02 of the screen, over the 0.01 that starts a
    // drag. In the flick no stop lies more than 9 pixels (0.009) from the start, so no drag
    // begins, yet the path adds up to 0.036 in 5/32 s, about 0.23 per second, which passes the
    // swipe limits of 0.03 and 0.2.
    const Caso casi[] = {
        {"tap on the surface",
         nulla,
         p,
         {{kSopra}},
         {"onEnter 0", "onPress 0", "onKeep 0", "onRelease 0", "onTap 0"}},
        {"press without enter",
         [](Touchable& t) { t.onPressNonChiamaOnEnter = true; },
         p,
         {{kSopra}},
         {"onPress 0", "onKeep 0", "onRelease 0", "onTap 0"}},
        {"begins beside, slides on: enter but never pressed",
         nulla,
         p,
         {{kFuori}, {kSopra}},
         {"onKeep 0", "onEnter 0", "onKeep 0"}},
        {"slides on and enter counts as press",
         [](Touchable& t) { t.onEnterContaComePremuto = true; },
         p,
         {{kFuori}, {kSopra}},
         {"onKeep 0", "onEnter 0", "onKeep 0", "onBeginDrag 0", "onDrag 0", "onSwipe 0", "onRelease 0"}},
        {"pressed, slides off: exit, keeps dragging, still released",
         nulla,
         p,
         {{kSopra}, {kFuori}, {150}},
         {"onEnter 0", "onPress 0", "onKeep 0", "onExit 0", "onKeep 0", "onBeginDrag 0", "onDrag 0",
          "onKeep 0", "onDrag 0", "onSwipe 0", "onRelease 0"}},
        {"long press, then a drag, no drag in a still step",
         nulla,
         p,
         {{kSopra, 8}, {520, 2}},  // 8 frames: 0.5 s
         {"onEnter 0", "onPress 0", "onKeep 0", "onKeep 0", "onKeep 0", "onKeep 0", "onKeep 0", "onKeep 0",
          "onKeep 0", "onKeep 0", "onLongPress 0", "onKeep 0", "onBeginDrag 0", "onDrag 0", "onKeep 0",
          "onRelease 0"}},
        {"quick flick back to its start: swipe, release, tap",
         nulla,
         1.0 / 32,
         {{kSopra}, {509}, {kSopra}, {509}, {kSopra}},
         {"onEnter 0", "onPress 0", "onKeep 0", "onKeep 0", "onKeep 0", "onKeep 0", "onKeep 0", "onSwipe 0",
          "onRelease 0", "onTap 0"}},
    };
    for (const Caso& c : casi) {
        ScenaTocco s(c.passo);
        // The scene's constructor has already run Start, so the options change on a live surface,
        // before any finger is down.
        c.imposta(*s.superficie);
        s.Ascolta();
        // The frame in which the finger lifts raises no onKeep; it brings only the closing events,
        // such as onSwipe, onRelease and onTap.
        s.Percorso(0, c.percorso);
        EXPECT_EQ(s.eventi, c.attesi) << c.nome;
        EXPECT_TRUE(s.superficie->listaTocchi.empty()) << c.nome;
    }
}

TEST(Tocco, MeasuresThreeSpacesAndFreezesTheWorldPointOffTheSurface) {
    ScenaTocco s;
    s.Giu(0, 450, 520);
    s.Passo();
    // The same record serves the finger for as long as it is down, so this pointer stays good
    // through all the moves below.
    Tocco* t = s.Tocco0();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->tipoTocco, Tocco::TipoTocco::Touch);
    EXPECT_EQ(t->manager, s.superficie);
    EXPECT_EQ(t->oggettoTouchable, s.oggetto);
    EXPECT_EQ(t->posizioneInizialePixel, Vector3(450, 520, 0));
    // Pixel 450 is 450 / 1000 = 0.45 of the screen and (450 - 500) * 0.01 = -0.5 world units;
    // height 520 gives 0.2 in the same way.
    EXPECT_NEAR(t->posizioneInizialeScreen.x, 0.45f, 1e-6f);
    EXPECT_NEAR(t->posizioneInizialeWorld.x, -0.5f, 1e-4f);
    EXPECT_NEAR(t->posizioneInizialeWorld.y, 0.2f, 1e-4f);
    EXPECT_NEAR(t->posizioneInizialeWorld.z, -0.1f, 1e-4f);  // the box's front face
    // Offsets run from the touch to the object's centre: 0 - (-0.5) = 0.5 units, which is 50
    // pixels or 0.05 of the screen.
    EXPECT_NEAR(t->offsetToccoInizialeWorld.x, 0.5f, 1e-4f);
    EXPECT_NEAR(t->offsetToccoInizialePixel.x, 50, 1e-2f);
    EXPECT_NEAR(t->offsetToccoInizialePixel.z, 0, 1e-6f);  // the node's world z
    EXPECT_NEAR(t->offsetToccoInizialeScreen.x, 0.05f, 1e-5f);
    EXPECT_EQ(t->informazioniRaycast.collider.get(), s.oggetto->GetComponent<dx::BoxCollider>());

    s.Muovi(0, 470, 520);
    s.Passo();
    EXPECT_EQ(t->deltaPosizionePixel, Vector3(20, 0, 0));
    EXPECT_EQ(t->deltaPosizionePixelSmooth, Vector3(10, 0, 0));  // mean with the still first step
    EXPECT_EQ(t->posizionePixelFramePrecedente, Vector3(450, 520, 0));
    EXPECT_NEAR(t->deltaPosizioneScreen.x, 0.02f, 1e-6f);
    EXPECT_NEAR(t->deltaPosizioneWorld.x, 0.2f, 1e-4f);
    // The distance travelled adds up the length of every move, so it grows even when the finger
    // turns back.
    EXPECT_NEAR(t->distanzaPercorsaPixel, 20, 1e-4f);

    s.Muovi(0, kFuori, 520);  // off the surface: the world point stays where the ray last hit it
    s.Passo();
    const Vector3 ultimo = t->posizioneWorld;
    // This second move off the surface shows the split: the screen position follows the finger to
    // 0.1, while the world point keeps its last value and its delta is zero.
    s.Muovi(0, 100, 520);
    s.Passo();
    EXPECT_FALSE(t->isOnObject);
    EXPECT_EQ(t->posizioneWorld, ultimo);
    EXPECT_EQ(t->deltaPosizioneWorld, Vector3());
    EXPECT_NEAR(t->posizioneScreen.x, 0.1f, 1e-6f);
    s.Muovi(0, -300, 2000);  // beyond the screen: clamped to the viewport
    s.Passo();
    EXPECT_EQ(t->posizioneScreen, Vector3(0, 1, 0));
    // Pixel positions are not clamped, so the last move counts in full: 400 pixels across (100 to
    // -300) and 1480 up (520 to 2000).
    EXPECT_NEAR(t->distanzaPercorsaPixel, 20 + 270 + 100 + std::hypot(400.0f, 1480.0f), 1e-2f);
}

TEST(Tocco, RaysThatMissOrHitAnotherColliderFirstLeaveTheTouchOff) {
    struct Caso {
        const char* nome;
        bool ostacolo;
        std::uint32_t maschera;
        bool sopra;
    };
    // A touch lies on the surface only if the surface's collider is the first one its ray meets
    // among the layers in the mask. The third case leaves the obstacle's layer 3 out of the mask,
    // so the ray passes through it.
    const Caso casi[] = {
        {"nothing in front", false, dx::kAllLayers, true},
        {"a collider in front hides the surface", true, dx::kAllLayers, false},
        {"a collider in front on another layer", true, dx::LayerBit(0), true},
        {"the surface's layer is not in the mask", false, dx::LayerBit(5), false},
    };
    for (const Caso& c : casi) {
        ScenaTocco s;
        if (c.ostacolo) {
            auto* o = dx::SceneObject::Create("Ostacolo");
            o->SetLayer(3);
            // The camera looks along z from -10, so z = -2 puts this box between it and the
            // surface at the origin.
            o->node().SetPosition({0, 0, -2});
            o->AddComponent<dx::BoxCollider>();
        }
        s.superficie->layerMask = c.maschera;
        s.Ascolta();
        s.Giu(0, kSopra, kSopra);
        s.Passo();
        Tocco* t = s.Tocco0();
        // A ray that misses still yields a tracked touch; it is merely neither on the object nor
        // pressed, so lifting it gives no tap.
        ASSERT_NE(t, nullptr) << c.nome;
        EXPECT_EQ(t->isOnObject, c.sopra) << c.nome;
        EXPECT_EQ(t->oggettoPremuto, c.sopra) << c.nome;
        if (!c.sopra) {
            EXPECT_EQ(t->posizioneWorld, Vector3()) << c.nome;
        }
        s.Su(0);
        s.Passo();
        EXPECT_EQ(s.Conta("onTap 0"), c.sopra ? 1 : 0) << c.nome;
    }
}

TEST(Tocco, DoubleTapConsumesTheRecordAndAThirdTapLeavesANewOne) {
    ScenaTocco s;
    s.Ascolta();
    // Each tap takes two frames, one with the finger down and one in which it lifts, so the taps
    // here follow each other well within the 0.5 s lifetime of a record.
    auto tap = [&](float x) { s.Percorso(0, {{x}}); };
    tap(500);
    ASSERT_EQ(s.superficie->listaIstanzeTap.size(), 1u);
    // This reference is good only until the next tap, which removes the record it refers to.
    const IstanzaTap& r = *s.superficie->listaIstanzeTap[0];
    EXPECT_EQ(r.scriptManager, s.superficie);
    EXPECT_NEAR(r.posizioneScreen.x, 0.5f, 1e-6f);
    EXPECT_NEAR(r.tempoVita, ScenaTocco::kPasso, 1e-6f);  // aged in the run that created it
    // Pixel 510 is 0.01 of the screen from the first tap, inside the 0.03 limit, so the record
    // matches and is used up.
    tap(510);
    EXPECT_TRUE(s.superficie->listaIstanzeTap.empty());
    tap(510);
    EXPECT_EQ(s.superficie->listaIstanzeTap.size(), 1u);
    Eventi fine;
    for (const auto& e : s.eventi)
        if (e == "onTap 0" || e == "onDoubleTap 0") fine.push_back(e);
    // The second tap raises onDoubleTap in place of onTap. The third finds no record left to pair
    // with and counts as a plain tap again.
    EXPECT_EQ(fine, (Eventi{"onTap 0", "onDoubleTap 0", "onTap 0"}));

    s.Passo(8);  // 0.5 s more: the record is older than its lifetime
    EXPECT_TRUE(s.superficie->listaIstanzeTap.empty());
    // Same place as the third tap, but its record has expired, so the count of double taps stays
    // at one.
    tap(510);
    EXPECT_EQ(s.Conta("onDoubleTap 0"), 1);
}

TEST(Tocco, NoTapRecordsWithoutABoundDoubleTapListenerUnlessDebugging) {
    for (bool debug : {false, true}) {
        ScenaTocco s;
        s.superficie->debug_log = debug;
        // Only onTap is bound. Calling Ascolta would bind onDoubleTap as well and hide the
        // difference this test looks for.
        s.superficie->eventiTocco.onTap.Bind(s.ascoltatore, "Niente");
        dx::LogCapture log;
        for (int i = 0; i < 2; ++i) {
            s.Giu(0, kSopra, kSopra);
            s.Passo();
            s.Su(0);
            s.Passo();
        }
        // Without records both taps count as single and call the listener twice. With debugging
        // on, the second pairs with the first's record and becomes a double tap, which is logged
        // but does not reach onTap.
        EXPECT_EQ(s.ascoltatore->chiamate, debug ? 1 : 2) << debug;
        EXPECT_EQ(log.Count("0 onTap"), debug ? 1 : 0);
        EXPECT_EQ(log.Count("0 onDoubleTap"), debug ? 1 : 0);
    }
}

TEST(Tocco, GuardedSlotsFireOnlyWithASceneBoundListener) {
    ScenaTocco s;
    s.Ascolta(/*legati=*/false);
    s.Giu(0, kSopra, kSopra);
    // Nine frames last 0.5625 s, past the long press limit, and the move that follows is long
    // enough for a drag. Long press, drag and release would therefore all be recorded if a
    // run-time listener were enough to make them fire.
    s.Passo(9);
    s.Muovi(0, 550, kSopra);
    s.Passo();
    s.Su(0);
    s.Passo();
    // Run-time listeners see only the unguarded slots.
    for (const auto& e : s.eventi)
        EXPECT_TRUE(e == "onEnter 0" || e == "onPress 0" || e == "onKeep 0" || e == "onExit 0") << e;

    // Bound listeners receive the record itself, the same one on every call.
    ScenaTocco b;
    b.superficie->eventiTocco.onKeep.Bind(b.ascoltatore, "RiceviTocco");
    b.superficie->eventiTocco.onRelease.Bind(b.ascoltatore, "RiceviTocco");
    b.Giu(0, kSopra, kSopra);
    b.Passo();
    Tocco* t = b.Tocco0();
    EXPECT_EQ(b.ascoltatore->ultimoTocco, t);
    // Cleared so that the check after the lift can only pass through the onRelease call.
    b.ascoltatore->ultimoTocco = nullptr;
    b.Su(0);
    b.Passo();
    // The touch has left the list by now, so the pointer is only compared, not read.
    EXPECT_EQ(b.ascoltatore->ultimoTocco, t);
}

TEST(Tocco, ZeroDurationGivesTheFloatDivisionsSpeeds) {
    // Frames of zero length leave tempoTocco at 0, so the average speeds divide by zero. IEEE
    // floats give NaN for 0 / 0 (the still finger) and infinity for 0.04 / 0 (the moved one).
    ScenaTocco s(0.0);
    s.Ascolta();
    Tocco* fermo = nullptr;
    Tocco* mosso = nullptr;
    // Expectations inside a listener count only if it runs, which is why each branch also sets a
    // pointer that is checked at the end.
    s.superficie->eventiTocco.onRelease.AddListener([&](Tocco* t) {
        if (t->fingerId == 0) {
            EXPECT_TRUE(std::isnan(t->VelocitaMediaScreen()));
            EXPECT_TRUE(std::isnan(t->VelocitaMediaWorld()));
            fermo = t;
        } else {
            EXPECT_EQ(t->VelocitaMediaScreen(), INFINITY);
            mosso = t;
        }
    });
    s.Giu(0, kSopra, kSopra);
    s.Passo();
    s.Su(0);
    s.Passo();
    s.Giu(1, kSopra, kSopra);
    s.Passo();
    s.Muovi(1, 540, kSopra);
    s.Passo();
    s.Su(1);
    s.Passo();
    EXPECT_NE(fermo, nullptr);
    EXPECT_NE(mosso, nullptr);
    // Zero time is below the tap limit, so the still finger taps as usual.
    EXPECT_EQ(s.Conta("onTap 0"), 1);
    EXPECT_EQ(s.Conta("onSwipe 1"), 1);  // distance over no time is an infinite speed
}

TEST(Tocco, SwipeDirectionsAreEndMinusStart) {
    ScenaTocco s;
    Tocco* visto = nullptr;
    // onSwipe is one of the slots that need a scene binding; without this line the listener added
    // next would not be called.
    s.superficie->eventiTocco.onSwipe.Bind(s.ascoltatore, "RiceviTocco");
    s.superficie->eventiTocco.onSwipe.AddListener([&](Tocco* t) {
        visto = t;
        EXPECT_NEAR(t->direzioneSwipeScreen.x, 0.08f, 1e-6f);
        EXPECT_NEAR(t->direzioneSwipeScreen.y, -0.04f, 1e-6f);
        EXPECT_NEAR(t->direzioneSwipeWorld.x, 0.8f, 1e-4f);
        EXPECT_NEAR(t->direzioneSwipeWorld.y, -0.4f, 1e-4f);
    });
    s.Giu(0, kSopra, kSopra);
    s.Passo();
    // From (500, 500) to (580, 460) is +80 and -40 pixels, hence 0.08 and -0.04 of the screen, or
    // 0.8 and -0.4 world units. The end still lies on the surface.
    s.Muovi(0, 580, 460);
    s.Passo();
    s.Su(0);
    s.Passo();
    EXPECT_NE(visto, nullptr);
}

TEST(Tocco, ScaleFeedback) {
    const Vector3 grande{2, 2, 2}, iniziale{1, 1, 1};
    struct Caso {
        const char* nome;
        bool espandi, suEnter, suExit;
        float partenza;
        Vector3 dopoPartenza, dopoUscita, allaFine;
    };
    // espandiAlTocco switches the whole feature: the first case turns on both other options and
    // the scale still does not change. In the second the finger slides off but the surface stays
    // large until the lift, because riduciOnExit is off.
    const Caso casi[] = {
        {"off", false, true, true, kSopra, iniziale, iniziale, iniziale},
        {"on press, back at release", true, false, false, kSopra, grande, grande, iniziale},
        {"back on exit too", true, false, true, kSopra, grande, iniziale, iniziale},
        {"on enter too", true, true, false, kFuori, iniziale, grande, iniziale},
    };
    for (const Caso& c : casi) {
        ScenaTocco s;
        Touchable& t = *s.superficie;
        t.espandiAlTocco = c.espandi;
        t.espandiOnEnter = c.suEnter;
        t.riduciOnExit = c.suExit;
        // A finger that starts beside the surface has to count as pressed once it enters, so this
        // option goes together with espandiOnEnter.
        t.onEnterContaComePremuto = c.suEnter;
        t.scalaEspansa = grande;
        s.Giu(0, c.partenza, kSopra);
        s.Passo();
        EXPECT_EQ(s.oggetto->node().localScale(), c.dopoPartenza) << c.nome;
        // The scaled box spans pixels 100..900, so 950 leaves it; entering cases move onto it instead.
        s.Muovi(0, c.partenza == kSopra ? 950 : kSopra, kSopra);
        s.Passo();
        EXPECT_EQ(s.oggetto->node().localScale(), c.dopoUscita) << c.nome;
        s.Su(0);
        s.Passo();
        EXPECT_EQ(s.oggetto->node().localScale(), c.allaFine) << c.nome;
    }
}

TEST(Tocco, DebugLogLinesAreTheFingerIdAndTheSlotText) {
    ScenaTocco s;
    s.superficie->debug_log = true;
    dx::LogCapture log;
    // An id other than 0 tells the finger's id from its position in the list. Nothing is bound
    // here, so the lines appear even for slots that would not fire.
    s.Giu(3, kSopra, kSopra);
    s.Passo();
    s.Su(3);
    s.Passo();
    for (const char* riga : {"3 onEnter", "3 onPress", "3 onKeep", "3 onRelease", "3 onTap"})
        EXPECT_TRUE(log.Contains(riga)) << riga;
}

TEST(Tocco, WorksOnATwoDimensionalCollider) {
    ScenaTocco s;
    auto* o = dx::SceneObject::Create("Piano");
    // The scene's own box sits in front of this plane on the same ray, and the 2D touch still
    // reaches the plane.
    o->node().SetPosition({0, 0, 3});
    o->AddComponent<dx::BoxCollider2D>()->size = {4, 4};
    auto* piano = o->AddComponent<Touchable>();
    piano->telecamera = s.camera;
    // Runs Start for the new surface, which is where it finds out that its collider is 2D.
    s.Passo();
    EXPECT_TRUE(piano->is2dCollider);
    s.Giu(0, 450, 520);
    s.Passo();
    ASSERT_EQ(piano->listaTocchi.size(), 1u);
    const Tocco& t = *piano->listaTocchi[0];
    EXPECT_TRUE(t.isOnObject);
    EXPECT_NEAR(t.posizioneWorld.x, -0.5f, 1e-4f);
    EXPECT_NEAR(t.posizioneWorld.y, 0.2f, 1e-4f);
    EXPECT_EQ(t.posizioneWorld.z, 3);
    EXPECT_EQ(t.hits2D[0].collider.get(), o->GetComponent<dx::BoxCollider2D>());
}

TEST(Tocco, AUiElementUnderTheFingerHidesTheSurfaceUnlessItMayPassThrough) {
    for (bool attraversa : {false, true}) {
        // Start is held back so that the canvas and the event system exist when the surface looks
        // for one.
        ScenaTocco s(ScenaTocco::kPasso, /*avvia=*/false);
        auto* canvas = dx::UiFactory::CreateCanvas("Canvas", {1000, 1000});
        dx::UiFactory::CreateImage(&canvas->object(), "Pannello", {200, 200}, {1, 1, 1, 1});  // 400..600
        dx::UiFactory::CreateEventSystem();
        s.superficie->canPassThroughUI = attraversa;
        s.Ascolta();
        s.Passo();
        ASSERT_NE(s.superficie->eventSystem.get(), nullptr);
        s.Giu(0, kSopra, kSopra);  // on the panel
        s.Giu(1, 650, kSopra);     // beside it, on the surface
        s.Passo();
        Tocco* t0 = s.superficie->TrovaToccoConFingerId(0);
        Tocco* t1 = s.superficie->TrovaToccoConFingerId(1);
        EXPECT_TRUE(t0->isOverUI());
        EXPECT_FALSE(t1->IsOverUI());
        // Unless it may pass through, a finger over the panel is tracked but does not press the
        // surface behind it.
        EXPECT_EQ(s.Conta("onPress 0"), attraversa ? 1 : 0);
        EXPECT_EQ(s.Conta("onPress 1"), 1);
        s.Muovi(1, 550, kSopra);  // onto the panel while on the surface
        s.Passo();
        EXPECT_EQ(t1->isOnObject, attraversa);
        // Sliding under the panel counts as leaving the surface, although the finger is still
        // within its collider.
        EXPECT_EQ(s.Conta("onExit 1"), attraversa ? 0 : 1);

        auto& in = s.engine.input();  // the mouse pointer, for every button
        s.Su(0);
        s.Su(1);
        in.QueueMouseMove({kSopra, kSopra});
        // The fingers need a frame of their own to lift, since the mouse makes no touches in
        // frames that report fingers.
        s.Passo();
        in.QueueMouseButton(2, true);
        s.Passo();
        // Mouse button b gets the finger id -1 - b, so button 2 is -3.
        ASSERT_NE(s.superficie->TrovaToccoConFingerId(-3), nullptr);
        EXPECT_TRUE(s.superficie->TrovaToccoConFingerId(-3)->IsOverUI());
        EXPECT_EQ(s.Conta("onPress -3"), attraversa ? 1 : 0);
    }
}
