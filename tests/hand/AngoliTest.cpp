// Joint angles: start-up reading, the angle-to-rotation table, clamping to the sliders, distal
// coupling, slider write-back.
#include <cmath>
#include <limits>

#include "hand/RigMano.h"
#include "platform/app/Application.h"
#include "platform/ui/Slider.h"
#include "ui/Interfaccia.h"

using namespace dx;

using AngoliTest = RigMano;

TEST_F(AngoliTest, StartUpReadsTheAuthoredPoseIntoSignedAnglesAndSliders) {
    giunti[0]->node().SetLocalEulerAngles({190, -0.783f, 359.5f});   // falangeIndice
    giunti[1]->node().SetLocalEulerAngles({180, -0.491f, -0.602f});  // falanginaIndice
    giunti[12]->node().SetLocalEulerAngles({-17.685f, 30, 350});     // falangePollice: bend on Y
    const Vector3 polsoPrima = polso->node().position();
    mov->canAggiorna = false;  // look at what was read, before the first clamp
    Avvia();

    EXPECT_FLOAT_EQ(mov->falangeIndiceX, -170);
    EXPECT_FLOAT_EQ(mov->falangeIndiceZ, -0.5f);
    EXPECT_FLOAT_EQ(mov->falanginaIndiceX, 180);
    EXPECT_FLOAT_EQ(mov->falangePolliceX, 30);
    EXPECT_FLOAT_EQ(mov->falangePolliceZ, -10);
    EXPECT_FLOAT_EQ(mov->falanginaPolliceX, 20);
    EXPECT_FLOAT_EQ(mov->falangeMignoloZ, 10);
    // Sliders show the angles within their ranges, without writing back or showing undo.
    for (int i = 0; i < kAngoli; ++i)
        EXPECT_FLOAT_EQ(slider[i]->value(),
                        mathf::Clamp(Angolo(kNomiAngoli[i]), kIntervalli[i].minimo, kIntervalli[i].massimo))
            << kNomiAngoli[i];
    EXPECT_FLOAT_EQ(mov->falangeIndiceX, -170);
    EXPECT_FALSE(pulsanteUndo->activeSelf());
    EXPECT_TRUE(mov->inizializzato);
    EXPECT_TRUE(Screen::keepAwake());
    EXPECT_EQ(polso->node().parent(), &catena[2]->node());
    EXPECT_NEAR((polso->node().position() - polsoPrima).magnitude(), 0, 1e-5f);
}

TEST_F(AngoliTest, AggiornaPosesEveryJointFromItsAnglesAndRestOffsets) {
    Avvia();
    // Distinct values inside every range, so a swapped field or component shows.
    for (int i = 0; i < kAngoli; ++i) ImpostaAngolo(kNomiAngoli[i], 3.0f + i);
    mov->Aggiorna();
    const Vector3 atteso[15] = {
        {3, -0.783f, 4},       {5, -0.491f, -0.602f},  {6, 0.857f, -0.007f},  {7, 2.204f, 8},
        {9, 0.273f, -0.663f},  {10, -0.531f, 1.444f},  {11, 3.477f, 12},      {13, 0.33f, -1.43f},
        {14, -0.613f, 2.958f}, {15, 1.058f, 16},       {17, 0.469f, -0.768f}, {18, -0.808f, 1.47f},
        {-17.685f, 19, 20},    {21, -15.626f, 10.83f}, {22, 1.097f, -0.363f},
    };
    for (int j = 0; j < 15; ++j)
        EXPECT_TRUE(StessaRotazione(giunti[j]->node().localRotation(), Quaternion::Euler(atteso[j])))
            << giunti[j]->name();

    // The thumb's proximal joint: the angle named X turns about Y, X is the fixed tilt.
    mov->falangePolliceX = 30;
    mov->falangePolliceZ = 0;
    mov->Aggiorna();
    EXPECT_TRUE(StessaRotazione(giunti[12]->node().localRotation(), Quaternion::Euler(-17.685f, 30, 0)));
    // Only rotations change.
    EXPECT_EQ(giunti[12]->node().localPosition(), Vector3(0, 0.3f, 0));
}

TEST_F(AngoliTest, AggiornaClampsAnglesToTheirSlidersRangeAtThatMoment) {
    Avvia();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Caso {
        float dato, atteso;
    } casi[] = {{500, 90}, {-40, -30}, {45, 45}, {kInf, 90}, {-kInf, -30}};
    for (const Caso& c : casi) {
        mov->falangeIndiceX = c.dato;
        mov->Aggiorna();
        EXPECT_FLOAT_EQ(mov->falangeIndiceX, c.atteso) << c.dato;
        EXPECT_TRUE(StessaRotazione(giunti[0]->node().localRotation(),
                                    Quaternion::Euler(c.atteso, -0.783f, mov->falangeIndiceZ)))
            << c.dato;
    }
    // The range is read when clamping: a narrower slider clamps harder.
    slider[0]->SetMaxValue(60);
    mov->falangeIndiceX = 80;
    mov->Aggiorna();
    EXPECT_FLOAT_EQ(mov->falangeIndiceX, 60);
}

