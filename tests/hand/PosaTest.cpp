// Pose records: the JSON text, user slots, loading in full or refusing, presets.
#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include "hand/RigPosa.h"
#include "hand/TestSalvataggio.h"
#include "platform/core/Json.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "scene/GestoreLuci.h"
#include "scene/Oggetto.h"
#include "scene/Personalizzazione.h"
#include "view/CameraNuova.h"

using namespace dx;

namespace {

// A complete record that Applicabile accepts, used as the base that other tests break one field at
// a time. griglia, isLuceOn and the finger angles not named keep their defaults. Any change here
// must also be made in kTestoNoto.
Posa PosaNota() {
    Posa p;
    p.nomePosa = "PosaUtente_3";
    p.zoom = 60;
    p.zoomOrtho = 1.25f;
    p.isOrtho = true;
    p.posizioneCamera = {0, -0.27f, -5};
    p.cielo = 1;
    p.materiale = 2;
    p.mirror = 1;
    p.mano = 3;
    p.rotazioneContainerLuce = {0, 0, 0, 1};
    p.rotazioneLuci = {{0, 0, 0, 1}, {0, 1, 0, 0}, {0.5f, 0.5f, 0.5f, 0.5f}};
    p.coloreLuci = {{1, 1, 1, 1}, {0.1f, 0.2f, 0.3f, 1}, {1, 0.5f, 0, 0.75f}};
    p.oggettoAttivo = 2;
    p.scaleOggetto = {1, 0.5f, 2};
    p.posizioneOggetto = {0.1f, 0, -0.3f};
    p.rotazioneOggetto = {0, 0, 0, 1};
    p.rotazionePerno = {0, 0.7071068f, 0, 0.7071068f};
    p.rotazioniPolso = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    p.falangeIndiceX = 85;
    p.falangeIndiceZ = -1.3f;
    p.falangeAnulareX = 85.00001f;
    p.falangePolliceX = 62.66465f;
    p.falangettaPolliceX = 4.155104f;
    return p;
}

// The exact text of PosaNota: one line without spaces, with the keys in fixed order. Floats keep a
// decimal part (60.0) while integers have none (1), vectors, quaternions and colours are objects
// with named parts, and scaleOggetto is a plain array.
const char* const kTestoNoto =
    R"({"nomePosa":"PosaUtente_3","zoom":60.0,"zoomOrtho":1.25,"isOrtho":true,)"
    R"("posizioneCamera":{"x":0.0,"y":-0.27,"z":-5.0},"cielo":1,"materiale":2,"griglia":0,"mirror":1,"mano":3,)"
    R"("isLuceOn":false,"rotazioneContainerLuce":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},)"
    R"("rotazioneLuci":[{"x":0.0,"y":0.0,"z":0.0,"w":1.0},{"x":0.0,"y":1.0,"z":0.0,"w":0.0},)"
    R"({"x":0.5,"y":0.5,"z":0.5,"w":0.5}],)"
    R"("coloreLuci":[{"r":1.0,"g":1.0,"b":1.0,"a":1.0},{"r":0.1,"g":0.2,"b":0.3,"a":1.0},)"
    R"({"r":1.0,"g":0.5,"b":0.0,"a":0.75}],)"
    R"("oggettoAttivo":2,"scaleOggetto":[1.0,0.5,2.0],"posizioneOggetto":{"x":0.1,"y":0.0,"z":-0.3},)"
    R"("rotazioneOggetto":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},)"
    R"("rotazionePerno":{"x":0.0,"y":0.7071068,"z":0.0,"w":0.7071068},)"
    R"("rotazioniPolso":[{"x":0.0,"y":0.0,"z":0.0,"w":1.0},{"x":0.0,"y":0.0,"z":0.0,"w":1.0},)"
    R"({"x":0.0,"y":0.0,"z":0.0,"w":1.0}],)"
    R"("falangeIndiceX":85.0,"falangeIndiceZ":-1.3,"falanginaIndiceX":0.0,"falangettaIndiceX":0.0,)"
    R"("falangeMedioX":0.0,"falangeMedioZ":0.0,"falanginaMedioX":0.0,"falangettaMedioX":0.0,)"
    R"("falangeAnulareX":85.00001,"falangeAnulareZ":0.0,"falanginaAnulareX":0.0,"falangettaAnulareX":0.0,)"
    R"("falangeMignoloX":0.0,"falangeMignoloZ":0.0,"falanginaMignoloX":0.0,"falangettaMignoloX":0.0,)"
    R"("falangePolliceX":62.66465,"falangePolliceZ":0.0,"falanginaPolliceX":0.0,"falangettaPolliceX":4.155104})";

// Starts the rig in SetUp. DopoIniz runs two frames of 0.06 s, 0.12 s in all, which is just past
// the 0.1 s for which a load keeps write-back off.
class PosaTest : public RigPosa {
  public:
    void SetUp() override {
        RigPosa::SetUp();
        Avvia();
    }
    // Runs past the delayed Iniz of a load.
    void DopoIniz() { Avanza(2, 0.06); }
};

}  // namespace

