// Pose records and the fixed poses of Movimento.
#include <string>

#include "hand/Angoli.h"
#include "hand/Movimento.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/ui/Dropdown.h"
#include "scene/ColorPicker.h"
#include "scene/GestoreLuci.h"
#include "scene/Oggetto.h"
#include "scene/Personalizzazione.h"
#include "view/CameraMia.h"
#include "view/CameraNuova.h"

using dx::Quaternion;
using dx::Ref;
using dx::SceneObject;
using dx::Vector3;
using movimento::kAngoli;

// Copies the whole scene setup into a `Posa` record and back, and sets twelve built-in poses.
// Saving reads the controllers and nodes into a record and, for a slot other than -1, stores its
// JSON text in the preferences. Slot, text, preset and direct loads all end in `Applica`, which
// checks the record before it writes anything. Fixed poses take their numbers from a constant
// table instead and touch only camera, pivot, wrist and fingers. Both kinds of load close slider
// write-back first, set the angles, run `Aggiorna` and then `SettaSlider`, and leave
// `ProgrammaIniz` to reopen write-back.
struct Movimento::PosaFissa {
    float distanza;          // CameraMia.distanza
    // No z is held here because the load reads the camera node's current z and writes it back.
    float cameraX, cameraY;  // local x, y of the camera node (z kept)
    Vector3 perno;           // local Euler angles of the view pivot
    Vector3 polso[3];        // local Euler angles of the wrist chain
    // Four values per finger, so an entry sits at 4 * finger + joint. In pose 2, Anulare (finger
    // 2) falangina (joint 2) is entry 10, which is 104.463.
    float angoli[20];        // joint-table order
};

// ---- saving -----------------------------------------------------------------------------------

Posa Movimento::SalvaPosa(int indice) {
    Posa p;
    // The record's name is also its storage key: slot 3 gives "PosaUtente_3". With -1 the name
    // becomes "PosaUtente_-1", but nothing is stored under it.
    p.nomePosa = Movimento::ChiavePosa(indice);
    dx::Log::Info("Salvo posa");

    // Without a main camera the four camera fields keep the defaults of a new `Posa`; the rest of
    // the record is still gathered.
    dx::Camera* camera = scriptCameraNuova ? scriptCameraNuova->cameraMain.get() : nullptr;
    if (camera) {
        p.zoom = camera->fieldOfView;
        p.zoomOrtho = camera->orthographicSize;
        p.isOrtho = camera->orthographic;
        p.posizioneCamera = camera->node().localPosition();
    } else {
        Manca("scriptCameraNuova.cameraMain");
    }

    if (Personalizzazione* pers = scriptPersonalizzazione.get()) {
        p.materiale = pers->materiale;
        p.cielo = pers->cielo;
        p.mirror = pers->mirror;
        p.griglia = pers->griglia;
        p.mano = pers->numMano;
        p.isLuceOn = pers->luce;
    } else {
        Manca("scriptPersonalizzazione");
    }

    if (GestoreLuci* luci = scriptLuci.get()) {
        if (dx::SceneNode* n = Nodo(luci->luciContainer, "scriptLuci.luciContainer"))
            p.rotazioneContainerLuce = n->rotation();
        // Rotation and colour are appended only when both the node and its light exist, so the two
        // lists stay paired by index. A missing light makes both lists one entry shorter, and a
        // record with short lists is refused on loading.
        for (std::size_t k = 0; k < Posa::kElementi; ++k) {
            dx::SceneNode* n =
                k < luci->luciObj.size() ? Nodo(luci->luciObj[k], "scriptLuci.luciObj[]") : nullptr;
            dx::Light* l = k < luci->luci.size() ? luci->luci[k].get() : nullptr;
            if (!n || !l) {
                Manca("scriptLuci: three lights");
                continue;
            }
            p.rotazioneLuci.push_back(n->rotation());
            p.coloreLuci.push_back(l->color);
        }
    } else {
        Manca("scriptLuci");
    }

    if (Oggetto* o = oggetto.get()) {
        p.oggettoAttivo = o->numeroOggetto;
        p.scaleOggetto.assign(o->scala.begin(), o->scala.end());
        if (dx::SceneNode* n = Nodo(o->containerOggetto, "oggetto.containerOggetto")) {
            p.posizioneOggetto = n->localPosition();
            p.rotazioneOggetto = n->rotation();
        }
    } else {
        Manca("oggetto");
    }

    if (dx::SceneNode* n = Nodo(perno, "perno")) p.rotazionePerno = n->localRotation();
    // These are world rotations, and `Applica` writes them back as world rotations. Change both
    // sides together, or stored poses will turn the wrist differently.
    for (int k = 0; k < 3; ++k)
        if (dx::SceneNode* n = Nodo(polsoPointer[k], movimento::kNomiPolso[k]))
            p.rotazioniPolso.push_back(n->rotation());
    // `kAngoli` pairs each angle member here with its member in `Posa`. Loading walks the same
    // table, so an angle cannot end up in another joint's field.
    for (const movimento::Angolo& a : kAngoli) p.*a.posa = this->*a.valore;

    const std::string testo = p.Testo();
    // With -1 the caller gets the record back while the preferences and the save label stay
    // untouched.
    if (indice != -1) {
        dx::Prefs& prefs = dx::Prefs::Current();
        prefs.SetString(Movimento::ChiavePosa(indice), testo);
        // `SetString` only sets the value in the preferences object; `Save` is the step that can
        // fail. A failure is logged, and the caller still receives the complete record.
        if (!prefs.Save())
            dx::Log::Error("Movimento: the pose in slot " + std::to_string(indice) + " was not saved");
        Mostra(scrittaSalva, true, "scrittaSalva");
    }
    return p;
}

