// Joint selection by tap, the menus and markers it drives, select mode, and the frame order.
#include "hand/RigMano.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiFactory.h"
#include "ui/Interfaccia.h"

using namespace dx;

namespace {
class SelezioneTest : public RigMano {
  protected:
    void SetUp() override {
        RigMano::SetUp();
        Avvia();
        mov->SelectMode();
        log.Clear();
    }
};
}  // namespace

TEST_F(SelezioneTest, SelectModeShowsTheShellControlsAndLeavingItHidesEverything) {
    EXPECT_TRUE(mov->selectMode);
    EXPECT_TRUE(mov->canAggiorna);
    EXPECT_TRUE(testoSelect->activeSelf());  // MenuFreePose shows the hint
    Tocca(Pixel(0));
    mov->ApriMenu(Movimento::kCodicePolso);
    selettori[4]->SetActive(true);

    mov->SelectMode();
    EXPECT_FALSE(mov->selectMode);
    EXPECT_FALSE(mov->canAggiorna);
    EXPECT_EQ(SliderVisibili(), "");
    EXPECT_FALSE(menuPolso->activeSelf());
    EXPECT_EQ(SelettoriAccesi(), 0);
    log.Clear();
    // Outside select mode the joints keep their pose and taps select nothing.
    const Quaternion prima = giunti[0]->node().localRotation();
    mov->falangeIndiceX = 70;
    Tocca(Pixel(3));
    EXPECT_TRUE(StessaRotazione(giunti[0]->node().localRotation(), prima));
    EXPECT_EQ(SelettoriAccesi(), 0);
    EXPECT_EQ(Righe("S"), 0);
}

TEST_F(SelezioneTest, OnlyATouchEndingWithinSogliaTapIsATap) {
    struct Caso {
        float soglia, corsa;
        bool tap;
    } casi[] = {{1, 0, true},     {1, 0.5f, true}, {1, 1, false},
                {10, 9.5f, true}, {10, 10, false}, {10, 14, false}};
    for (const Caso& c : casi) {
        SCOPED_TRACE("sogliaTap " + std::to_string(c.soglia) + ", travel " + std::to_string(c.corsa));
        mov->ChiudiSelettori();
        mov->sogliaTap = c.soglia;
        const Vector2 p = Pixel(2);
        Tocca(p + Vector2(-c.corsa / 2, 0), p + Vector2(c.corsa / 2, 0));
        EXPECT_EQ(selettori[2]->activeSelf(), c.tap);
        EXPECT_EQ(Righe("S") > 0, c.tap);
        log.Clear();
    }
}

TEST_F(SelezioneTest, AMouseClickTapsLikeAFingerWhereThereAreNoTouches) {
    auto clic = [&](Vector2 giu, Vector2 su) {
        engine.input().QueueMouseMove(giu);
        engine.input().QueueMouseButton(0, true);
        Avanza(1, 1.0 / 60);
        engine.input().QueueMouseMove(su);
        engine.input().QueueMouseButton(0, false);
        Avanza(1, 1.0 / 60);
    };
    mov->sogliaTap = 10;
    clic(Pixel(4), Pixel(4));
    EXPECT_EQ(mov->selezionato, 4);
    EXPECT_TRUE(selettori[4]->activeSelf());

    // A mouse drag is the camera's, not a tap.
    clic(Pixel(7), Pixel(7) + Vector2(30, 0));
    EXPECT_EQ(mov->selezionato, 4);
}

TEST_F(SelezioneTest, TappingAPartSwitchesMarkerSlidersAndHint) {
    Tocca(Pixel(1));
    EXPECT_EQ(mov->selezionato, 1);
    EXPECT_TRUE(selettori[1]->activeSelf());
    EXPECT_EQ(SliderVisibili(), "slideFalanginaIndiceX");
    EXPECT_FALSE(testoSelect->activeSelf());
    EXPECT_EQ(Righe("ColliderIndiceFalangina"), 1);

    Tocca(Pixel(12));
    EXPECT_EQ(mov->selezionato, 12);
    EXPECT_EQ(SelettoriAccesi(), 1);
    EXPECT_TRUE(selettori[12]->activeSelf());
    EXPECT_EQ(SliderVisibili(), "slideFalangePolliceX,slideFalangePolliceZ");

    Tocca(Pixel(Movimento::kCodicePolso));
    EXPECT_EQ(mov->selezionato, 15);
    EXPECT_EQ(SelettoriAccesi(), 1);
    EXPECT_TRUE(selettori[15]->activeSelf());
    EXPECT_EQ(SliderVisibili(), "");
    EXPECT_TRUE(menuPolso->activeSelf());
    EXPECT_FALSE(mov->niente);
}

TEST_F(SelezioneTest, EveryCodeOpensItsOwnControls) {
    const char* attesi[16] = {"slideFalangeIndiceX,slideFalangeIndiceZ",
                              "slideFalanginaIndiceX",
                              "slideFalangettaIndiceX",
                              "slideFalangeMedioX,slideFalangeMedioZ",
                              "slideFalanginaMedioX",
                              "slideFalangettaMedioX",
                              "slideFalangeAnulareX,slideFalangeAnulareZ",
                              "slideFalanginaAnulareX",
                              "slideFalangettaAnulareX",
                              "slideFalangeMignoloX,slideFalangeMignoloZ",
                              "slideFalanginaMignoloX",
                              "slideFalangettaMignoloX",
                              "slideFalangePolliceX,slideFalangePolliceZ",
                              "slideFalanginaPolliceX",
                              "slideFalangettaPolliceX",
                              ""};
    for (int c = 0; c < 16; ++c) {
        Tocca(Pixel(c));
        EXPECT_EQ(mov->selezionato, c);
        EXPECT_EQ(SliderVisibili(), attesi[c]) << c;
        EXPECT_EQ(menuPolso->activeSelf(), c == 15) << c;
        EXPECT_EQ(SelettoriAccesi(), 1) << c;
    }
    // Codes outside the table show nothing.
    mov->ApriMenu(16);
    EXPECT_EQ(SliderVisibili(), "");
    EXPECT_FALSE(menuPolso->activeSelf());
}