TEST(PosaRecord, JsonTextIsExactAndReadsBackToTheSameRecord) {
    const Posa p = PosaNota();
    EXPECT_EQ(p.Testo(), kTestoNoto);
    Posa letta;
    ASSERT_TRUE(Posa::DaTesto(kTestoNoto, letta));
    EXPECT_EQ(letta.Testo(), kTestoNoto);
    // Compared with EXPECT_EQ because EXPECT_FLOAT_EQ allows a few units in the last place, and
    // 85.00001f is the float right next to 85; it would accept a reader that lost the last digit.
    EXPECT_EQ(letta.falangeAnulareX, 85.00001f);  // not 85
    EXPECT_TRUE(letta.Applicabile());
}

// Reading and writing are checked crosswise: both writers must give the same text, and a record
// read by either reader must write that text again.
TEST(PosaRecord, DirectTextAgreesWithTheReflectedJsonForm) {
    // The record writes and reads its own text; the generic JSON tree through reflection is the
    // reference it must match.
    Posa strana = PosaNota();
    // Mixes characters that need an escape (quote, backslash, newline, tab, a control character)
    // with UTF-8 sequences of two and four bytes.
    strana.nomePosa = "Posa \"7\" \\ \xC3\xA9 \xF0\x9F\x96\x90\n\t\x01";
    // Negative zero equals zero in a comparison, so only the written text can show that its sign
    // was kept.
    strana.zoom = -0.0f;
    // The smallest positive float, together with the largest one and 1/3 on the next line, tests
    // that enough digits are written and that neither end of the range turns into 0 or infinity.
    strana.zoomOrtho = std::numeric_limits<float>::denorm_min();
    strana.posizioneCamera = {3.4028235e38f, 1.0f / 3, -123456.789f};
    strana.cielo = std::numeric_limits<int>::min();
    strana.mano = std::numeric_limits<int>::max();
    strana.scaleOggetto = {1e-8f, 16777216.0f, 0.1f};
    for (const Posa& p : {PosaNota(), Posa{}, strana}) {
        const std::string testo = p.Testo();
        EXPECT_EQ(testo, json::Dump(Posa::StaticType().ToJson(&p)));
        Posa diretta, generica;
        ASSERT_TRUE(Posa::DaTesto(testo, diretta)) << testo;
        Posa::StaticType().FromJson(&generica, *json::Parse(testo));
        EXPECT_EQ(diretta.Testo(), testo);
        EXPECT_EQ(generica.Testo(), testo);
    }
}