TEST_F(AngoliTest, NanAngleIsRejectedAndKeepsItsSlidersValue) {
    Avvia();
    slider[2]->SetValue(33);  // falanginaIndiceX
    log.Clear();
    mov->falanginaIndiceX = std::numeric_limits<float>::quiet_NaN();
    mov->Aggiorna();
    EXPECT_FLOAT_EQ(mov->falanginaIndiceX, 33);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "falanginaIndiceX is not a number"));
    EXPECT_TRUE(StessaRotazione(giunti[1]->node().localRotation(), Quaternion::Euler(33, -0.491f, -0.602f)));
}

TEST_F(AngoliTest, DistalCouplingRelaxesCurledFingertipsDownToTheirThreshold) {
    struct Caso {
        const char* dito;
        float falange, falangina, falangetta;
        float fine;  // where the tip ends: at most the threshold, or unchanged
        bool rilassa;
    } casi[] = {
        {"Indice", 85, 100, 60, 20, true},  {"Indice", 80, 100, 60, 60, false},  // proximal exactly 80
        {"Indice", 85, 90, 60, 60, false},                                       // middle exactly 90
        {"Indice", 85, 95, 15, 15, false},  {"Anulare", 85, 95, 15, 10, true},   // thresholds 20 vs 10
        {"Medio", 85, 95, 25, 20, true},    {"Mignolo", 85, 95, 15, 10, true},
        {"Mignolo", 85, 95, 10, 10, false},
    };
    const float passo = 180.0f / 60;  // degrees per frame at 1/60 s
    Avvia();
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.dito) + " " + std::to_string(c.falange) + "/" +
                     std::to_string(c.falangina) + "/" + std::to_string(c.falangetta));
        // Through the sliders, as the user would: each change resynchronises all twenty angles.
        const std::string d = c.dito;
        SliderDi("falange" + d + "X")->SetValue(c.falange);
        SliderDi("falangina" + d + "X")->SetValue(c.falangina);
        SliderDi("falangetta" + d + "X")->SetValue(c.falangetta);
        engine.Step();
        const float dopoUno = Angolo("falangetta" + d + "X");
        EXPECT_FLOAT_EQ(dopoUno, c.rilassa ? c.falangetta - passo : c.falangetta);
        EXPECT_FLOAT_EQ(SliderDi("falangetta" + d + "X")->value(), dopoUno);  // the tip slider follows
        engine.Run(30);
        const float fine = Angolo("falangetta" + d + "X");
        EXPECT_LE(fine, c.fine);
        EXPECT_GT(fine, c.fine - passo - 1e-4f);
        SliderDi("falange" + d + "X")->SetValue(0);
    }
}

TEST_F(AngoliTest, TheThumbHasNoCoupling) {
    Avvia();
    SliderDi("falangePolliceX")->SetValue(85);
    SliderDi("falanginaPolliceX")->SetValue(95);
    SliderDi("falangettaPolliceX")->SetValue(60);
    engine.Run(10);
    EXPECT_FLOAT_EQ(mov->falangettaPolliceX, 60);
}

TEST_F(AngoliTest, SliderChangesWriteAllTwentyAnglesOnlyOnceInitialised) {
    Avvia();
    mov->falangeMedioZ = 7;  // differs from its slider
    mov->inizializzato = false;
    slider[0]->SetValue(42);
    EXPECT_FLOAT_EQ(mov->falangeIndiceX, 10);  // the authored value
    EXPECT_FLOAT_EQ(mov->falangeMedioZ, 7);
    EXPECT_FALSE(pulsanteUndo->activeSelf());

    mov->Iniz();
    slider[0]->SetValue(43);
    EXPECT_FLOAT_EQ(mov->falangeIndiceX, 43);
    EXPECT_FLOAT_EQ(mov->falangeMedioZ, slider[5]->value());  // every angle follows its slider
    EXPECT_TRUE(pulsanteUndo->activeSelf());
}

TEST_F(AngoliTest, ConvertingAnglesWrapsOnlyAbove180) {
    struct Caso {
        float dato, atteso;
    } casi[] = {{190, -170}, {180, 180}, {359.5f, -0.5f}, {0, 0}, {-10, -10}, {180.5f, -179.5f}};
    for (const Caso& c : casi)
        EXPECT_FLOAT_EQ(mov->ConvertiAngoloInRangeCorretto(c.dato), c.atteso) << c.dato;
}
