// Opening and closing the hand through the sliders, and the one-level undo of the finger angles.
#include <string>

#include "hand/RigMano.h"
#include "platform/ui/Slider.h"

using namespace dx;

namespace {
// The four long fingers share one naming pattern, so "falange" + "Indice" + "X" yields a field
// name that Angolo and SliderDi can look up. The thumb is left out because closing does not move
// it.
const char* const kDita[4] = {"Indice", "Medio", "Anulare", "Mignolo"};

// Starts the rig in SetUp, so each test begins after start-up with slider write-back on. Posa goes
// through the sliders instead of the angle fields, so angles and sliders agree before the part
// under test begins.
class ChiusuraUndoTest : public RigMano {
  protected:
    void SetUp() override {
        RigMano::SetUp();
        Avvia();
    }
    // Every angle through its slider, as the user would.
    void Posa(float valore) {
        for (auto* s : slider) s->SetValue(valore);
    }
};
}  // namespace

// Five frames of 0.1 s at speed 100 make 0.5 s. The proximal joint turns at the full speed (100 *
// 0.5 = 50), the middle one at 0.6 of it (30) and the distal one at 0.4 (20). Sideways Z angles
// stay put.
TEST_F(ChiusuraUndoTest, ClosingAndOpeningMoveTheFourFingersAtTheirRates) {
    Posa(0);
    mov->velocitaChiusura = 100;
    mov->ChiudiManoSwitch(true);
    Avanza(5, 0.1);
    mov->ChiudiManoSwitch(false);
    for (const char* d : kDita) {
        SCOPED_TRACE(d);
        const std::string dito = d;
        EXPECT_NEAR(Angolo("falange" + dito + "X"), 50, 1e-3f);
        EXPECT_NEAR(Angolo("falangina" + dito + "X"), 30, 1e-3f);
        EXPECT_NEAR(Angolo("falangetta" + dito + "X"), 20, 1e-3f);
        EXPECT_FLOAT_EQ(Angolo("falange" + dito + "Z"), 0);
        EXPECT_NEAR(SliderDi("falange" + dito + "X")->value(), 50, 1e-3f);
    }
    // The thumb has sliders too but takes no part in closing, so its four angles must still be at
    // the 0 set by Posa.
    for (const char* a : {"falangePolliceX", "falangePolliceZ", "falanginaPolliceX", "falangettaPolliceX"})
        EXPECT_FLOAT_EQ(Angolo(a), 0) << a;
    // The joints show the closed pose at once.
    EXPECT_TRUE(
        StessaRotazione(giunti[3]->node().localRotation(), Quaternion::Euler(mov->falangeMedioX, 2.204f, 0)));

    // Opening runs at the same rates, so another 0.5 s brings 50 and 20 back to 0. The proximal
    // slider reaches down to -30, so the index result comes from the rate and not from a stop.
    mov->ApriManoSwitch(true);
    Avanza(5, 0.1);
    EXPECT_NEAR(mov->falangeIndiceX, 0, 1e-3f);
    EXPECT_NEAR(mov->falangettaMignoloX, 0, 1e-3f);
}

// Each phalanx stops at its own slider's end. With the index proximal already at 90, 0.2 s of
// closing still adds 60 * 0.2 = 12 to the middle joint and 40 * 0.2 = 8 to the distal one.
TEST_F(ChiusuraUndoTest, SlidersStopTheirOwnPhalanxOnly) {
    Posa(0);
    slider[0]->SetValue(90);  // Indice proximal at its maximum
    mov->velocitaChiusura = 100;
    mov->ChiudiManoSwitch(true);
    Avanza(2, 0.1);
    EXPECT_FLOAT_EQ(mov->falangeIndiceX, 90);
    EXPECT_NEAR(mov->falanginaIndiceX, 12, 1e-3f);
    EXPECT_NEAR(mov->falangettaIndiceX, 8, 1e-3f);
    // After 2.2 s in total the middle joint would have turned 60 * 2.2 = 132 degrees and the
    // proximal one 220, so both must have been held at their maxima, 120 and 90.
    Avanza(20, 0.1);
    EXPECT_FLOAT_EQ(mov->falanginaMedioX, 120);  // everything at its end: nothing moves any more
    EXPECT_FLOAT_EQ(mov->falangeMedioX, 90);
}

// Closing drives the sliders, and the angles follow through the slider write-back. With write-back
// off the slider still reaches 100 * 0.2 = 20, while the angle and the joint stay at 0.
TEST_F(ChiusuraUndoTest, ClosingRightAfterAPoseLoadMovesSlidersButNotAngles) {
    Posa(0);
    mov->inizializzato = false;  // as during the 0.1 s after a pose load
    mov->velocitaChiusura = 100;
    mov->ChiudiManoSwitch(true);
    Avanza(2, 0.1);
    EXPECT_NEAR(slider[0]->value(), 20, 1e-3f);
    EXPECT_FLOAT_EQ(mov->falangeIndiceX, 0);
    EXPECT_TRUE(StessaRotazione(giunti[0]->node().localRotation(), Quaternion::Euler(0, -0.783f, 0)));
}