// The direct reader must accept and refuse the same texts as the generic one. For accepted texts
// the two records are compared through Testo, so no expected values are spelled out here.
TEST(PosaRecord, DirectReaderReadsWhatTheGenericReaderReads) {
    // Covers free white space, exponents, negative zero, all the short escapes, a surrogate pair,
    // unknown keys with nested values, parts out of order, missing or extra, empty arrays, and
    // numbers too small or too long for a float to hold exactly.
    const char* testi[] = {
        " {\n \"zoom\" : 6e1 ,\t\"zoomOrtho\":-1.5E+2, \"cielo\":-0,\r\n \"isOrtho\":true } ",
        R"({"nomePosa":"\u00e9\ud83d\udd90\"\\\/\b\f\n\r\t","extra":{"a":[1,{"b":null}],"c":true},"mano":7})",
        R"({"posizioneCamera":{"z":2,"x":1,"w":9},"rotazioneLuci":[{"w":1},{"x":0.5,"y":0.5,"z":0.5,"w":0.5}]})",
        R"({"scaleOggetto":[],"coloreLuci":[{"r":0.25,"g":1e-3,"b":0,"a":1}],"falangeIndiceX":-0.0})",
        R"({"zoom":1e-60,"zoomOrtho":123456789012345678901234567890})",
        "{}",
    };
    for (const char* t : testi) {
        Posa diretta, generica;
        ASSERT_TRUE(Posa::DaTesto(t, diretta)) << t;
        auto j = json::Parse(t);
        ASSERT_TRUE(j) << t;
        Posa::StaticType().FromJson(&generica, *j);
        EXPECT_EQ(diretta.Testo(), generica.Testo()) << t;
    }
    LogCapture quiet;
    // Each text breaks one JSON rule, such as a leading zero, a point without digits, a trailing
    // comma, text after the end, half a surrogate pair or a raw newline in a string. A lenient
    // reader would take several of them.
    const char* rotti[] = {"[",
                           "{\"zoom\":01}",
                           "{\"zoom\":1.}",
                           "{\"zoom\":-}",
                           "{\"cielo\":1,}",
                           "{\"a\" 1}",
                           "{\"nomePosa\":\"\\x\"}",
                           "{} x",
                           "{\"nomePosa\":\"\\ud800\"}",
                           "{\"a\":nul}",
                           "{\"nomePosa\":\"a\nb\"}",
                           "\"unterminated"};
    for (const char* t : rotti) {
        Posa p;
        EXPECT_FALSE(Posa::DaTesto(t, p)) << t;
        EXPECT_FALSE(json::Parse(t)) << t;
    }
}

// Reading and applying are separate steps. DaTesto accepts a partial object and leaves the rest at
// zero; Applicabile is what refuses it afterwards, so a caller needs both before touching the
// scene.
TEST(PosaRecord, ReaderIgnoresUnknownKeysAndLeavesMissingOnesAtZero) {
    Posa letta;
    ASSERT_TRUE(Posa::DaTesto(R"({"zoom":1e1,"sconosciuto":[1,2],"cielo":4})", letta));
    EXPECT_FLOAT_EQ(letta.zoom, 10);  // any JSON number
    EXPECT_EQ(letta.cielo, 4);
    EXPECT_EQ(letta.nomePosa, "");
    EXPECT_TRUE(letta.rotazioneLuci.empty());
    // A missing quaternion reads as all zeros and not as the identity, so it is no valid rotation.
    EXPECT_EQ(letta.rotazionePerno.w, 0);
    std::string motivo;
    EXPECT_FALSE(letta.Applicabile(&motivo));  // incomplete records are not applied
    EXPECT_NE(motivo.find("rotazioneLuci"), std::string::npos);
}

// Values are not converted between kinds: the string "60" is no number, 1.5 is no integer and 1 is
// no boolean. The reason must contain the name of the field at fault.
TEST(PosaRecord, TextThatIsNoRecordIsRefusedWithItsReason) {
    struct Caso {
        const char* testo;
        const char* motivo;
    } casi[] = {
        {"not json", "not JSON"},
        {"[1,2,3]", "not a JSON object"},
        {R"({"zoom":"60"})", "zoom"},
        {R"({"cielo":1.5})", "cielo"},
        {R"({"rotazioneLuci":[1,2,3]})", "rotazioneLuci"},
        {R"({"isOrtho":1})", "isOrtho"},
    };
    for (const Caso& c : casi) {
        // Starts as a full record, so a reader that writes some fields before it meets the fault
        // would be seen in the comparison below.
        Posa out = PosaNota();
        std::string motivo;
        EXPECT_FALSE(Posa::DaTesto(c.testo, out, &motivo)) << c.testo;
        EXPECT_NE(motivo.find(c.motivo), std::string::npos) << c.testo << ": " << motivo;
        EXPECT_EQ(out.Testo(), kTestoNoto) << "left as it was";
    }
}

