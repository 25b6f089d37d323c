// The gesture-driven orbit controller: twist, drag, pinch, pan, projection switch, lock, UI test.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include <unistd.h>

#include "ScenaVista.h"
#include "VeskoFramework/Scripts/touch/Gesture.h"
#include "VeskoFramework/Scripts/touch/Tocco.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiFactory.h"
#include "ui/Interfaccia.h"
#include "view/CameraNuova.h"
#include "view/RotellaZoom.h"

using dx::Quaternion;
using dx::Vector3;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The scene with a CameraNuova on the main camera's object. It does not derive from the gtest
// fixture, so the guard table below can build a fresh one inside its loop, while Nuova mixes it
// into a fixture.
struct ConNuova : ScenaVista {
    CameraNuova* cam = nullptr;
    ConNuova() {
        cam = main->object().AddComponent<CameraNuova>();
        cam->cameraMain = main;
        cam->cameraDrag = drag;
        cam->pernoMani = perno;
        // Runs after the three references are set, so anything the controller reads when it starts
        // finds them in place.
        Avvia();
    }
    Quaternion Rot() const { return perno->node().rotation(); }
    Vector3 Su() const { return main->node().up(); }
    Vector3 Destra() const { return main->node().right(); }
    Vector3 Avanti() const { return main->node().forward(); }
};

// The log member is constructed after the ConNuova base and destroyed before it, so it lives only
// while the scene is already up. The counts in the tests therefore concern the test body, not the
// building of the scene.
struct Nuova : ::testing::Test, ConNuova {
    dx::LogCapture log;
};

// The raw twist is first wrapped into -180..180, then clamped to 5 degrees, and the mirror flips
// its sign. So -357 becomes -357 + 360 = 3 and passes unclamped, 356 becomes -4, and 12 is cut to
// 5, or to -5 when mirrored. Clamping before wrapping would turn -357 into -5, a jump the wrong
// way.
TEST_F(Nuova, TwistTakesTheShortestStepClampedToFiveDegrees) {
    struct Caso {
        float delta;
        bool mirror;
        float gradi;
    } casi[] = {
        {12, false, 5},
        {12, true, -5},
        {-12, false, -5},
        {3, false, 3},
        {3, true, -3},
        // The finger line passed +-180: the reported jump is really a small step the other way.
        {-357, false, 3},
        {356, false, -4},
    };
    Gesture* g = NuovaGesture();
    ASSERT_NE(g, nullptr);
    // One start serves all the cases, because a change step leaves the twist running.
    cam->OnRotateStarted(g);
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::to_string(c.delta) + (c.mirror ? " mirrored" : ""));
        // Steps add up on the pivot, so it goes back to identity to measure one step at a time.
        perno->node().SetRotation(Quaternion::identity());
        cam->mirrorX = c.mirror;
        g->deltaRotazione = c.delta;
        cam->OnRotateChanged(g);
        // The axis is the main camera's forward, so the hand rolls in the plane of the picture
        // whatever its own orientation is.
        EXPECT_LT(Scarto(Rot(), Quaternion::AngleAxis(c.gradi, Avanti())), 1e-5f);
    }
}

TEST_F(Nuova, DragTurnsAboutUpThenRightWithTheDeltaClamped) {
    const float dt = dx::Time::deltaTime();
    // The expected angles are built from this dt. If it were zero, both sides would be identity
    // and the comparison would prove nothing.
    ASSERT_FLOAT_EQ(dt, kPasso);
    Tocco* t = NuovoTocco();
    ASSERT_NE(t, nullptr);
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror ? "mirrored" : "plain");
        perno->node().SetRotation(Quaternion::identity());
        cam->mirrorX = mirror;
        t->hasDragged = true;
        t->deltaPosizioneWorld = {0.5f, -0.3f, 0};  // taken as (0.12, -0.12)
        cam->OnDrag(t);
        const float orizzontale = 0.12f * dt * 10 * (mirror ? -1.0f : 1.0f);
        const float verticale = dt * 0.12f * 10;  // never mirrored
        // In a quaternion product the right-hand factor acts first, so the turn about up comes
        // before the one about right. Both axes belong to the camera.
        Quaternion atteso =
            Quaternion::AngleAxis(verticale, Destra()) * Quaternion::AngleAxis(orizzontale, Su());
        EXPECT_LT(Scarto(Rot(), atteso), 1e-6f);
    }
}

