// The orbit rig, the inertial pivot controller and the screen diagonal.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ScenaVista.h"
#include "VeskoFramework/Scripts/touch/Tocco.h"
#include "VeskoFramework/Scripts/tween/VeskoTween.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "view/CameraMove.h"
#include "view/CameraOrbita.h"
#include "view/DimensioniSchermo.h"

using dx::Quaternion;
using dx::Vector3;

namespace {

// ---- CameraMove ----------------------------------------------------------------------------------

struct Move : ::testing::Test, ScenaVista {
    CameraMove* rig = nullptr;
    dx::SceneObject* bersaglio = nullptr;
    Move() {
        bersaglio = dx::SceneObject::Create("Bersaglio");
        bersaglio->node().SetPosition({0, 1, 0});
        // The body and the camera's angles are in place before Avvia(), because the rig reads both
        // when it starts.
        main->object().AddComponent<dx::Rigidbody>();
        main->node().SetEulerAngles({30, 40, 0});
        rig = main->object().AddComponent<CameraMove>();
        rig->target = bersaglio;
        // Round values for the sums below: with 0.1, a pinch of 20 px changes the distance by 0.2.
        rig->pinchSpeed = 0.1f;
        rig->distance = 1;
    }
};

// The names are crossed: x holds the yaw, taken from the Euler y of 40, and y holds the pitch,
// taken from the Euler x of 30.
TEST_F(Move, StartReadsTheAnglesAndFreezesTheBody) {
    Avvia();
    EXPECT_NEAR(rig->x, 40, 1e-3f);
    EXPECT_NEAR(rig->y, 30, 1e-3f);
    EXPECT_TRUE(main->object().GetComponent<dx::Rigidbody>()->freezeRotation);
}

// The pitch is wrapped by whole turns first and then held to 10..80. So 400 becomes 40 and stays,
// where clamping alone would give 80; 95 is cut to 80 and -5 raised to 10.
TEST_F(Move, PitchIsHeldWithinItsLimits) {
    Avvia();
    for (auto [dato, tenuto] : {std::pair{95.0f, 80.0f}, {-5.0f, 10.0f}, {400.0f, 40.0f}, {45.0f, 45.0f}}) {
        rig->y = dato;
        engine.Step();
        EXPECT_FLOAT_EQ(rig->y, tenuto) << dato;
        EXPECT_LT(Scarto(main->node().rotation(), Quaternion::Euler(tenuto, rig->x, 0)), 1e-5f);
    }
}

TEST_F(Move, FirstPinchFrameAlwaysMovesOutThenFollowsTheFingers) {
    Avvia();
    // The fingers start 200 px apart, but this frame brings no movement and the distance is not
    // expected to change until they move.
    engine.input().QueueFingerDown(1, {400, 500});
    engine.input().QueueFingerDown(2, {600, 500});
    engine.Step();
    // Closing by 10 px each: 20 px x 0.1 / 10 = 0.2, outwards since the last distance is 0.
    engine.input().QueueFingerMove(1, {410, 500});
    engine.input().QueueFingerMove(2, {590, 500});
    engine.Step();
    EXPECT_FLOAT_EQ(rig->lastDist, 180);
    EXPECT_NEAR(rig->distance, 1.2f, 1e-5f);
    engine.input().QueueFingerMove(1, {420, 500});
    engine.input().QueueFingerMove(2, {580, 500});
    engine.Step();
    // The spacing drops from 180 to 160. There is now a real last distance to compare with, so the
    // same 0.2 goes inwards.
    EXPECT_NEAR(rig->distance, 1.0f, 1e-5f);
}

TEST_F(Move, WheelAndDistanceLimitsAndTheGlide) {
    Avvia();
    engine.input().QueueWheel({0, 1});  // one notch: 10 % further
    engine.Step();
    EXPECT_NEAR(rig->distance, 1.1f, 1e-5f);
    rig->distance = 7;  // clamped at the start of the next frame
    engine.Step();
    EXPECT_FLOAT_EQ(rig->distance, 1.5f);

    // The camera moves 5 x 1/60 of the way to its goal each frame and turns at once.
    const Vector3 prima = main->node().position();
    engine.Step();
    // The goal lies 1.5 behind the target along the new rotation. The position covers 5/60, about
    // 8 %, of the remaining way, while the rotation is applied in full in the same frame.
    const Quaternion r = Quaternion::Euler(rig->y, rig->x, 0);
    const Vector3 meta = r * Vector3(0, 0, -1.5f) + bersaglio->node().position();
    const Vector3 atteso = prima + (meta - prima) * (5.0f / 60);
    EXPECT_LT((main->node().position() - atteso).magnitude(), 1e-4f);
    EXPECT_LT(Scarto(main->node().rotation(), r), 1e-5f);
}

// NaN cannot be clamped, so the yaw has to be replaced by a finite value, while infinity simply
// meets the upper distance limit of 1.5. Either one, if let through, would spoil the camera's
// position for good, since each frame starts from the last one.
TEST_F(Move, NonFiniteValuesGoBackToTheLastGoodOnes) {
    Avvia();
    rig->x = std::numeric_limits<float>::quiet_NaN();
    rig->distance = std::numeric_limits<float>::infinity();
    engine.Step();
    EXPECT_TRUE(std::isfinite(rig->x));
    EXPECT_TRUE(std::isfinite(rig->distance));
    EXPECT_FLOAT_EQ(rig->distance, 1.5f);  // +infinity clamps like any large value
    EXPECT_TRUE(Finito(main->node().position()));
    EXPECT_TRUE(Finita(main->node().rotation()));
}

// ---- CameraOrbita --------------------------------------------------------------------------------

struct Orbita : ::testing::Test, ScenaVista {
    CameraOrbita* orbita = nullptr;
    dx::SceneObject* pivot = nullptr;
    Tocco* tocco = nullptr;
    Orbita() {
        pivot = dx::SceneObject::Create("PernoCamera");
        orbita = superficie->object().AddComponent<CameraOrbita>();
        orbita->pernoCamera = pivot;
        VeskoTween::Instance();
        Avvia();
        tocco = NuovoTocco();
    }
    // Yaw in degrees, from the pivot's forward laid on the ground plane. It wraps at 180, so it
    // suits the small turns made here.
    float Imbardata() const {
        Vector3 f = pivot->node().rotation() * Vector3::forward();
        return std::atan2(f.x, f.z) * dx::mathf::kRad2Deg;
    }
};

TEST_F(Orbita, DragStepTurnsThePivotInItsOwnAxes) {
    orbita->Ruota({0.2f, 0});  // clamped to 0.05: 0.05 x 1 x 1/60 x 10000 = 8.33 degrees about y
    EXPECT_LT(Scarto(pivot->node().localRotation(), Quaternion::Euler(0, 500.0f / 60, 0)), 1e-5f);
    // Ruota adds to the current rotation, so the pivot is reset before the second step.
    pivot->node().SetLocalRotation(Quaternion::identity());
    orbita->invertito = true;
    orbita->limitaVelocita = false;
    orbita->Ruota({0, 0.01f});  // reversed: +0.01 up becomes x = +1/60 x 100 degrees
    EXPECT_LT(Scarto(pivot->node().localRotation(), Quaternion::Euler(100.0f / 60, 0, 0)), 1e-5f);
}

// With the time scale at 0.5, the first step still uses the full 1/60 s and gives 8.33 degrees.
// The second uses scaled time and adds half of that, 12.5 in all.
TEST_F(Orbita, FrameTimeIsUnscaledUnlessAsked) {
    dx::Time::SetTimeScale(0.5f);
    // A frame has to pass before the new scale shows in the frame times.
    engine.Step();
    orbita->Ruota({0.05f, 0});
    EXPECT_NEAR(Imbardata(), 500.0f / 60, 1e-3f);
    orbita->timeIndipendent = false;
    orbita->Ruota({0.05f, 0});
    EXPECT_NEAR(Imbardata(), 500.0f / 60 * 1.5f, 1e-3f);
    // The time scale is global and would otherwise carry over into later tests.
    dx::Time::SetTimeScale(1);
}

// A counted drag of 0.01 turns 0.01 x 10000 / 60 = 1.67 degrees. The sequence is: no press, no
// turn; press, 1.67; after the release still 1.67; with the press condition off, 3.33.
TEST_F(Orbita, DragsCountOnlyAfterAPressOnThisSurface) {
    tocco->deltaPosizioneScreen = {0.01f, 0, 0};
    orbita->OnDrag(tocco);
    EXPECT_EQ(pivot->node().rotation(), Quaternion::identity());
    orbita->OnPress(tocco);
    orbita->OnDrag(tocco);
    EXPECT_NEAR(Imbardata(), 100.0f / 60, 1e-3f);
    // Without inertia the release adds no turn of its own, so the angles count drags alone.
    orbita->inerzia = false;
    orbita->OnRelease(tocco);  // the press is over
    orbita->OnDrag(tocco);
    EXPECT_NEAR(Imbardata(), 100.0f / 60, 1e-3f);
    orbita->intercettabileDagliOggetti = false;  // every drag counts
    orbita->OnDrag(tocco);
    EXPECT_NEAR(Imbardata(), 200.0f / 60, 1e-3f);
}

TEST_F(Orbita, InertiaEasesTheLastStepAndANewPressStopsIt) {
    orbita->OnPress(tocco);
    tocco->deltaPosizioneScreen = {0.02f, 0, 0};
    orbita->OnRelease(tocco);
    ASSERT_TRUE(orbita->tweenAttivo());
    EXPECT_TRUE(VeskoTween::IsTweening(orbita->tweenAttivo()));
    engine.Run(2);
    const float dopoDue = Imbardata();
    EXPECT_GT(dopoDue, 0.1f);
    // At the full drag speed two frames would give 2 x 3.33 = 6.67 degrees. Staying below that
    // shows the easing.
    EXPECT_LT(dopoDue, 2 * 0.02f * 10000 / 60);  // eased below the drag speed
    // Kept in a pointer of its own, so this very tween can be asked about after the press.
    Tween::Ptr inerzia = orbita->tweenAttivo();
    orbita->OnPress(tocco);
    EXPECT_FALSE(VeskoTween::IsTweening(inerzia));
    engine.Run(10);
    EXPECT_FLOAT_EQ(Imbardata(), dopoDue);

    // Left alone it ends by itself within its duration.
    tocco->deltaPosizioneScreen = {0.02f, 0, 0};
    orbita->OnRelease(tocco);
    inerzia = orbita->tweenAttivo();
    // Ten frames are 1/6 s, enough for the inertia to finish; the three that follow must add
    // nothing.
    engine.Run(10);
    EXPECT_FALSE(VeskoTween::IsTweening(inerzia));
    const float fine = Imbardata();
    engine.Run(3);
    EXPECT_FLOAT_EQ(Imbardata(), fine);
}

TEST_F(Orbita, NoInertiaWhenOffOrWithoutAPress) {
    orbita->inerzia = false;
    orbita->OnPress(tocco);
    tocco->deltaPosizioneScreen = {0.02f, 0, 0};
    orbita->OnRelease(tocco);
    EXPECT_FALSE(orbita->tweenAttivo());
    orbita->inerzia = true;
    // The release above already used up the press, so with inertia back on there is still nothing
    // to continue.
    orbita->OnRelease(tocco);  // this surface was not pressed
    EXPECT_FALSE(orbita->tweenAttivo());
}

TEST_F(Orbita, NonFiniteStepsNeverReachThePivot) {
    orbita->Ruota({std::numeric_limits<float>::quiet_NaN(), 0});
    // With the limit on, infinity would be cut to an ordinary 0.05 step. It is switched off so
    // that the value reaches the check for finite steps.
    orbita->limitaVelocita = false;
    orbita->Ruota({std::numeric_limits<float>::infinity(), 0});
    EXPECT_EQ(pivot->node().rotation(), Quaternion::identity());
}

TEST_F(Orbita, DestroyingTheControllerStopsItsInertia) {
    orbita->OnPress(tocco);
    tocco->deltaPosizioneScreen = {0.02f, 0, 0};
    orbita->OnRelease(tocco);
    // The shared pointer keeps the tween readable after its controller is gone.
    Tween::Ptr inerzia = orbita->tweenAttivo();
    dx::Destroy(orbita);
    engine.Step();
    EXPECT_FALSE(VeskoTween::IsTweening(inerzia));
}

// ---- DimensioniSchermo ---------------------------------------------------------------------------

TEST(DimensioniSchermo, DiagonalInInches) {
    // The diagonal in pixels is divided by the density: 1080 x 1920 gives 2202.9 px, and at 440
    // dpi 5.0066 inches. For 60000 x 60000 the squares add up to 7.2e9, above the 4.29e9 that 32
    // bits can hold.
    struct Caso {
        int w, h;
        float dpi, pollici;
    } casi[] = {
        {1080, 1920, 440, 5.0066f},
        {1080, 1920, 0, 2202.907f / 160},  // density unknown: 160 dpi
        {60000, 60000, 1000, 84.853f},     // sums of squares past 32 bits
    };
    for (const Caso& c : casi) {
        dx::Screen::SetSize(c.w, c.h);
        dx::Screen::SetDpi(c.dpi);
        EXPECT_NEAR(DimensioniSchermo::CalcolaDiagonale(), c.pollici, 1e-3f)
            << c.w << "x" << c.h << " " << c.dpi;
    }
    dx::Value r;
    // A static method called by name, so there is no object to pass. The screen still has the size
    // and density of the last case, hence the same 84.853, returned as a float.
    EXPECT_TRUE(dx::InvokeMethod(DimensioniSchermo::StaticType(), nullptr, "CalcolaDiagonale", nullptr, &r));
    EXPECT_NEAR(std::get<float>(r), 84.853f, 1e-3f);
}

}  // namespace