// Each row damages one thing in a fresh copy of the good record, so the reason can come from that
// damage alone. Array lengths must match exactly: four scales are refused just as two lights are.
TEST(PosaRecord, RecordsThatCannotBeAppliedInFullSayWhy) {
    struct Caso {
        const char* cosa;
        void (*guasta)(Posa&);
        const char* motivo;
    } casi[] = {
        {"two lights", [](Posa& p) { p.rotazioneLuci.pop_back(); }, "rotazioneLuci"},
        {"no colours", [](Posa& p) { p.coloreLuci.clear(); }, "coloreLuci"},
        {"four scales", [](Posa& p) { p.scaleOggetto.push_back(1); }, "scaleOggetto"},
        {"two wrist nodes", [](Posa& p) { p.rotazioniPolso.resize(2); }, "rotazioniPolso"},
        {"infinite zoom", [](Posa& p) { p.zoom = INFINITY; }, "not finite"},
        {"NaN angle", [](Posa& p) { p.falanginaMedioX = NAN; }, "angle"},
        {"zero pivot",
         [](Posa& p) {
             // All components are finite here, so a check for NaN and infinity alone would let
             // this through; a quaternion of length zero describes no rotation.
             p.rotazionePerno = {0, 0, 0, 0};
         },
         "rotazionePerno"},
        {"NaN colour", [](Posa& p) { p.coloreLuci[1].g = NAN; }, "coloreLuci"},
    };
    for (const Caso& c : casi) {
        Posa p = PosaNota();
        c.guasta(p);
        std::string motivo;
        EXPECT_FALSE(p.Applicabile(&motivo)) << c.cosa;
        EXPECT_NE(motivo.find(c.motivo), std::string::npos) << c.cosa << ": " << motivo;
    }
}

TEST_F(PosaTest, SalvaPosaMinusOneBuildsTheRecordWithoutStoringIt) {
    perno->node().SetEulerAngles({0, 30, 0});
    // Keys and dirty flag are taken before the call, because -1 must leave the stored preferences
    // as they were and must not cause a later write.
    const std::vector<std::string> chiavi = dati.prefs->Keys();
    const bool sporco = dati.prefs->dirty();
    const Posa p = mov->SalvaPosa(-1);
    EXPECT_EQ(p.nomePosa, "PosaUtente_-1");
    EXPECT_TRUE(p.Applicabile());
    EXPECT_FLOAT_EQ(p.zoom, camera->fieldOfView);
    EXPECT_EQ(p.posizioneCamera, Vector3(0.1f, 0.2f, -0.5f));
    EXPECT_FLOAT_EQ(p.falangeIndiceX, mov->falangeIndiceX);
    // The pivot is recorded by its local rotation but the wrist nodes by their world rotation.
    // Loading has to use the same spaces, or the pose comes back turned.
    EXPECT_TRUE(StessaRotazione(p.rotazionePerno, perno->node().localRotation()));
    EXPECT_TRUE(StessaRotazione(p.rotazioniPolso[2], catena[2]->node().rotation()));
    EXPECT_EQ(dati.prefs->Keys(), chiavi);
    EXPECT_EQ(dati.prefs->dirty(), sporco);
    EXPECT_FALSE(scrittaSalva->activeSelf());
    EXPECT_EQ(Righe("Salvo posa"), 1);
}