// Each case starts from a fresh scene and one dragged touch on the surface, then changes one thing.
TEST(NuovaGuardie, DragDoesNothingUnlessEveryConditionHolds) {
    struct Guardia {
        const char* nome;
        // Runs after the touch has been made valid for dragging, so a row spoils one condition and
        // leaves the others true.
        std::function<void(ConNuova&, Tocco*)> prepara;
        // Rows that must be refused leave this at false. The first row sets it to true and shows
        // that the shared set-up does turn the pivot; without it, the refusals could come from a
        // broken set-up.
        bool gira = false;
    } guardie[] = {
        {"every condition holds", [](ConNuova&, Tocco*) {}, true},
        {"touch has not dragged", [](ConNuova&, Tocco* t) { t->hasDragged = false; }},
        {"two touches on the surface", [](ConNuova& s, Tocco*) { s.NuovoTocco(560, 560); }},
        {"locked", [](ConNuova& s, Tocco*) { s.cam->isLocked = true; }},
        {"light mode", [](ConNuova& s, Tocco*) { s.cam->isInLightMode = true; }},
        {"panning", [](ConNuova& s, Tocco*) { s.cam->isPanning = true; }},
        {"twisting", [](ConNuova& s, Tocco*) { s.cam->isTwisting = true; }},
        {"pinching", [](ConNuova& s, Tocco*) { s.cam->isPinching = true; }},
        {"world delta is NaN",
         [](ConNuova&, Tocco* t) {
             // Only x is bad. The finite y must not be applied on its own either, since the
             // rotation is expected to stay at identity.
             t->deltaPosizioneWorld = {kNaN, 0.05f, 0};
         }},
        {"a finger over a UI element",
         [](ConNuova& s, Tocco* t) {
             auto* canvas = dx::UiFactory::CreateCanvas("Canvas", {1000, 1000}, 0.5f);
             dx::UiFactory::CreateEventSystem();
             auto* b = dx::UiFactory::CreateButton(&canvas->object(), "Bottone", "OK");
             dx::RectOf(b->object())->SetAnchoredPosition({0, 300});  // screen (500, 800)
             // The finger has to go through a frame before the UI can report it, hence the queue,
             // the step and then the check that IsOnUI() is really true. Otherwise the row could
             // be refused for another reason.
             s.engine.input().QueueFingerDown(1, {500, 800});
             s.engine.Step();
             EXPECT_TRUE(s.cam->IsOnUI());
             t->hasDragged = true;  // the frame stepped the touch
             t->deltaPosizioneWorld = {0.05f, 0.05f, 0};
         }},
    };
    for (const Guardia& g : guardie) {
        SCOPED_TRACE(g.nome);
        // Built anew for each row, so flags, extra touches and the canvas of one case cannot
        // affect the next.
        ConNuova s;
        Tocco* t = s.NuovoTocco();
        ASSERT_NE(t, nullptr);
        t->hasDragged = true;
        t->deltaPosizioneWorld = {0.05f, 0.05f, 0};
        g.prepara(s, t);
        s.cam->OnDrag(t);
        // The permitted turn is tiny: 0.05 x 1/60 x 10 is about 0.008 degrees an axis. A
        // comparison with a looser tolerance than that would take the first row for no movement.
        EXPECT_EQ(s.Rot() != Quaternion::identity(), g.gira);
        EXPECT_TRUE(Finita(s.Rot()));
    }
}

TEST_F(Nuova, TwistNeedsItsStartAndIsOffWhileLockedOrInLightMode) {
    Gesture* g = NuovaGesture();
    // 3 degrees lies inside the clamp and would visibly turn the pivot if any of the calls below
    // were accepted.
    g->deltaRotazione = 3;
    cam->OnRotateChanged(g);  // not started
    EXPECT_EQ(Rot(), Quaternion::identity());
    // From here on the twist has been started, so the two refusals that follow come from the flags
    // checked in the change handler, not from a missing start.
    cam->OnRotateStarted(g);
    cam->isInLightMode = true;
    cam->OnRotateChanged(g);
    EXPECT_EQ(Rot(), Quaternion::identity());
    // Light mode is switched off before the lock goes on, so the lock is tested alone.
    cam->isInLightMode = false;
    cam->isLocked = true;
    cam->OnRotateChanged(g);
    EXPECT_EQ(Rot(), Quaternion::identity());
    // The end clears every flag, so drags work again.
    cam->isPanning = cam->isPinching = true;
    // The view is still locked here and isTwisting is still set from the start above. The end must
    // clear the flags even so, because OnDrag refuses to turn while any of the three is set.
    cam->OnGestureEnd(g);
    EXPECT_FALSE(cam->isTwisting || cam->isPanning || cam->isPinching);
}

