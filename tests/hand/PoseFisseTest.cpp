// The twelve fixed poses.
#include <string>

#include "hand/RigPosa.h"
#include "platform/render/Camera.h"
#include "platform/ui/Slider.h"
#include "view/CameraMia.h"

using namespace dx;

namespace {

// The twelve fixed poses as the pose menu documents them: camera distance and node offset, pivot,
// wrist chain, then the twenty angles by name.
struct PosaAttesa {
    // Name of the Movimento method that loads the pose. It is handed to InvokeMethod as text and
    // also labels failures, so it must match the method's spelling exactly.
    const char* operazione;
    // cameraX and cameraY are the local offset of the camera node. There is no z here because a
    // pose is expected to keep whatever depth the camera had.
    float distanza, cameraX, cameraY;
    // polso0 to polso2 are the local Euler angles of catena[0] to catena[2], outermost node first,
    // since each node in the chain is the parent of the next.
    Vector3 perno, polso0, polso1, polso2;
};
// clang-format off
const PosaAttesa kPose[12] = {
    {"CaricaPosa_1_Base", 60, 0, -0.27f, {0, 0, 0}, {0, 200, 0}, {45, 180, 180}, {45, 0, 180}},
    {"CaricaPosa_2_Pugno", 56, 0.0053f, 0.2055f, {36.884f, 263.48f, 197.56f}, {0, 200, 0}, {45, 180, 180}, {45, 0, 180}},
    {"CaricaPosa_3_Ok", 66, 0.4576688f, -0.1491271f, {16.182f, 330.9f, 100.41f}, {0, 200, 0}, {45, 180, 180}, {45, 0, 180}},
    {"CaricaPosa_4_V", 66.3f, -0.01997696f, 0.2389393f, {11.25f, 78.5f, 117.27f}, {0, 200, 0}, {45, 180, 180}, {45, 0, 180}},
    {"CaricaPosa_5_PolliceSu", 55.3f, 0.3769041f, 0.2739295f, {20.87f, 69.69f, 325.33f}, {0, 200, 0}, {45, 180, 180}, {45, 0, 180}},
    {"CaricaPosa_6_Pistola", 67.1f, -0.01997739f, 0.2389404f, {20.87f, 69.69f, 325.33f}, {0, 200, 0}, {45, 180, 180}, {45, 0, 180}},
    {"CaricaPosa_7_Indica", 57.28f, 0.1480693f, -0.02153857f, {57.72f, 86.98f, 343.97f}, {0, 200, 0}, {45, 180, 180}, {45, 0, 180}},
    {"CaricaPosa_8_Arricciata", 69.31f, 0.02692164f, 0.5223908f, {330.19f, 8.726f, 340.9f}, {0, 158, 0}, {57, 180, 180}, {45, 0, 180}},
    {"CaricaPosa_9_Hawai", 55.3f, -0.01346078f, 0.03889802f, {70.93f, 90.215f, 338.9f}, {0, 200, 0}, {45, 180, 180}, {45, 0, 153}},
    {"CaricaPosa_10_Spider", 82.38583f, 0.01346088f, -0.1759876f, {75.42f, 117.52f, 149.6f}, {0, 200, 0}, {45, 180, 180}, {45, 0, 180}},
    {"CaricaPosa_11_Spook", 82.788f, -0.006730117f, -0.008108206f, {75.42f, 117.52f, 149.6f}, {0, 200, 0}, {45, 180, 180}, {45, 0, 180}},
    {"CaricaPosa_12_Cigno", 60.62967f, -0.079905f, -0.559397f, {38.81f, 323.68f, 64.03f}, {0, 233, 0}, {45, 180, 180}, {45, 0, 180}},
};

// One row per angle and one column per pose, so pose n sits at index n - 1. The numbers are the
// raw ones, before any wrapping or clamping: the thumb's falangePolliceX for pose 4 is listed as
// 283.9654, although the joint is expected at -76.0346.
struct AngoloAtteso {
    const char* nome;
    float valori[12];  // poses 1..12
};
// Rows must keep the order of RigMano::kNomiAngoli, because one index picks the row here, the
// range in kIntervalli and the slider.
const AngoloAtteso kAngoliPose[20] = {
    {"falangeIndiceX", {11.59914f, 85, 56.75459f, 12.71445f, 85, 4.121234f, 10.14957f, -9.842722f, 85, 11.59914f, 11.59914f, 85}},
    {"falangeIndiceZ", {-0.526733f, -1.3f, -10.32891f, 0.8623018f, -12.51683f, 10.70322f, 11.17673f, 0.8623018f, -12.51683f, -0.526733f, 7.799469f, 2.587719f}},
    {"falanginaIndiceX", {11.49746f, 83.67289f, 64.63289f, 0, 120, 0, 0, 52.15889f, 120, 11.49746f, 0, 10.57883f}},
    {"falangettaIndiceX", {1.841657f, 1.841657f, 43.19242f, -8.758865f, 1.63616f, 1.63616f, 1.63616f, -12.91687f, 1.63616f, 1.841657f, 1.841657f, 1.63616f}},
    {"falangeMedioX", {4.298423f, 84.9f, 30.07804f, 4.298423f, 85, 85, 85, -24.70367f, 85, 85, 8.595019f, 85}},
    {"falangeMedioZ", {9.836272f, 23.66075f, 9.836272f, 9.836272f, 9.836272f, 9.836272f, 16.61859f, 5.158101f, 9.836272f, 9.742299f, 3.630038f, 19.00446f}},
    {"falanginaMedioX", {11.4674f, 96.9785f, 11.4674f, 0, 120, 120, 97.12228f, 35.44006f, 120, 105.8628f, 2.175987f, 11.4674f}},
    {"falangettaMedioX", {0, 0, 0, 0.9193909f, 0, -3.465002f, -12.24764f, -8.316015f, 0, 26.33404f, 0, 0}},
    {"falangeAnulareX", {6.340966f, 85.00001f, 6.340966f, 85, 85, 85, 85, -18.36452f, 85, 85, 4.192667f, 85}},
    {"falangeAnulareZ", {12.08854f, 12.08854f, 16.5511f, 12.08854f, 12.08854f, 12.08854f, 12.08854f, 8.424576f, 12.08854f, 12.08854f, 14.67574f, 6.470115f}},
    {"falanginaAnulareX", {12.51207f, 104.463f, 12.51207f, 110.0208f, 120, 120, 100.0416f, -6.93001f, 120, 101.7048f, 4.67082f, 12.51207f}},
    {"falangettaAnulareX", {0, -1.2f, 0, 11.31439f, 0, 0, 13.16701f, 45.22861f, 0, 34.30668f, 0, 0}},
    {"falangeMignoloX", {18.5214f, 85, 7.77986f, 85, 85, 85, 85, -22.29633f, -12.40761f, 18.5214f, 12.07652f, 85}},
    {"falangeMignoloZ", {1.74559f, -10.5f, 17.69709f, 1.74559f, 1.74559f, 1.74559f, -9.044022f, 16.65524f, 9.70949f, 1.74559f, -4.876569f, -17.59666f}},
    {"falanginaMignoloX", {7.806551f, 111.9474f, 39.46582f, 97.8101f, 92.62984f, 120, 105.0312f, 45.228615f, 0, 7.806551f, 0, 7.806551f}},
    {"falangettaMignoloX", {1.558277f, 1.558277f, 1.558277f, 9.23539f, 27.19929f, -12.42435f, 17.55139f, -6.064742f, 8.488281f, 1.558277f, 1.558277f, 1.558277f}},
    {"falangePolliceX", {62.66465f, 80.00003f, 69.1096f, 283.9654f, 50, 62.6647f, 62.6647f, 50, -92.7185f, 62.6647f, -81.1674f, 76.45834f}},
    {"falangePolliceZ", {278.8326f, 290, 272.074f, -80, 267.2815f, 278.8326f, 282.4927f, 272.0741f, -50, 265.61456f, -62.66465f, 290}},
    {"falanginaPolliceX", {1.558277f, 95, 39.46582f, 60.18652f, -1.178683f, -9.326524f, 95, 15.5573f, -1.178683f, 79.31335f, 1.558277f, 76.12555f}},
    {"falangettaPolliceX", {4.155104f, 70, 44.48371f, 62.51559f, -28.27735f, -24.11934f, 70, 22.45033f, -28.27735f, 64.44214f, 4.155104f, 4.155104f}},
};
// clang-format on

class PoseFisseTest : public RigPosa {
  public:
    // The base rig has to exist before Avvia steps the engine, since that first frame runs Start
    // on the wired Movimento.
    void SetUp() override {
        RigPosa::SetUp();
        Avvia();
    }
};

}  // namespace