void Movimento::SalvaPosaUtente(int indice) {
    SalvaPosa(indice);
}

// ---- loading ----------------------------------------------------------------------------------

void Movimento::CaricaPosaUtente(int indice) {
    const std::string chiave = Movimento::ChiavePosa(indice);
    dx::Prefs& prefs = dx::Prefs::Current();
    // Testing the key first keeps an empty slot, logged as information, apart from stored text
    // that cannot be read, logged as a warning.
    if (!prefs.HasKey(chiave)) {
        dx::Log::Info("Nessuna posa trovata in posizione :" + std::to_string(indice));
        return;
    }
    const std::string origine = "slot " + std::to_string(indice);
    Posa p;
    std::string motivo;
    // Parsing fills a local record, so text that fails here has not touched the scene. This step
    // only turns text into a record; whether it fits this scene is decided in `Applica`.
    if (!Posa::DaTesto(prefs.GetString(chiave), p, &motivo)) {
        dx::Log::Warning("Movimento: the pose in " + origine + " is refused: " + motivo);
        return;
    }
    Applica(p, origine);
}

void Movimento::CaricaPosa(const Posa& posa) {
    Applica(posa, "pose " + posa.nomePosa);
}

// True needs both steps to succeed: the text must parse and `Applica` must accept the record.
// Either refusal gives false, with the reason in the log.
bool Movimento::CaricaPosaDaTesto(std::string testo) {
    Posa p;
    std::string motivo;
    if (!Posa::DaTesto(testo, p, &motivo)) {
        dx::Log::Warning("Movimento: the pose text is refused: " + motivo);
        return false;
    }
    return Applica(p, "pose text " + p.nomePosa);
}

void Movimento::CaricaPosaPreset(int indice) {
    // The negative test has to come before the cast to `std::size_t`, which would turn -1 into a
    // huge index. A list of three presets accepts 0, 1 and 2.
    if (indice < 0 || indice >= int(listaPosePreset.size())) {
        dx::Log::Warning("Movimento: there is no preset pose " + std::to_string(indice));
        return;
    }
    const PosaAsset& a = listaPosePreset[std::size_t(indice)];
    Applica(a.posa, "preset " + std::to_string(indice) + " (" + a.nome + ")");
}