// A pinch step is d = delta x dt x 100. In perspective d is subtracted from the field of view, in
// orthographic d / 20 from the size, so spreading the fingers zooms in either way. The results are
// held to at most 90 degrees and at least 0.85.
TEST_F(Nuova, PinchZoomsTheMainCameraOnlyWithinItsRange) {
    Gesture* g = NuovaGesture();
    cam->isInLightMode = true;  // does not block zooming
    cam->OnZoomStarted(g);
    g->deltaDistanzaTocchiWorld = 0.3f;  // spreading: d = 0.3 x 1/60 x 100 = 0.5
    cam->OnZoomChanged(g);
    EXPECT_NEAR(main->fieldOfView, 59.5f, 1e-4f);
    main->orthographic = true;
    main->orthographicSize = 2;
    cam->OnZoomChanged(g);
    // The same d of 0.5 now gives 2 - 0.025 = 1.975.
    EXPECT_NEAR(main->orthographicSize, 2 - 0.5f / 20, 1e-5f);

    // d is about 1667 here, or 83 in size units, far past the lower limit, so the size lands
    // exactly on it. The negative delta below does the same at the upper end of the field of view.
    g->deltaDistanzaTocchiWorld = 1000;
    cam->OnZoomChanged(g);
    EXPECT_FLOAT_EQ(main->orthographicSize, 0.85f);
    g->deltaDistanzaTocchiWorld = -1000;
    main->orthographic = false;
    cam->OnZoomChanged(g);
    EXPECT_FLOAT_EQ(main->fieldOfView, 90);

    // The drag camera follows only at the end, and only in field of view.
    EXPECT_FLOAT_EQ(drag->fieldOfView, 60);
    cam->OnGestureEnd(g);
    EXPECT_FLOAT_EQ(drag->fieldOfView, 90);
    // The main camera's size is 0.85 by now, so the drag camera keeping 5 shows that the end does
    // not copy the size.
    EXPECT_FLOAT_EQ(drag->orthographicSize, 5);
}

// The pan delta is subtracted in full, with no frame time in it. In x, 4.9 + 1.3 = 6.2 is cut to
// 5; in y, 0 - 0.25 = -0.25. Mirrored, x adds the delta instead: 5 - 1.3 = 3.7, while y keeps its
// sign and reaches -0.5.
TEST_F(Nuova, PanMovesTheCameraAgainstTheFingersWithinFiveUnits) {
    rig->node().SetPosition({1, 0, 0});  // the clamp is on the local position
    main->node().SetLocalPosition({4.9f, 0, -3});
    Gesture* g = NuovaGesture();
    cam->isInLightMode = true;  // does not block panning
    cam->OnPanStarted(g);
    g->deltaPosizioneWorld = {-1.3f, 0.25f, 0};  // local x would reach 6.2
    cam->OnPanChanged(g);
    Vector3 p = main->node().localPosition();
    EXPECT_FLOAT_EQ(p.x, 5);
    EXPECT_FLOAT_EQ(p.y, -0.25f);
    cam->mirrorX = true;  // mirrored, x follows the other way
    cam->OnPanChanged(g);
    EXPECT_NEAR(main->node().localPosition().x, 3.7f, 1e-5f);
    EXPECT_FLOAT_EQ(main->node().localPosition().y, -0.5f);
}

