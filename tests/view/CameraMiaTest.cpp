// The touch-reading controller, driven by raw platform touches (100 dpi, damping 100 degrees per inch).
#include <gtest/gtest.h>

#include <cmath>

#include "ScenaVista.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiFactory.h"
#include "view/CameraFlip.h"
#include "view/CameraMia.h"

using dx::Quaternion;
using dx::Vector3;

namespace {

struct Mia : ::testing::Test, ScenaVista {
    dx::LogCapture log;
    CameraMia* cam = nullptr;
    CameraFlip* flip = nullptr;

    // Start runs in Avvia(), so thresholds may be changed before it.
    Mia() {
        flip = main->object().AddComponent<CameraFlip>();
        cam = main->object().AddComponent<CameraMia>();
        cam->telecamera = main;
        cam->cameraFlip = flip;
        cam->perno = perno;
        cam->pernoMani = mano;
        cam->damping = 100;
    }
    Quaternion Rot() const { return mano->node().rotation(); }
    void Giu(int id, float x, float y) { engine.input().QueueFingerDown(id, {x, y}); }
    void Muovi(int id, float x, float y) { engine.input().QueueFingerMove(id, {x, y}); }
    void Su(int id) { engine.input().QueueFingerUp(id); }
    void Passo(int n = 1) { engine.Run(n); }
};

TEST_F(Mia, StartTurnsInchesIntoPixels) {
    Avvia();
    EXPECT_FLOAT_EQ(cam->dpi, 100);
    EXPECT_FLOAT_EQ(cam->sogliaPinch, 500);
    EXPECT_FLOAT_EQ(cam->sogliaPan, 100);
    EXPECT_FLOAT_EQ(cam->distanzaReset, 60);
}

TEST_F(Mia, UnknownDensityFallsBackTo160) {
    dx::Screen::SetDpi(0);
    Avvia();
    EXPECT_FLOAT_EQ(cam->dpi, vista::kDensitaPredefinita);
    EXPECT_FLOAT_EQ(cam->sogliaPinch, 5 * 160);
}

TEST_F(Mia, OneFingerTurnsPastTheThresholdAndTheMirrorReversesIt) {
    Avvia();
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror ? "mirrored" : "plain");
        mano->node().SetRotation(Quaternion::identity());
        flip->mirrorX = mirror;
        Giu(1, 500, 500);
        Passo();
        Muovi(1, 503, 500);  // within the 5 pixel threshold
        Passo();
        EXPECT_EQ(Rot(), Quaternion::identity());
        Muovi(1, 523, 500);  // 20 pixels = 0.2 inch this frame: 20 degrees
        Passo();
        EXPECT_LT(Scarto(Rot(), Quaternion::AngleAxis(mirror ? 20.0f : -20.0f, Vector3::up())), 1e-4f);
        Su(1);
        Passo(2);
    }
    // Up and down is not mirrored: 10 pixels up turn +10 degrees about the camera's right.
    mano->node().SetRotation(Quaternion::identity());
    Giu(1, 500, 500);
    Passo();
    Muovi(1, 500, 510);
    Passo();
    EXPECT_LT(Scarto(Rot(), Quaternion::AngleAxis(10, Vector3::right())), 1e-4f);
}

TEST_F(Mia, TheHandTurnsAboutThePivotPoint) {
    Avvia();
    Giu(1, 500, 500);
    Passo();
    Muovi(1, 590, 500);  // -90 degrees about up through the pivot at the origin
    Passo();
    Vector3 p = mano->node().position();
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, -1, 1e-4f);
    // The hand hangs below the pivot, on the axis: only its orientation changes.
    mano->node().SetPosition({0, 0, 1});
    Muovi(1, 680, 500);
    Passo();
    EXPECT_NEAR(mano->node().position().x, -1, 1e-4f);  // forward of the pivot swung to the left
    EXPECT_NEAR(mano->node().position().z, 0, 1e-4f);
}

TEST_F(Mia, ZeroFrameAndTouchTimesTurnNothingAndNeverNaN) {
    Avvia();
    engine.manualClock()->SetStep(0);  // frame time 0 and touch delta times 0
    Giu(1, 500, 500);
    Passo();
    Muovi(1, 560, 530);
    Passo();
    EXPECT_EQ(Rot(), Quaternion::identity());
    EXPECT_TRUE(Finita(Rot()));
}

TEST_F(Mia, AFingerThatTouchedTheUITurnsNothingUntilATouchEnds) {
    auto* canvas = dx::UiFactory::CreateCanvas("Canvas", {1000, 1000}, 0.5f);
    dx::UiFactory::CreateEventSystem();
    auto* b = dx::UiFactory::CreateButton(&canvas->object(), "Bottone", "OK", {300, 300});
    dx::RectOf(b->object())->SetAnchoredPosition({0, 300});  // screen (500, 800)
    Avvia();
    Giu(1, 500, 800);
    Passo();
    Muovi(1, 540, 800);  // still on the button
    Passo();
    Muovi(1, 800, 800);  // off it now, but the flag holds
    Passo();
    EXPECT_TRUE(cam->toccaUI);
    EXPECT_EQ(Rot(), Quaternion::identity());
    Su(1);
    Passo(2);
    EXPECT_FALSE(cam->toccaUI);
}