bool Movimento::Applica(const Posa& posa, const std::string& origine) {
    std::string motivo;
    bool ok = posa.Applicabile(&motivo);
    // Runs only if the record passed its own check, so the first reason found is the one logged.
    // With four props in the scene, 0 to 3 pass and 4 is refused. Without a prop controller there
    // is no list to compare with, and the prop step below is skipped.
    if (ok && oggetto && (posa.oggettoAttivo < 0 || posa.oggettoAttivo >= int(oggetto->oggetti.size()))) {
        motivo = "prop " + std::to_string(posa.oggettoAttivo) + " is not in the scene's list";
        ok = false;
    }
    if (!ok) {
        dx::Log::Warning("Movimento: the pose in " + origine + " is refused: " + motivo);
        return false;
    }

    // Must precede every slider change below. Each change notifies `AggiornaTotale`, which copies
    // all twenty sliders into the angles; with write-back open, setting the first slider would
    // overwrite the other nineteen new angles with old slider values. Nothing is written to the
    // scene before this point, so a refusal leaves it unchanged.
    inizializzato = false;
    dx::Log::Info("Carico posa: " + posa.nomePosa);

    if (CameraNuova* cn = scriptCameraNuova.get()) {
        // Both zoom values are applied whichever projection the record uses. The camera position
        // follows the controller calls, so the recorded position is the last one written here.
        cn->ImpostaZoomCamera(posa.zoom, true);
        cn->ImpostaZoomOrthoCamera(posa.zoomOrtho, true);
        cn->SetOrtho(posa.isOrtho);
        if (dx::Camera* camera = cn->cameraMain.get())
            camera->node().SetLocalPosition(posa.posizioneCamera);
        else
            Manca("scriptCameraNuova.cameraMain");
    } else {
        Manca("scriptCameraNuova");
    }

    if (Personalizzazione* pers = scriptPersonalizzazione.get()) {
        // All five settings are written before the first Cambia call, so none of those calls runs
        // against a mixture of old and new values. The light switch is not written as a field
        // here; it goes in as the argument of `TurnLightOnLoad`.
        pers->materiale = posa.materiale;
        pers->cielo = posa.cielo;
        pers->mirror = posa.mirror;
        pers->griglia = posa.griglia;
        pers->numMano = posa.mano;
        pers->CambiaCielo(0);
        pers->CambiaGriglie(0);
        pers->CambiaMateriale(0);
        pers->CambiaMano(0);
        pers->MirrorCarica();
        pers->TurnLightOnLoad(posa.isLuceOn);
    } else {
        Manca("scriptPersonalizzazione");
    }

    if (GestoreLuci* luci = scriptLuci.get()) {
        // The container turns before the lights because all these rotations are in world space:
        // turning a parent later would carry its children away from their recorded directions.
        // Normalizing brings a quaternion whose length has drifted from 1, for instance through
        // rounding in the text, back to a pure rotation.
        if (dx::SceneNode* n = Nodo(luci->luciContainer, "scriptLuci.luciContainer"))
            n->SetRotation(posa.rotazioneContainerLuce.normalized());
        for (std::size_t k = 0; k < Posa::kElementi; ++k)
            if (dx::SceneNode* n =
                    k < luci->luciObj.size() ? Nodo(luci->luciObj[k], "scriptLuci.luciObj[]") : nullptr)
                n->SetRotation(posa.rotazioneLuci[k].normalized());
        for (std::size_t k = 0; k < Posa::kElementi; ++k)
            if (dx::Light* l = k < luci->luci.size() ? luci->luci[k].get() : nullptr)
                l->color = posa.coloreLuci[k];
        luci->AggiornaLuci();
        for (std::size_t k = 0; k < Posa::kElementi; ++k) {
            ColorPicker* picker = k < luci->pickers.size() ? luci->pickers[k].get() : nullptr;
            dx::Light* l = k < luci->luci.size() ? luci->luci[k].get() : nullptr;
            // The picker takes its colour from the light after `AggiornaLuci`, not from the
            // record, so it shows what the light really has.
            if (picker && l) picker->Aggiorna(l->color);
        }
    } else {
        Manca("scriptLuci");
    }

    if (dx::SceneNode* n = Nodo(perno, "perno")) n->SetRotation(posa.rotazionePerno.normalized());
    // Index order matters wherever one of these nodes hangs under another: a world rotation set on
    // a child is lost if its parent turns afterwards.
    for (int k = 0; k < 3; ++k)
        if (dx::SceneNode* n = Nodo(polsoPointer[k], movimento::kNomiPolso[k]))
            n->SetRotation(posa.rotazioniPolso[k].normalized());
    // The angles go in as recorded, without clamping; `Aggiorna` below limits them before they
    // reach the joints.
    for (const movimento::Angolo& a : kAngoli) this->*a.valore = posa.*a.posa;

    if (Oggetto* o = oggetto.get()) {
        o->AttivaOggetto(posa.oggettoAttivo);
        for (std::size_t k = 0; k < o->scala.size(); ++k) o->scala[k] = posa.scaleOggetto[k];
        if (dx::SceneNode* n = Nodo(o->containerOggetto, "oggetto.containerOggetto")) {
            n->SetLocalPosition(posa.posizioneOggetto);
            // The prop's rotation is in world space and is set after the pivot and wrist, so their
            // turns cannot disturb it. Its position is local to its parent.
            n->SetRotation(posa.rotazioneOggetto.normalized());
        }
        o->AggiornaSlider();
        o->AggiornaScala();
        if (o->dropdown)
            o->dropdown->SetValue(posa.oggettoAttivo);
        else
            Manca("oggetto.dropdown");
        Mostra(o->interfacciaOggetto, false, "oggetto.interfacciaOggetto");
    } else {
        Manca("oggetto");
    }

    // Clamping comes first so that joints and sliders agree. If a slider ends at 90 and the record
    // says 96, `Aggiorna` brings the angle to 90 and `SettaSlider` then pushes 90.
    Aggiorna();
    SettaSlider();
    ProgrammaIniz();
    return true;
}