// The switch maps one range linearly onto the other: 30..90 degrees onto 0.85..3. The 60 degrees
// sit halfway, which gives 0.85 + 0.5 x 2.15 = 1.925. Both cameras change together, unlike during
// a pinch.
TEST_F(Nuova, ProjectionSwitchMapsTheZoomRangesWithoutClamping) {
    main->fieldOfView = 60;
    cam->CambiaProspettiva();
    EXPECT_TRUE(main->orthographic && drag->orthographic);
    EXPECT_NEAR(main->orthographicSize, 0.85f + 0.5f * 2.15f, 1e-5f);
    EXPECT_FLOAT_EQ(drag->orthographicSize, main->orthographicSize);

    main->orthographicSize = 3.5f;  // outside 0.85 .. 3
    cam->CambiaProspettiva();
    EXPECT_FALSE(main->orthographic || drag->orthographic);
    // (2.65 / 2.15) x 60 + 30 is about 103.95 degrees, so a size above the range maps to an angle
    // above its range too.
    const float oltre = (3.5f - 0.85f) / 2.15f * 60 + 30;
    EXPECT_NEAR(main->fieldOfView, oltre, 1e-3f);
    EXPECT_GT(main->fieldOfView, 90);
    EXPECT_FLOAT_EQ(drag->fieldOfView, main->fieldOfView);

    // The next pinch step brings it back into range.
    Gesture* g = NuovaGesture();
    cam->OnZoomStarted(g);
    // d is just 0.006 x 1/60 x 100 = 0.01 degrees, so it is the clamp, not the step, that brings
    // 103.95 down to 90.
    g->deltaDistanzaTocchiWorld = 0.006f;
    cam->OnZoomChanged(g);
    EXPECT_FLOAT_EQ(main->fieldOfView, 90);
}

TEST_F(Nuova, NonFiniteInputNeverReachesThePivotOrTheCameras) {
    Gesture* g = NuovaGesture();
    // All three gestures are started, so that a missing start cannot be what stops the bad values.
    cam->OnRotateStarted(g);
    cam->OnZoomStarted(g);
    cam->OnPanStarted(g);
    g->deltaRotazione = kNaN;
    // Infinity would survive a plain clamp as a valid limit. The field of view staying at 60 shows
    // that the step is dropped before clamping.
    g->deltaDistanzaTocchiWorld = std::numeric_limits<float>::infinity();
    g->deltaPosizioneWorld = {0, kNaN, 0};
    cam->OnRotateChanged(g);
    cam->OnZoomChanged(g);
    cam->OnPanChanged(g);
    // The setters are also called directly, since they must refuse NaN without relying on the
    // gesture handlers.
    cam->ImpostaZoomCamera(kNaN, true);
    cam->ImpostaZoomOrthoCamera(kNaN, true);
    EXPECT_EQ(Rot(), Quaternion::identity());
    EXPECT_TRUE(Finito(main->node().position()));
    EXPECT_FLOAT_EQ(main->fieldOfView, 60);
    EXPECT_FLOAT_EQ(drag->orthographicSize, 5);
    // Reported once per kind, not once per step.
    cam->OnRotateChanged(g);
    EXPECT_EQ(log.Count("non-finite twist step"), 1);
}

// The touches are walked in order. One that is down but off the UI is passed over, so finger 2 is
// found at first. An ended one stops the walk with false, even if a later finger is on the button.
TEST_F(Nuova, IsOnUIStopsAtTheFirstTouchThatHasEnded) {
    auto* canvas = dx::UiFactory::CreateCanvas("Canvas", {1000, 1000}, 0.5f);
    dx::UiFactory::CreateEventSystem();
    auto* b = dx::UiFactory::CreateButton(&canvas->object(), "Bottone", "OK");
    dx::RectOf(b->object())->SetAnchoredPosition({0, 300});  // screen (500, 800)
    engine.input().QueueFingerDown(1, {100, 100});
    engine.input().QueueFingerDown(2, {500, 800});
    engine.Step();
    EXPECT_TRUE(cam->IsOnUI());
    engine.input().QueueFingerUp(1);
    engine.Step();  // finger 1 is listed, ended, before finger 2 over the button
    EXPECT_FALSE(cam->IsOnUI());
    // Finger 1 has left the list by this frame, so finger 2 is reached again.
    engine.Step();
    EXPECT_TRUE(cam->IsOnUI());
}