TEST_F(PosaTest, SavingASlotStoresDurablyAndTheSecondSaveWins) {
    mov->SalvaPosaUtente(2);
    EXPECT_TRUE(scrittaSalva->activeSelf());
    slider[0]->SetValue(33);
    mov->SalvaPosaUtente(2);
    EXPECT_FALSE(dati.prefs->dirty());
    // A second Prefs reads the file again, so the checks below see what was written to disk and
    // not the values held in memory.
    Prefs riletto(dati.cartella / Prefs::kFileName);  // what is on disk
    std::vector<std::string> pose;
    // Picks the keys that start with the slot prefix. Exactly one is expected, since the second
    // save must replace the first and not add another.
    for (const std::string& k : riletto.Keys())
        if (k.rfind("PosaUtente_", 0) == 0) pose.push_back(k);
    ASSERT_EQ(pose, std::vector<std::string>{"PosaUtente_2"});
    Posa p;
    ASSERT_TRUE(Posa::DaTesto(riletto.GetString("PosaUtente_2"), p));
    EXPECT_FLOAT_EQ(p.falangeIndiceX, 33);
}

// An empty slot is reported in the log and ends there: the scene stays equal to its earlier state,
// and write-back is not switched off as it is by a real load.
TEST_F(PosaTest, LoadingAnEmptySlotChangesNothing) {
    const Json prima = Stato();
    mov->CaricaPosaUtente(5);
    EXPECT_EQ(Righe("Nessuna posa trovata in posizione :5"), 1);
    EXPECT_EQ(Stato(), prima);
    EXPECT_TRUE(mov->inizializzato);
}

TEST_F(PosaTest, SaveChangeEverythingLoadRestoresEveryPart) {
    // The second pass relies on the first having run past the 0.1 s wait, so that write-back is on
    // again when it starts.
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cameraNuova->SetOrtho(ortho);
        // Both zooms are set whichever projection is active, because a record holds the two of
        // them and a load must restore the one not in use as well.
        cameraNuova->ImpostaZoomOrthoCamera(1.7f, true);
        cameraNuova->ImpostaZoomCamera(52, true);
        oggetto->AttivaOggetto(3);
        mov->SalvaPosaUtente(1);
        // A copy of the record in memory, whose fields can be compared with the scene after the
        // load without reading the stored text.
        const Posa salvata = mov->SalvaPosa(-1);
        const Json atteso = Stato();

        CambiaTutto();
        // Makes sure CambiaTutto really moved the scene away from the saved state; otherwise the
        // comparison after the load would pass even if the load did nothing.
        ASSERT_FALSE(Vicini(Stato(), atteso));
        pulsanteUndo->SetActive(true);
        mov->CaricaPosaUtente(1);
        EXPECT_TRUE(Vicini(Stato(), atteso));
        EXPECT_EQ(camera->orthographic, ortho);
        EXPECT_FLOAT_EQ(camera->orthographicSize, 1.7f);
        EXPECT_FLOAT_EQ(camera->fieldOfView, 52);
        EXPECT_FLOAT_EQ(cameraDrag->fieldOfView, 52);  // both cameras
        EXPECT_EQ(cameraDrag->orthographic, ortho);
        EXPECT_EQ(dropdown->value(), 3);
        EXPECT_FALSE(oggetto->interfacciaOggetto->activeSelf());
        EXPECT_EQ(oggetto->sliderScala[1]->value(), salvata.scaleOggetto[1]);  // sliders follow scala
        EXPECT_EQ(luci->luciContainer->activeSelf(), salvata.isLuceOn);
        EXPECT_TRUE(pulsanteUndo->activeSelf());  // a load leaves the undo button alone
        for (int i = 0; i < kAngoli; ++i) EXPECT_FLOAT_EQ(slider[i]->value(), Angolo(kNomiAngoli[i]));
        EXPECT_TRUE(log.Contains("Carico posa: PosaUtente_1"));

        // Write-back and undo stay off until 0.1 s after the load.
        EXPECT_FALSE(mov->inizializzato);
        // 0.05 s after the load write-back is still off. Two more frames bring the time to 0.15 s,
        // past the 0.1 s wait.
        Avanza(1, 0.05);
        EXPECT_FALSE(mov->inizializzato);
        Avanza(2, 0.05);
        EXPECT_TRUE(mov->inizializzato);
    }
}