// The rows run in order on one fixture, and each starts from the state the row before left, so
// reordering them changes what they prove. The slider values differ from row to row so that each
// is a real change, and slider 5 is a sideways angle that closing and opening do not touch.
TEST_F(ChiusuraUndoTest, UndoButtonVisibility) {
    mov->velocitaChiusura = 100;
    struct Passo {
        const char* evento;
        void (*fai)(ChiusuraUndoTest&);
        bool visibile;
    } passi[] = {
        {"slider change", [](ChiusuraUndoTest& t) { t.slider[5]->SetValue(3); }, true},
        {"undo", [](ChiusuraUndoTest& t) { t.mov->Undo(); }, false},
        {"slider change", [](ChiusuraUndoTest& t) { t.slider[5]->SetValue(4); }, true},
        {"close pressed", [](ChiusuraUndoTest& t) { t.mov->ChiudiManoSwitch(true); }, false},
        {"slider change", [](ChiusuraUndoTest& t) { t.slider[5]->SetValue(5); }, true},
        {"a frame of closing", [](ChiusuraUndoTest& t) { t.engine.Step(); }, false},
        {"close released", [](ChiusuraUndoTest& t) { t.mov->ChiudiManoSwitch(false); }, false},
        {"slider change", [](ChiusuraUndoTest& t) { t.slider[5]->SetValue(6); }, true},
        {"open pressed", [](ChiusuraUndoTest& t) { t.mov->ApriManoSwitch(true); }, false},
        {"slider change", [](ChiusuraUndoTest& t) { t.slider[5]->SetValue(7); }, true},
        {"a frame of opening", [](ChiusuraUndoTest& t) { t.engine.Step(); }, false},
        {"open released", [](ChiusuraUndoTest& t) { t.mov->ApriManoSwitch(false); }, false},
        {"slider change while loading",
         [](ChiusuraUndoTest& t) {
             t.mov->inizializzato = false;
             t.slider[5]->SetValue(8);
         },
         false},
        {"undo while loading",
         [](ChiusuraUndoTest& t) {
             // The row before left the button hidden, so it is shown by hand first. Undo must then
             // leave it visible, which tells an ignored call from one that ran.
             t.pulsanteUndo->SetActive(true);
             t.mov->Undo();
         },
         true},
    };
    for (const Passo& p : passi) {
        p.fai(*this);
        EXPECT_EQ(pulsanteUndo->activeSelf(), p.visibile) << p.evento;
    }
}

TEST_F(ChiusuraUndoTest, UndoRestoresEveryChangedJointFromEitherSavePoint) {
    // The save point from the angle fields and from the sliders; both see the same pose here.
    for (bool daiSlider : {false, true}) {
        SCOPED_TRACE(daiSlider ? "SalvaOldPosition" : "SalvaOldValue");
        // Puts all the sliders back to a common pose, since the first pass leaves the thumb's Z at
        // -40.
        Posa(5);
        // A value unlike the 5 everywhere else, so a save or restore that mixes up two fields
        // shows.
        slider[17]->SetValue(-40);  // falangePolliceZ
        log.Clear();
        if (daiSlider)
            mov->SalvaOldPosition();
        else
            mov->SalvaOldValue();
        EXPECT_EQ(Righe(daiSlider ? "Salvaold" : "Valori Salvati"), 1);
        EXPECT_FLOAT_EQ(mov->olDfalangePolliceZ, -40);

        // Two joints change, one early and one late in the table.
        slider[0]->SetValue(70);   // falangeIndiceX
        slider[17]->SetValue(80);  // falangePolliceZ
        // Undo covers the twenty finger angles alone, so the wrist node's rotation is kept here to
        // compare afterwards.
        const Quaternion polsoPrima = catena[1]->node().localRotation();
        mov->Undo();
        EXPECT_FLOAT_EQ(mov->falangeIndiceX, 5);
        EXPECT_FLOAT_EQ(mov->falangePolliceZ, -40);
        EXPECT_FLOAT_EQ(slider[0]->value(), 5);
        EXPECT_FLOAT_EQ(slider[17]->value(), -40);
        for (int i = 0; i < kAngoli; ++i)
            EXPECT_FLOAT_EQ(slider[i]->value(), Angolo(kNomiAngoli[i])) << kNomiAngoli[i];
        EXPECT_FALSE(pulsanteUndo->activeSelf());
        // The joints are compared after a frame has posed them from the restored angles. For the
        // thumb's proximal joint the X angle turns about Y, hence Euler(-17.685, 5, -40).
        engine.Step();
        EXPECT_TRUE(StessaRotazione(giunti[0]->node().localRotation(), Quaternion::Euler(5, -0.783f, 5)));
        EXPECT_TRUE(StessaRotazione(giunti[12]->node().localRotation(), Quaternion::Euler(-17.685f, 5, -40)));
        EXPECT_TRUE(
            StessaRotazione(catena[1]->node().localRotation(), polsoPrima));  // the wrist is not undone

        // The save point stays: a later change undoes to it again.
        slider[9]->SetValue(20);
        mov->Undo();
        EXPECT_FLOAT_EQ(mov->falangeAnulareZ, 5);
    }
}

TEST_F(ChiusuraUndoTest, UndoDoesNothingWhileNotInitialised) {
    Posa(5);
    mov->SalvaOldValue();
    // Changed while write-back is still on, so the angle really reaches 70 and the button appears.
    // Undo must then leave angle, slider and button as they are, although a save point with 5
    // exists.
    slider[0]->SetValue(70);
    mov->inizializzato = false;
    mov->Undo();
    EXPECT_FLOAT_EQ(mov->falangeIndiceX, 70);
    EXPECT_FLOAT_EQ(slider[0]->value(), 70);
    EXPECT_TRUE(pulsanteUndo->activeSelf());
}