// A notch inwards multiplies by 0.9 (60 x 0.9 = 54) and one outwards divides by 0.9 (2 / 0.9 =
// 2.22). Both cameras change at once, whereas a pinch updates the drag camera at its end.
TEST_F(Nuova, TheMouseWheelZoomsWithinTheLimitsUnlessLockedOrOverTheMenus) {
    auto* rotella = main->object().AddComponent<RotellaZoom>();
    rotella->camera = cam;
    // A queued notch takes effect in the next frame, so each one gets its own step.
    auto gira = [&](float tacche) {
        engine.input().QueueWheel({0, tacche});
        engine.Step();
    };
    gira(1);
    EXPECT_NEAR(main->fieldOfView, 54, 1e-3);
    EXPECT_NEAR(drag->fieldOfView, 54, 1e-3);
    // Without a limit this would reach 54 x 0.9^20, about 6.6 degrees. The loop outwards
    // overshoots in the same way.
    for (int i = 0; i < 20; ++i) gira(1);
    EXPECT_FLOAT_EQ(main->fieldOfView, cam->zoomMinimo);
    for (int i = 0; i < 40; ++i) gira(-1);
    EXPECT_FLOAT_EQ(main->fieldOfView, cam->zoomMassimo);

    cam->SetOrtho(true);
    // Starts well inside 0.85..3, so the outward notch to 2.22 is not clamped.
    main->orthographicSize = drag->orthographicSize = 2;
    gira(-1);
    EXPECT_NEAR(main->orthographicSize, 2 / 0.9f, 1e-4);
    EXPECT_NEAR(drag->orthographicSize, 2 / 0.9f, 1e-4);

    cam->Blocca();
    gira(1);
    EXPECT_NEAR(main->orthographicSize, 2 / 0.9f, 1e-4) << "a locked view does not zoom";
    // Unlocks again; otherwise the lock, not the menu, could be what stops the last notch.
    cam->Blocca();

    auto* canvas = dx::UiFactory::CreateCanvas("Canvas", {1000, 1000}, 0.5f);
    dx::UiFactory::CreateEventSystem();
    auto* b = dx::UiFactory::CreateButton(&canvas->object(), "Bottone", "OK");
    dx::RectOf(b->object())->SetAnchoredPosition({0, 300});  // screen (500, 800)
    engine.input().QueueMouseMove({500, 800});
    gira(1);
    EXPECT_NEAR(main->orthographicSize, 2 / 0.9f, 1e-4) << "the wheel over a menu is the menu's";
}

// A preferences store of its own, so the menu shell's start does not touch the user's.
struct PrefsDiProva {
    // The process id keeps test programs running at the same time apart. Two of these alive in one
    // process would share the folder.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("dexilo-view-" + std::to_string(::getpid()));
    std::unique_ptr<dx::Prefs> prefs;
    PrefsDiProva() {
        std::filesystem::create_directories(dir);
        prefs = std::make_unique<dx::Prefs>(dir / "prefs.json");
        // The current store is held as a raw pointer; this object keeps the ownership.
        dx::Prefs::SetCurrent(prefs.get());
    }
    // The order matters: first the global pointer is cleared so that it cannot dangle, then the
    // store is closed, and last its folder is deleted.
    ~PrefsDiProva() {
        dx::Prefs::SetCurrent(nullptr);
        prefs.reset();
        std::filesystem::remove_all(dir);
    }
};

TEST_F(Nuova, LockHidesTheShellButtonsAndStopsEveryGesture) {
    // Must come before the shell is created and stepped, because the shell's start uses the
    // current preferences.
    PrefsDiProva prefs;
    auto* canvas = dx::UiFactory::CreateCanvas("Canvas", {1000, 1000}, 0.5f);
    auto* shell = dx::SceneObject::Create("Interfaccia")->AddComponent<Interfaccia>();
    dx::Button* pose = dx::UiFactory::CreateButton(&canvas->object(), "Pose", "Pose");
    dx::Button* setting = dx::UiFactory::CreateButton(&canvas->object(), "Setting", "Setting");
    dx::Button* free = dx::UiFactory::CreateButton(&canvas->object(), "FreePose", "Free");
    shell->pose = &pose->object();
    shell->setting = &setting->object();
    shell->freePose = &free->object();
    cam->scriptIntefaccia = shell;
    engine.Step();

    cam->Blocca();
    EXPECT_TRUE(cam->isLocked);
    EXPECT_FALSE(pose->interactable() || setting->interactable() || free->interactable());

    Gesture* g = NuovaGesture();
    cam->OnRotateStarted(g);
    cam->OnZoomStarted(g);
    cam->OnPanStarted(g);
    // While locked, the start handlers leave the flags alone.
    EXPECT_FALSE(cam->isTwisting || cam->isPinching || cam->isPanning);
    g->deltaRotazione = 3;
    g->deltaDistanzaTocchiWorld = 0.3f;
    g->deltaPosizioneWorld = {0.2f, 0, 0};
    // Set by hand to stand for gestures already running. The change handlers must therefore check
    // the lock themselves.
    cam->isTwisting = cam->isPinching = cam->isPanning = true;  // begun before the lock
    cam->OnRotateChanged(g);
    cam->OnZoomChanged(g);
    cam->OnPanChanged(g);
    EXPECT_EQ(Rot(), Quaternion::identity());
    EXPECT_FLOAT_EQ(main->fieldOfView, 60);
    EXPECT_EQ(main->node().position(), Vector3(0, 0, -10));
    // The end still gets through the lock. If it did not, the flags would remain set after
    // unlocking and block drags.
    cam->OnGestureEnd(g);
    EXPECT_FALSE(cam->isTwisting || cam->isPinching || cam->isPanning);

    cam->CambiaProspettiva();  // operations still work
    EXPECT_TRUE(main->orthographic);

    cam->Blocca();
    EXPECT_FALSE(cam->isLocked);
    EXPECT_TRUE(pose->interactable() && setting->interactable() && free->interactable());
}