TEST_F(PosaTest, FingersLoadClampedToTheCurrentRanges) {
    slider[0]->SetValue(80);
    mov->SalvaPosaUtente(0);
    // Moved to 10 before the maximum drops to 50, so narrowing the range does not touch the value.
    // The 50 seen at the end can then come only from the load, which holds the saved 80 to the
    // present range.
    slider[0]->SetValue(10);
    slider[0]->SetMaxValue(50);
    mov->CaricaPosaUtente(0);
    EXPECT_FLOAT_EQ(mov->falangeIndiceX, 50);
    EXPECT_FLOAT_EQ(slider[0]->value(), 50);
}

// Saving and loading must copy the arrays. If the scene shared the record's scale vector after the
// load, the write of 2.5 would show up in p.
TEST_F(PosaTest, ARecordOwnsItsArrays) {
    oggetto->scala = {1.5f, 1.5f, 1.5f};
    const Quaternion luce0 = luci->luciObj[0]->node().rotation();
    const Posa p = mov->SalvaPosa(-1);
    mov->CaricaPosa(p);
    oggetto->scala[0] = 2.5f;
    oggetto->SetScala(1);
    luci->luciObj[0]->node().SetEulerAngles({0, 5, 0});
    EXPECT_FLOAT_EQ(p.scaleOggetto[0], 1.5f);
    EXPECT_FLOAT_EQ(p.scaleOggetto[1], 1.5f);
    EXPECT_TRUE(StessaRotazione(p.rotazioneLuci[0], luce0));
}

TEST_F(PosaTest, StoredRecordsThatCannotBeAppliedAreRefusedWithoutChangingTheScene) {
    Posa buona = mov->SalvaPosa(3);
    std::string testoBuono = buona.Testo();
    // Replaces the first match in a copy of the good text. The search text must be present, since
    // replace throws when find has failed. Searching for "zoom": with quote and colon does not hit
    // zoomOrtho.
    auto guasta = [&](const std::string& da, const std::string& a) {
        std::string t = testoBuono;
        t.replace(t.find(da), da.size(), a);
        return t;
    };
    Posa corta = buona;
    corta.rotazioniPolso.pop_back();
    Posa fuoriLista = buona;
    // The text reads well and all arrays are complete; the refusal comes from the object index,
    // which has to be checked against the scene before anything is applied.
    fuoriLista.oggettoAttivo = 7;
    // The replacements move the old zoom value to an unused key, "z" or "zz", so the text remains
    // well-formed JSON and the refusal is due to the new zoom value alone.
    const std::string casi[] = {
        "{\"zoom\":",                                  // cut short
        "",                                            // empty
        guasta("\"zoom\":", "\"zoom\":\"x\",\"z\":"),  // wrong form
        corta.Testo(),
        fuoriLista.Testo(),
        guasta("\"zoom\":", "\"zoom\":1e999,\"zz\":"),  // a number no float can hold
    };
    CambiaTutto();
    // Waits until write-back is on again, so that the inizializzato check in the loop shows that a
    // refused load does not switch it off.
    DopoIniz();
    const Json prima = Stato();
    for (const std::string& t : casi) {
        dati.prefs->SetString("PosaUtente_3", t);
        log.Clear();
        mov->CaricaPosaUtente(3);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "slot 3 is refused")) << t;
        EXPECT_FALSE(log.Contains("Carico posa")) << t;
        EXPECT_EQ(Stato(), prima) << t;
        EXPECT_TRUE(mov->inizializzato) << t;
    }
    // An empty object reads without error but is not complete, so the load must still report
    // failure.
    EXPECT_FALSE(mov->CaricaPosaDaTesto("{}"));
}