void Movimento::ProgrammaIniz() {
    // Counted from the last load: an earlier load's call would open write-back too soon.
    if (inizProgrammato_) CancelInvoke(inizProgrammato_);
    // With loads at 0 s and 0.06 s, the first call would have run at 0.10 s, only 0.04 s after the
    // second load. Cancelling it leaves a single call at 0.16 s.
    inizProgrammato_ = InvokeAfter(kRitardoIniz, [this] {
        // Cleared before `Iniz` runs, so the next load does not try to cancel a call that has
        // already happened.
        inizProgrammato_ = 0;
        Iniz();
    });
}

// ---- fixed poses ------------------------------------------------------------------------------

void Movimento::ApplicaPosaFissa(int numero) {
    // clang-format off
    static constexpr PosaFissa kPose[12] = {
    // CaricaPosa_1_Base
    {60, 0, -0.27f, {0, 0, 0}, {{0, 200, 0}, {45, 180, 180}, {45, 0, 180}},
     {11.59914f, -0.526733f, 11.49746f, 1.841657f,
      4.298423f, 9.836272f, 11.4674f, 0,
      6.340966f, 12.08854f, 12.51207f, 0,
      18.5214f, 1.74559f, 7.806551f, 1.558277f,
      62.66465f, 278.8326f, 1.558277f, 4.155104f}},
    // CaricaPosa_2_Pugno
    {56, 0.0053f, 0.2055f, {36.884f, 263.48f, 197.56f}, {{0, 200, 0}, {45, 180, 180}, {45, 0, 180}},
     {85, -1.3f, 83.67289f, 1.841657f,
      84.9f, 23.66075f, 96.9785f, 0,
      85.00001f, 12.08854f, 104.463f, -1.2f,
      85, -10.5f, 111.9474f, 1.558277f,
      80.00003f, 290, 95, 70}},
    // CaricaPosa_3_Ok
    {66, 0.4576688f, -0.1491271f, {16.182f, 330.9f, 100.41f}, {{0, 200, 0}, {45, 180, 180}, {45, 0, 180}},
     {56.75459f, -10.32891f, 64.63289f, 43.19242f,
      30.07804f, 9.836272f, 11.4674f, 0,
      6.340966f, 16.5511f, 12.51207f, 0,
      7.77986f, 17.69709f, 39.46582f, 1.558277f,
      69.1096f, 272.074f, 39.46582f, 44.48371f}},
    // CaricaPosa_4_V
    {66.3f, -0.01997696f, 0.2389393f, {11.25f, 78.5f, 117.27f}, {{0, 200, 0}, {45, 180, 180}, {45, 0, 180}},
     {12.71445f, 0.8623018f, 0, -8.758865f,
      4.298423f, 9.836272f, 0, 0.9193909f,
      85, 12.08854f, 110.0208f, 11.31439f,
      85, 1.74559f, 97.8101f, 9.23539f,
      283.9654f, -80, 60.18652f, 62.51559f}},
    // CaricaPosa_5_PolliceSu
    {55.3f, 0.3769041f, 0.2739295f, {20.87f, 69.69f, 325.33f}, {{0, 200, 0}, {45, 180, 180}, {45, 0, 180}},
     {85, -12.51683f, 120, 1.63616f,
      85, 9.836272f, 120, 0,
      85, 12.08854f, 120, 0,
      85, 1.74559f, 92.62984f, 27.19929f,
      50, 267.2815f, -1.178683f, -28.27735f}},
    // CaricaPosa_6_Pistola
    {67.1f, -0.01997739f, 0.2389404f, {20.87f, 69.69f, 325.33f}, {{0, 200, 0}, {45, 180, 180}, {45, 0, 180}},
     {4.121234f, 10.70322f, 0, 1.63616f,
      85, 9.836272f, 120, -3.465002f,
      85, 12.08854f, 120, 0,
      85, 1.74559f, 120, -12.42435f,
      62.6647f, 278.8326f, -9.326524f, -24.11934f}},
    // CaricaPosa_7_Indica
    {57.28f, 0.1480693f, -0.02153857f, {57.72f, 86.98f, 343.97f}, {{0, 200, 0}, {45, 180, 180}, {45, 0, 180}},
     {10.14957f, 11.17673f, 0, 1.63616f,
      85, 16.61859f, 97.12228f, -12.24764f,
      85, 12.08854f, 100.0416f, 13.16701f,
      85, -9.044022f, 105.0312f, 17.55139f,
      62.6647f, 282.4927f, 95, 70}},
    // CaricaPosa_8_Arricciata
    {69.31f, 0.02692164f, 0.5223908f, {330.19f, 8.726f, 340.9f}, {{0, 158, 0}, {57, 180, 180}, {45, 0, 180}},
     {-9.842722f, 0.8623018f, 52.15889f, -12.91687f,
      -24.70367f, 5.158101f, 35.44006f, -8.316015f,
      -18.36452f, 8.424576f, -6.93001f, 45.22861f,
      -22.29633f, 16.65524f, 45.228615f, -6.064742f,
      50, 272.0741f, 15.5573f, 22.45033f}},
    // CaricaPosa_9_Hawai
    {55.3f, -0.01346078f, 0.03889802f, {70.93f, 90.215f, 338.9f}, {{0, 200, 0}, {45, 180, 180}, {45, 0, 153}},
     {85, -12.51683f, 120, 1.63616f,
      85, 9.836272f, 120, 0,
      85, 12.08854f, 120, 0,
      -12.40761f, 9.70949f, 0, 8.488281f,
      -92.7185f, -50, -1.178683f, -28.27735f}},
    // CaricaPosa_10_Spider
    {82.38583f, 0.01346088f, -0.1759876f, {75.42f, 117.52f, 149.6f}, {{0, 200, 0}, {45, 180, 180}, {45, 0, 180}},
     {11.59914f, -0.526733f, 11.49746f, 1.841657f,
      85, 9.742299f, 105.8628f, 26.33404f,
      85, 12.08854f, 101.7048f, 34.30668f,
      18.5214f, 1.74559f, 7.806551f, 1.558277f,
      62.6647f, 265.61456f, 79.31335f, 64.44214f}},
    // CaricaPosa_11_Spook
    {82.788f, -0.006730117f, -0.008108206f, {75.42f, 117.52f, 149.6f}, {{0, 200, 0}, {45, 180, 180}, {45, 0, 180}},
     {11.59914f, 7.799469f, 0, 1.841657f,
      8.595019f, 3.630038f, 2.175987f, 0,
      4.192667f, 14.67574f, 4.67082f, 0,
      12.07652f, -4.876569f, 0, 1.558277f,
      -81.1674f, -62.66465f, 1.558277f, 4.155104f}},
    // CaricaPosa_12_Cigno
    {60.62967f, -0.079905f, -0.559397f, {38.81f, 323.68f, 64.03f}, {{0, 233, 0}, {45, 180, 180}, {45, 0, 180}},
     {85, 2.587719f, 10.57883f, 1.63616f,
      85, 19.00446f, 11.4674f, 0,
      85, 6.470115f, 12.51207f, 0,
      85, -17.59666f, 7.806551f, 1.558277f,
      76.45834f, 290, 76.12555f, 4.155104f}},
    };
    // clang-format on
    const PosaFissa& p = kPose[numero - 1];

    // Closes write-back for the same reason as in `Applica`. There is no check of `numero`: it
    // must be 1 to 12, and each CaricaPosa_ method passes its own constant.
    inizializzato = false;
    if (cam)
        cam->distanza = p.distanza;
    else
        Manca("cam");
    if (dx::SceneNode* n = Nodo(telecamera, "telecamera"))
        n->SetLocalPosition(Vector3(p.cameraX, p.cameraY, n->localPosition().z));
    if (dx::SceneNode* n = Nodo(perno, "perno")) n->SetLocalEulerAngles(p.perno);
    for (int i = 0; i < 20; ++i) this->*kAngoli[i].valore = p.angoli[i];
    // The wrist is written for every pose, even where the table holds the rest angles, so a turn
    // left by an earlier pose does not remain. Only poses 8, 9 and 12 differ from `kRiposoPolso`;
    // pose 9, for example, ends the chain at 153 instead of 180.
    for (int k = 0; k < 3; ++k)
        if (dx::SceneNode* n = Nodo(polsoPointer[k], movimento::kNomiPolso[k]))
            n->SetLocalEulerAngles(p.polso[k]);
    Aggiorna();
    SettaSlider();
    ProgrammaIniz();
}