// Two fingers choose pinch or pan once per second finger (thresholds 1 and 0.5 inch here).
TEST_F(Mia, PinchOrPanIsDecidedOncePerSecondFinger) {
    cam->sogliaPinch = 1;
    cam->sogliaPan = 0.5f;
    Avvia();
    Giu(1, 300, 500);
    Passo();
    Giu(2, 600, 500);
    Passo();
    EXPECT_TRUE(cam->toccoIniziato);
    Muovi(2, 750, 500);  // spread by 150 px > 100: a pinch, zoom counted from here
    Passo();
    EXPECT_TRUE(cam->canPinch);
    EXPECT_FLOAT_EQ(cam->distanza, 60);
    Muovi(2, 850, 500);  // 100 px more apart: -0.5
    Passo();
    EXPECT_FLOAT_EQ(cam->distanza, 59.5f);
    EXPECT_FLOAT_EQ(main->fieldOfView, 59.5f);

    // Moving both together now does not pan.
    const Vector3 prima = main->node().localPosition();
    Muovi(1, 300, 700);
    Muovi(2, 850, 700);
    Passo();
    EXPECT_EQ(main->node().localPosition(), prima);
    EXPECT_FLOAT_EQ(cam->distanza, 59.5f);

    // A new second finger decides again: this time a pan.
    Su(2);
    Passo(2);
    EXPECT_FALSE(cam->canPinch);
    Giu(2, 600, 700);
    Passo();
    Muovi(1, 400, 700);
    Muovi(2, 700, 700);  // midpoint 100 px to the right, spread unchanged
    Passo();
    EXPECT_TRUE(cam->canPan);
    // panning -= 0.5 x (100 px / 100 dpi) x frame time / touch time; finger 1 last moved four frames
    // ago, so the step is a quarter: the camera moves left in its parent by 0.125.
    EXPECT_NEAR(main->node().localPosition().x, -0.125f, 1e-5f);
    EXPECT_FLOAT_EQ(main->node().localPosition().z, prima.z);
    Muovi(2, 900, 700);  // spreading no longer zooms
    Passo();
    EXPECT_FLOAT_EQ(cam->distanza, 59.5f);
}

TEST_F(Mia, PanOffsetIsClampedBeforeEachStep) {
    cam->sogliaPan = 0.5f;
    Avvia();
    cam->panning = {2.4f, 0};
    Giu(1, 300, 500);
    Passo();
    Giu(2, 500, 500);
    Passo();
    Muovi(1, 200, 500);
    Muovi(2, 400, 500);  // midpoint 100 px left: a pan; finger 1 rested a frame, so +0.25
    Passo();
    EXPECT_NEAR(cam->panning.x, 2.65f, 1e-5f);  // 2.4 was within the limit, the step passes it
    Muovi(1, 100, 500);
    Muovi(2, 300, 500);
    Passo();
    EXPECT_NEAR(cam->panning.x, 3.0f, 1e-5f);  // clamped to 2.5 first, then +0.5
}

TEST_F(Mia, DistanzaIsKeptInRangeAndDrivesEitherProjection) {
    Avvia();
    struct Caso {
        float distanza;
        bool ortho;
        float tenuta, taglia;
    } casi[] = {{10, false, 20, 20}, {10, true, 20, 0.5f}, {500, false, 130, 130}, {80, true, 80, 2}};
    for (const Caso& c : casi) {
        cam->distanza = c.distanza;
        main->orthographic = c.ortho;
        Passo();
        EXPECT_FLOAT_EQ(cam->distanza, c.tenuta);
        EXPECT_FLOAT_EQ(c.ortho ? main->orthographicSize : main->fieldOfView, c.taglia);
    }
    cam->distanza = std::nanf("");
    Passo();
    EXPECT_FLOAT_EQ(cam->distanza, 60);  // back to the start value
    cam->CambiaProspettiva();
    EXPECT_FALSE(main->orthographic);
}

TEST_F(Mia, LockFreezesEverythingAndResetPutsTheViewBack) {
    Avvia();
    cam->Blocca();
    EXPECT_TRUE(cam->lucchetto);
    cam->distanza = 10;
    Giu(1, 500, 500);
    Passo();
    Muovi(1, 560, 500);
    Passo();
    EXPECT_EQ(Rot(), Quaternion::identity());
    EXPECT_FLOAT_EQ(cam->distanza, 10);  // not even clamped
    cam->Blocca();
    EXPECT_FALSE(cam->lucchetto);
    EXPECT_EQ(log.Count("interf is not set"), 1);

    perno->node().SetEulerAngles({10, 20, 30});
    cam->panning = {1, 1};
    cam->ResetCamera();
    EXPECT_LT(Scarto(perno->node().rotation(), Quaternion::identity()), 1e-6f);
    EXPECT_EQ(main->node().localPosition(), CameraMia::kPosizioneReset);
    EXPECT_FLOAT_EQ(cam->distanza, 60);
    EXPECT_FLOAT_EQ(cam->panning.y, CameraMia::kPosizioneReset.y);
}

}  // namespace