// Three toggles from unlocked end in locked. The absent shell is reported at the first call and
// not again.
TEST_F(Nuova, LockWithoutAShellStillToggles) {
    cam->Blocca();
    cam->Blocca();
    cam->Blocca();
    EXPECT_TRUE(cam->isLocked);
    EXPECT_EQ(log.Count("scriptIntefaccia is not set"), 1);
}

// The touch surface reaches the handlers through scene bindings, by name.
TEST_F(Nuova, SceneBoundHandlersTurnThePivotFromRealFingers) {
    // The handlers are looked up by the strings given here, so renaming a method in CameraNuova
    // breaks these bindings without a compile error.
    auto& eg = superficie->eventiGestures;
    eg.onRotateBegin.Bind(cam, "OnRotateStarted");
    eg.onRotateChanged.Bind(cam, "OnRotateChanged");
    eg.onGestureEnd.Bind(cam, "OnGestureEnd");
    superficie->eventiTocco.onDrag.Bind(cam, "OnDrag");

    // One finger dragging right on the surface turns the hand about the camera's up direction.
    engine.input().QueueFingerDown(1, {500, 500});
    engine.Step();
    for (int i = 1; i <= 5; ++i) {
        engine.input().QueueFingerMove(1, {500.0f + 10 * i, 500});
        engine.Step();
    }
    // The hand's forward swings to the right, and only sideways.
    Vector3 avanti = Rot() * Vector3::forward();
    EXPECT_GT(avanti.x, 1e-3f);
    EXPECT_NEAR(avanti.y, 0, 1e-6f);
    engine.input().QueueFingerUp(1);
    // Lets the lifted finger leave the surface before two new ones go down with the same ids.
    engine.Run(2);

    // Two fingers turning counterclockwise on the picture roll it counterclockwise about forward,
    // never by more than 5 degrees a step.
    perno->node().SetRotation(Quaternion::identity());
    engine.input().QueueFingerDown(1, {420, 500});
    engine.input().QueueFingerDown(2, {580, 500});
    engine.Step();
    Quaternion prima = Rot();
    for (int i = 1; i <= 8; ++i) {
        // The fingers circle (500, 500) at a radius of 80, so their spacing stays 160 and only the
        // angle changes. Each step is 0.05 radians, about 2.9 degrees, and the eight make about
        // 23.
        float a = 0.05f * i;
        engine.input().QueueFingerMove(1, {500 - 80 * std::cos(a), 500 - 80 * std::sin(a)});
        engine.input().QueueFingerMove(2, {500 + 80 * std::cos(a), 500 + 80 * std::sin(a)});
        engine.Step();
        EXPECT_LE(dx::Quaternion::Angle(prima, Rot()), 5.01f);
        prima = Rot();
    }
    EXPECT_TRUE(cam->isTwisting);
    // The hand's right swings up, within the picture's plane.
    Vector3 destra = Rot() * Vector3::right();
    // This is the sine of the roll, so 0.1 asks for about 6 degrees of the 23. That leaves room
    // for steps spent before the twist is recognised.
    EXPECT_GT(destra.y, 0.1f);
    EXPECT_NEAR(destra.z, 0, 1e-5f);
    engine.input().QueueFingerUp(1);
    engine.input().QueueFingerUp(2);
    engine.Run(2);
    EXPECT_FALSE(cam->isTwisting);
}

}  // namespace