TEST_F(SelezioneTest, HitsThatAreNoSelectablePartFollowTheNameRules) {
    Tocca(Pixel(4));  // a selection to disturb
    testoSelect->SetActive(true);
    struct Caso {
        const char* cosa;
        Vector2 dove;
        bool niente;       // value of niente afterwards (it starts false)
        bool spegneTutto;  // markers and hint hidden
    } casi[] = {
        {"no name rule", Pixel(kSfondo), true, false},
        {"name with Falan", Pixel(kFalangeFinta), true, true},
        {"outside layerMask", Pixel(kFuori), false, false},
        {"empty space", Vector2(5, 5), false, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.cosa);
        mov->niente = false;
        selettori[4]->SetActive(true);
        testoSelect->SetActive(true);
        Tocca(c.dove);
        EXPECT_EQ(mov->niente, c.niente);
        EXPECT_EQ(selettori[4]->activeSelf(), !c.spegneTutto);
        EXPECT_EQ(testoSelect->activeSelf(), !c.spegneTutto);
        EXPECT_EQ(mov->selezionato, 4);
        EXPECT_EQ(SliderVisibili(), "slideFalanginaMedioX");  // menus untouched
    }
}

TEST_F(SelezioneTest, ASecondFingerDownStopsTheTapAndLeavesAnOldStartPoint) {
    const Vector2 p = Pixel(6);
    engine.input().QueueFingerDown(0, p);
    engine.input().QueueFingerDown(1, {10, 10});
    engine.Step();
    engine.input().QueueFingerUp(0, p);
    engine.Step();
    EXPECT_EQ(SelettoriAccesi(), 0);
    engine.input().QueueFingerUp(1);
    engine.Step();

    // A touch that began while two fingers were down is measured from the earlier start point.
    Tocca(Pixel(7));  // posTocco = collider 7
    mov->ChiudiSelettori();
    engine.input().QueueFingerDown(1, {10, 10});
    engine.input().QueueFingerDown(0, Pixel(0));
    engine.Step();
    engine.input().QueueFingerUp(1);
    engine.Step();
    engine.input().QueueFingerUp(0, Pixel(7));
    engine.Step();
    EXPECT_TRUE(selettori[7]->activeSelf());  // travelled far, yet a tap
}

TEST_F(SelezioneTest, ATouchThatBeganOnTheUiSelectsNothingBehindIt) {
    // A slider of the posing panel right over a phalanx's collider.
    auto* canvas = UiFactory::CreateCanvas("Canvas", {800, 600}, 0.5f);
    UiFactory::CreateEventSystem();
    Slider* sopra = UiFactory::CreateSlider(&canvas->object(), "Sopra", 0, 1, 0.5f,
                                            SliderDirection::LeftToRight, {200, 48});
    const Vector2 p = Pixel(1);
    sopra->object().GetComponent<UIRect>()->SetAnchoredPosition(p - Vector2(400, 300));
    engine.Step();

    // A drag of the handle that comes back to where it began, and a plain tap on the control.
    engine.input().QueueFingerDown(0, p);
    engine.Step();
    for (Vector2 via : {p + Vector2(40, 0), p + Vector2(-30, 0), p}) {
        engine.input().QueueFingerMove(0, via);
        engine.Step();
    }
    engine.input().QueueFingerUp(0, p);
    engine.Step();
    Tocca(p);
    EXPECT_EQ(SelettoriAccesi(), 0);
    EXPECT_EQ(Righe("S"), 0);
    EXPECT_TRUE(testoSelect->activeSelf());

    // With the control gone the same point is a tap on the phalanx again.
    sopra->object().SetActive(false);
    Tocca(p);
    EXPECT_TRUE(selettori[1]->activeSelf());
}

TEST_F(SelezioneTest, FrameOrderOpensClosesBeforeJointsAndCouplesAfter) {
    mov->velocitaChiusura = 60;
    // Opening runs before closing: a slider at its maximum comes back there, one at its minimum
    // moves off it.
    slider[0]->SetValue(90);
    slider[4]->SetValue(-30);
    mov->ApriManoSwitch(true);
    mov->ChiudiManoSwitch(true);
    engine.Step();
    EXPECT_FLOAT_EQ(slider[0]->value(), 90);
    EXPECT_FLOAT_EQ(slider[4]->value(), -30 + 1);
    mov->ApriManoSwitch(false);
    mov->ChiudiManoSwitch(false);

    // Joints take the angles before the coupling relaxes the tip: the joint lags one frame.
    slider[0]->SetValue(85);
    slider[2]->SetValue(100);
    slider[3]->SetValue(60);
    engine.Step();
    EXPECT_FLOAT_EQ(mov->falangettaIndiceX, 57);
    EXPECT_TRUE(StessaRotazione(giunti[2]->node().localRotation(), Quaternion::Euler(60, 0.857f, -0.007f)));
}