// The number in each of these names is the table row counted from 1, so this one uses `kPose[0]`.
// Reordering the table would change what the methods show.
void Movimento::CaricaPosa_1_Base() {
    ApplicaPosaFissa(1);
}
void Movimento::CaricaPosa_2_Pugno() {
    ApplicaPosaFissa(2);
}
void Movimento::CaricaPosa_3_Ok() {
    ApplicaPosaFissa(3);
}
void Movimento::CaricaPosa_4_V() {
    ApplicaPosaFissa(4);
}
void Movimento::CaricaPosa_5_PolliceSu() {
    ApplicaPosaFissa(5);
}
void Movimento::CaricaPosa_6_Pistola() {
    ApplicaPosaFissa(6);
}
void Movimento::CaricaPosa_7_Indica() {
    ApplicaPosaFissa(7);
}
void Movimento::CaricaPosa_8_Arricciata() {
    ApplicaPosaFissa(8);
}
void Movimento::CaricaPosa_9_Hawai() {
    ApplicaPosaFissa(9);
}
void Movimento::CaricaPosa_10_Spider() {
    ApplicaPosaFissa(10);
}
void Movimento::CaricaPosa_11_Spook() {
    ApplicaPosaFissa(11);
}
// Uses the last row, `kPose[11]`. Another pose needs a larger array size as well as its own
// method.
void Movimento::CaricaPosa_12_Cigno() {
    ApplicaPosaFissa(12);
}