// Disturbs the whole scene before each pose, then checks two things: the pose's own values arrive,
// and what remains of the saved state is identical before and after. All twelve run on one rig, so
// each pose also follows the previous one.
TEST_F(PoseFisseTest, EachPoseSetsExactlyItsValuesAndLeavesTheRestAlone) {
    for (int n = 0; n < 12; ++n) {
        const PosaAttesa& p = kPose[n];
        SCOPED_TRACE(p.operazione);
        // Without this a pose that failed to write a value could still pass, because the rest pose
        // or the previous pose might already hold the same number.
        CambiaTutto();
        // A frame runs before the snapshot, so whatever the components do in reaction to the
        // changes is already part of the state being compared.
        Avanza(1, 0.2);
        // Alternates on for even n and off for odd n, so a pose that forced the button either way
        // would fail in half of the rounds.
        pulsanteUndo->SetActive(n % 2 == 0);
        const float zCamera = camera->node().localPosition().z;
        Json prima = Stato();

        // A fatal assertion, because if the call did not happen the comparisons below would only
        // describe the disturbed scene.
        ASSERT_TRUE(
            InvokeMethod(Movimento::StaticType(), ReflectPtr(mov), p.operazione));  // as the pose menu does

        EXPECT_FLOAT_EQ(cameraMia->distanza, p.distanza);
        EXPECT_EQ(camera->node().localPosition(), Vector3(p.cameraX, p.cameraY, zCamera));
        EXPECT_EQ(perno->node().localEulerAngles(), p.perno);
        EXPECT_EQ(catena[0]->node().localEulerAngles(), p.polso0);
        EXPECT_EQ(catena[1]->node().localEulerAngles(), p.polso1);
        EXPECT_EQ(catena[2]->node().localEulerAngles(), p.polso2);
        for (int i = 0; i < kAngoli; ++i) {
            // Stops the test if the two tables fall out of step, as every later value would then
            // be checked against the wrong joint.
            ASSERT_STREQ(kAngoliPose[i].nome, kNomiAngoli[i]);
            // Values above 180 are the same rotation in the signed range (278.8 is -81.2); values
            // outside the rig's ranges then reach the joint clamped.
            float tabella = kAngoliPose[i].valori[n];
            // Wrapping comes before clamping. For falangePolliceZ, 290 becomes -70, which lies
            // inside -90 to 300 and stays. For falanginaAnulareX in pose 8, -6.93001 needs no wrap
            // but lies below the minimum of 0, so 0 is expected in both the field and the slider.
            if (tabella > 180) tabella -= 360;
            const float atteso = mathf::Clamp(tabella, kIntervalli[i].minimo, kIntervalli[i].massimo);
            EXPECT_FLOAT_EQ(Angolo(kNomiAngoli[i]), atteso) << kNomiAngoli[i];
            EXPECT_FLOAT_EQ(slider[i]->value(), atteso) << kNomiAngoli[i];
        }
        EXPECT_EQ(pulsanteUndo->activeSelf(), n % 2 == 0);

        // Lights, appearance, prop and projection as they were.
        Json dopo = Stato();
        // Removes from both snapshots the parts a pose is meant to change and that were checked
        // above; the comparison then covers the remainder exactly, with no tolerance.
        for (const char* k : {"posizioneCamera", "rotazionePerno", "rotazioniPolso"})
            prima.erase(k), dopo.erase(k);
        // The angle names serve as keys of the saved pose too, so the same table clears them.
        for (const char* a : kNomiAngoli) prima.erase(a), dopo.erase(a);
        EXPECT_EQ(dopo, prima);

        // Loading a pose leaves Movimento uninitialised, and it must be ready again within three
        // frames. The next round therefore disturbs a rig that has finished starting.
        EXPECT_FALSE(mov->inizializzato);
        Avanza(3, 0.05);
        EXPECT_TRUE(mov->inizializzato);
    }
}

