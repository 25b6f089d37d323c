/*
 * Each test plays fingers on a ScenaTocco: it presses, moves or lifts them, runs a step, and then
 * compares the recorded events or the values on the active gesture. Input takes effect in the step
 * that follows it, so each expectation comes after a call to Passo.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ScenaTocco.h"
#include "platform/core/Log.h"

using Eventi = std::vector<std::string>;

namespace {

// Only the gesture events of what was recorded since the last call.
Eventi SoloGesture(ScenaTocco& s) {
    Eventi out;
    // rfind with position 0 can match only at the start, which makes it a prefix test. Touch
    // events fall out and the order of the rest is kept.
    for (auto& e : s.Prendi())
        if (e.rfind("onGesture", 0) == 0 || e.rfind("onPinch", 0) == 0 || e.rfind("onPan", 0) == 0 ||
            e.rfind("onRotate", 0) == 0)
            out.push_back(e);
    return out;
}

// Both fingers go down before the single step, so the gesture is created in that step.
void DueDita(ScenaTocco& s, float x0, float y0, float x1, float y1) {
    s.Giu(0, x0, y0);
    s.Giu(1, x1, y1);
    s.Passo();
}

}  // namespace

TEST(Gesture, BeginInTheCrossingStepChangedOnlyFromTheNextWhenSomethingChanged) {
    // One frame of a case: where both fingers are moved, in pixels, and the exact gesture events
    // that frame must raise, in order.
    struct Passo {
        float x0, y0, x1, y1;
        Eventi attesi;
    };
    struct Caso {
        const char* nome;
        // Copied to permettiSoloUnGestureAllaVolta, so that one movement can begin a single kind
        // of gesture.
        bool unoSolo;
        std::vector<Passo> passi;
    };
    const Eventi keep{"onGestureKeep"};
    // The fingers start 100 pixels apart around (500, 500). In the first case they spread to 150
    // and 180 with the midpoint fixed, so only the pinch reacts, then both move up 30 for a pan.
    // In the last, the distance stays about 100 while the line turns by 10 degrees and the
    // midpoint rises 30, so pan and rotation compete without a pinch.
    const Caso casi[] = {
        {"pinch, then pan",
         false,
         {
             {425, 500, 575, 500, {"onGestureKeep", "onPinchBegin"}},
             {410, 500, 590, 500, {"onGestureKeep", "onPinchChanged"}},
             {410, 500, 590, 500, keep},
             {410, 530, 590, 530, {"onGestureKeep", "onPanBegin"}},
             {410, 540, 590, 540, {"onGestureKeep", "onPanChanged"}},
             {410, 540, 590, 540, keep},
         }},
        {"all three in one step with the defaults",
         false,
         {
             {450, 500, 600, 540, {"onGestureKeep", "onPinchBegin", "onPanBegin", "onRotateBegin"}},
             {450, 500, 620, 560, {"onGestureKeep", "onPinchChanged", "onPanChanged", "onRotateChanged"}},
         }},
        {"one at a time: pinch wins",
         true,
         {
             {450, 500, 600, 540, {"onGestureKeep", "onPinchBegin"}},
             {450, 500, 620, 560, {"onGestureKeep", "onPinchChanged"}},
         }},
        {"one at a time: pan wins over rotate",
         true,
         {
             {450.76f, 521.32f, 549.24f, 538.68f, {"onGestureKeep", "onPanBegin"}},
             {450.76f, 531.32f, 549.24f, 548.68f, {"onGestureKeep", "onPanChanged"}},
         }},
    };
    for (const Caso& c : casi) {
        // A fresh scene for each case, so no gesture or recorded event carries over.
        ScenaTocco s;
        s.superficie->permettiSoloUnGestureAllaVolta = c.unoSolo;
        s.Ascolta();
        DueDita(s, 450, 500, 550, 500);
        EXPECT_EQ(SoloGesture(s), (Eventi{"onGestureBegin", "onGestureKeep"})) << c.nome;
        Gesture* g = s.superficie->gestureAttiva.get();
        ASSERT_NE(g, nullptr);
        // Its first step runs in the creation run and measures from the creation values.
        EXPECT_EQ(g->deltaDistanzaTocchiScreen, 0) << c.nome;
        // Exactly one step's duration, as the gesture already advanced in the step that created
        // it.
        EXPECT_EQ(g->tempoGesture, float(ScenaTocco::kPasso)) << c.nome;
        for (std::size_t i = 0; i < c.passi.size(); ++i) {
            const Passo& p = c.passi[i];
            s.Muovi(0, p.x0, p.y0);
            s.Muovi(1, p.x1, p.y1);
            s.Passo();
            EXPECT_EQ(SoloGesture(s), p.attesi) << c.nome << ", step " << i;
        }
        // Lifting one of the two fingers is enough to end the gesture.
        s.Su(1);
        s.Passo();
        EXPECT_EQ(SoloGesture(s), (Eventi{"onGestureEnd"})) << c.nome;
        EXPECT_EQ(s.superficie->numeroGestures(), 0);
        EXPECT_EQ(s.superficie->gestureAttiva.get(), g);  // still the last one created
    }
}

TEST(Gesture, AngleOfTheFingerLine) {
    struct Caso {
        float x0, y0, x1, y1;
        float angolo;
    };
    // The angle is that of the line from the first finger to the second: 0 when the second has the
    // smaller y, 90 when it has the larger x. Swapping the fingers of the first case therefore
    // turns 90 into -90.
    const Caso casi[] = {
        {450, 500, 550, 500, 90},  {550, 500, 450, 500, -90}, {500, 550, 500, 450, 0},
        {500, 450, 500, 550, 180}, {500, 500, 500, 500, 0},  // one world point: no direction
    };
    for (const Caso& c : casi) {
        ScenaTocco s;
        DueDita(s, c.x0, c.y0, c.x1, c.y1);
        Gesture* g = s.superficie->gestureAttiva.get();
        ASSERT_NE(g, nullptr);
        EXPECT_NEAR(g->rotazioneIniziale, c.angolo, 1e-3f)
            << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
        EXPECT_NEAR(g->GetRotation(), c.angolo, 1e-3f);
    }
    // A slow twist past the bottom of the circle jumps by about 360 in one step.
    ScenaTocco s;
    // The second finger is 1 pixel to the right and 200 above, about 179.7 degrees. Moving the
    // first finger 2 pixels right makes it about -179.7, so the raw difference is about -359.4.
    DueDita(s, 499, 400, 500, 600);
    Gesture* g = s.superficie->gestureAttiva.get();
    EXPECT_GT(g->rotazione, 179);
    s.Muovi(0, 501, 400);
    s.Passo();
    EXPECT_LT(g->rotazione, -179);
    EXPECT_LT(g->deltaRotazione, -358);
}

TEST(Gesture, AnyTwoFingersMakeOneAlsoOffTheSurfaceAndWorldValuesFollowOnlyHits) {
    ScenaTocco s;
    s.Ascolta();
    DueDita(s, 100, 100, 900, 900);
    EXPECT_EQ(SoloGesture(s), (Eventi{"onGestureBegin", "onGestureKeep"}));
    Gesture* g = s.superficie->gestureAttiva.get();
    EXPECT_EQ(g->tocco_1->fingerId, 0);
    EXPECT_EQ(g->tocco_2->fingerId, 1);
    EXPECT_EQ(g->distanzaTocchiWorld, 0);  // neither has hit the surface yet
    EXPECT_EQ(g->rotazione, 0);
    // Screen distance is in fractions of the screen: 800 pixels on each axis count as 0.8.
    EXPECT_NEAR(g->distanzaTocchiScreen, std::hypot(0.8f, 0.8f), 1e-5f);
    s.Muovi(1, 600, 500);  // onto the surface: the world values now follow this one
    s.Passo();
    // From (0, 0, 0) to the box's front face at (1, 0, -0.1).
    EXPECT_NEAR(g->distanzaTocchiWorld, std::hypot(1.0f, 0.1f), 1e-3f);
    EXPECT_NEAR(g->deltaDistanzaTocchiWorld, std::hypot(1.0f, 0.1f), 1e-3f);
    // The midpoint of x = 0, kept by the finger that has not hit, and x = 1.
    EXPECT_NEAR(g->posizioneMediaWorld.x, 0.5f, 1e-3f);
}

TEST(Gesture, ANewPairGetsANewRecord) {
    ScenaTocco s;
    DueDita(s, 450, 500, 550, 500);
    // A shared pointer of its own keeps the first gesture alive after gestureAttiva moves on to
    // the next.
    const std::shared_ptr<Gesture> prima = s.superficie->gestureAttiva;
    s.Su(0);
    s.Passo();
    EXPECT_GT(prima->tempoFineGesture, 0);
    // Finger 1 is still down, so it pairs with this new finger and becomes the first touch of the
    // new gesture.
    s.Giu(2, 400, 400);
    s.Passo();
    EXPECT_NE(s.superficie->gestureAttiva, prima);
    EXPECT_EQ(s.superficie->gestureAttiva->tocco_1->fingerId, 1);
    EXPECT_EQ(s.superficie->gestureAttiva->tocco_2->fingerId, 2);
    EXPECT_EQ(s.superficie->numeroGestures(), 1);
    // The ended one keeps its touches readable.
    EXPECT_EQ(prima->tocco_1->fingerId, 0);
    // The touch is marked as ended, yet the gesture still holds it.
    EXPECT_TRUE(prima->tocco_1->isDistrutto);
}

TEST(Gesture, DebugLinesNameTheRaiser) {
    dx::LogCapture log;
    ScenaTocco s;
    // Switched on before the fingers go down, because the first lines are logged in the step that
    // creates the gesture.
    s.superficie->debug_log = true;
    DueDita(s, 450, 500, 550, 500);
    s.Su(0);
    s.Passo();
    for (const char* riga : {"Gesture creata!", "OnGestureBegin", "OnGestureKeep", "OnGestureEnd"})
        EXPECT_TRUE(log.Contains(riga)) << riga;
}