TEST_F(PosaTest, PresetsLoadThroughTheFullOrderAndUnknownOnesChangeNothing) {
    CambiaTutto();
    PosaAsset a;
    a.nome = "Saluto";
    a.posa = mov->SalvaPosa(-1);
    a.posa.nomePosa = "Saluto";
    // The expected state is taken from the record itself, before another pose is loaded over the
    // scene.
    const Json atteso = Posa::StaticType().ToJson(&a.posa);
    // Index 0 holds an empty record and index 1 a complete one, so 2 is the first index past the
    // end.
    mov->listaPosePreset = {PosaAsset{}, a};
    // Moves the scene away from the state stored in the preset, so loading that preset later has
    // something to restore.
    mov->CaricaPosa_1_Base();
    DopoIniz();
    const Json prima = Stato();

    mov->CaricaPosaPreset(2);
    mov->CaricaPosaPreset(-1);
    EXPECT_EQ(log.Count("there is no preset pose"), 2);
    mov->CaricaPosaPreset(0);  // an empty record is refused whole
    EXPECT_TRUE(log.Contains("preset 0 () is refused"));
    EXPECT_EQ(Stato(), prima);

    mov->CaricaPosaPreset(1);
    Json ora = Stato();
    // The state taken from the scene carries another record name, so the name is set equal before
    // the rest is compared.
    ora["nomePosa"] = "Saluto";
    EXPECT_TRUE(Vicini(ora, atteso));
    EXPECT_TRUE(log.Contains("Carico posa: Saluto"));
}

// Entries are ordered by file name, although b.json is written first. A broken .json file is
// reported and skipped without stopping the others, and the .txt file is not read as a pose.
TEST_F(PosaTest, PresetFilesAreReadInNameOrder) {
    const auto dir = dati.cartella / "pose";
    std::filesystem::create_directories(dir);
    Posa b = PosaNota();
    b.nomePosa = "B";
    std::ofstream(dir / "b.json") << b.Testo();
    std::ofstream(dir / "a.json") << PosaNota().Testo();
    std::ofstream(dir / "rotta.json") << "{\"zoom\":";
    std::ofstream(dir / "nota.txt") << "not a pose";
    const std::vector<PosaAsset> lista = PosaAsset::CaricaCartella(dir.string());
    ASSERT_EQ(lista.size(), 2u);
    // The entry's nome comes from the file name without its extension; the record inside a.json is
    // called PosaUtente_3.
    EXPECT_EQ(lista[0].nome, "a");
    EXPECT_EQ(lista[1].posa.nomePosa, "B");
    EXPECT_TRUE(log.Contains("rotta.json is not a pose record"));
}

TEST_F(PosaTest, TestSalvataggioSavesLoadsAndShowsTheVersion) {
    auto* t = SceneObject::Create("TestSalvataggio")->AddComponent<TestSalvataggio>();
    t->scriptMovimento = mov;
    // With the index at -1, Salva keeps the record in posaSalvata and stores no key, and Carica
    // then restores the 20 from there.
    EXPECT_EQ(t->indiceSalvataggio, -1);
    slider[0]->SetValue(20);
    t->Salva();
    EXPECT_FLOAT_EQ(t->posaSalvata.falangeIndiceX, 20);
    EXPECT_FALSE(dati.prefs->HasKey("PosaUtente_-1"));
    slider[0]->SetValue(60);
    t->Carica();
    EXPECT_FLOAT_EQ(mov->falangeIndiceX, 20);
    dati.prefs->SetString("CurrentVersion", "1.4.2");
    t->Test();
    EXPECT_EQ(Righe("1"), 1);
}

// The second load starts the wait again. At 0.12 s after the first load only 0.06 s have passed
// since the second, so the slider change is not written back; at 0.11 s after the second,
// write-back is on.
TEST_F(PosaTest, WriteBackReturnsATenthOfASecondAfterTheLastOfSeveralLoads) {
    mov->CaricaPosa_2_Pugno();
    Avanza(1, 0.06);
    mov->CaricaPosa_3_Ok();
    Avanza(1, 0.06);  // 0.12 s after the first load
    EXPECT_FALSE(mov->inizializzato);
    slider[0]->SetValue(5);
    EXPECT_FLOAT_EQ(mov->falangeIndiceX, 56.75459f);  // still the pose's angle
    Avanza(1, 0.05);
    EXPECT_TRUE(mov->inizializzato);
}