// Needs EXPECT_EQ, since EXPECT_FLOAT_EQ accepts a distance of four float steps. Near 85 a step is
// about 0.0000076, so 85.00001 is one step above 85 and the table test would accept either. The
// fields are read straight after each call, with no frame in between.
TEST_F(PoseFisseTest, NearDuplicateValuesStayApart) {
    mov->CaricaPosa_1_Base();
    EXPECT_EQ(mov->falangePolliceX, 62.66465f);
    mov->CaricaPosa_6_Pistola();
    EXPECT_EQ(mov->falangePolliceX, 62.6647f);
    mov->CaricaPosa_2_Pugno();
    EXPECT_EQ(mov->falangeAnulareX, 85.00001f);
    EXPECT_EQ(mov->falangePolliceX, 80.00003f);
    mov->CaricaPosa_8_Arricciata();
    EXPECT_EQ(mov->falangettaAnulareX, 45.22861f);
    EXPECT_EQ(mov->falanginaMignoloX, 45.228615f);
    EXPECT_NE(mov->falangettaAnulareX, mov->falanginaMignoloX);
}

// The exceptions follow from the table: pose 8 has 158 and 57 in the first two nodes, pose 9 has
// 153 in the third and pose 12 has 233 in the first.
TEST_F(PoseFisseTest, OnlyArricciataHawaiAndCignoMoveTheWristOffItsRest) {
    for (int n = 0; n < 12; ++n) {
        // Resetting before each pose keeps a wrist turned by one pose from being counted against
        // the next.
        mov->ResetPolso();
        InvokeMethod(Movimento::StaticType(), ReflectPtr(mov), kPose[n].operazione);
        bool riposo = true;
        for (int k = 0; k < 3; ++k)
            riposo = riposo && catena[k]->node().localEulerAngles() == Movimento::kRiposoPolso[k];
        // n counts from zero, so 7, 8 and 11 are poses 8, 9 and 12.
        EXPECT_EQ(riposo, n != 7 && n != 8 && n != 11) << kPose[n].operazione;
    }
}
