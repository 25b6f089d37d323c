#pragma once
// Movimento: the posable hand.
//
// Twenty finger angles (degrees) drive the fifteen phalanx nodes; every angle has a slider on the
// posing panel that is at once its control and its limit: `Aggiorna` clamps each angle to its slider's
// range before it reaches the joint. Values flow both ways: a slider change copies all twenty slider
// values into the angles (`AggiornaTotale`, bound in the scene to every slider's change event), and
// code that sets angles pushes them to the sliders (`SettaSlider`).
//
// Joint table order (every walk over angles, sliders and saved angles uses it): Indice, Medio,
// Anulare, Mignolo, Pollice; per finger falange (proximal: X then Z), falangina, falangetta. The
// thumb's proximal angle `falangePolliceX` turns its node about local Y; X is a fixed tilt.
//
// Also here: selection by tap in select mode (ray cast from the main camera against the named
// colliders; a touch that began over a UI element is never a tap), the wrist chain (three nodes
// within fixed limits), opening / closing the four fingers through their sliders, and one level of
// undo of the finger angles.
//
// Poses: `SalvaPosa` gathers camera, appearance, lights, prop, pivot, wrist and fingers into a `Posa`
// (stored as JSON text under "PosaUtente_<slot>"); `CaricaPosa` applies one in a fixed order across
// those areas, with slider write-back and undo off until `Iniz` runs 0.1 s later. A record is checked
// whole before anything changes: one that cannot be applied in full (short arrays, non-finite numbers,
// a prop outside the scene's list, stored text that is no record) is refused with a log line naming
// where it came from, and the scene stays as it was. Twelve fixed poses set camera distance and
// offset, pivot, wrist chain and fingers directly.
//
// Wiring: every reference is scene content set by the builder. Fields the scene calls "scene node"
// hold the scene object whose node is meant, since a node lives and dies with its object. A missing
// reference is logged once and the step that needs it is skipped.
//
// Bad values: an angle set to +/-infinity clamps to its slider's maximum / minimum like any other
// out-of-range value; a NaN angle is rejected (logged) and takes its slider's current value.
// Unknown axis strings, direction codes and selection codes change nothing.
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "hand/Posa.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/scene/Behaviour.h"

class CameraMia;
class CameraNuova;
class GestoreLuci;
class Interfaccia;
class Oggetto;
class Personalizzazione;
namespace dx {
class Slider;
}

class Movimento : public dx::Behaviour {
    DX_REFLECTED(Movimento)
  public:
    // Scene objects that carry the selection colliders, by selection code (15 = the wrist).
    static constexpr std::array<const char*, 16> kNomiCollider = {
        "ColliderIndiceFalange",  "ColliderIndiceFalangina",  "ColliderIndiceFalangetta",
        "ColliderMedioFalange",   "ColliderMedioFalangina",   "ColliderMedioFalangetta",
        "ColliderAnulareFalange", "ColliderAnulareFalangina", "ColliderAnulareFalangetta",
        "ColliderMignoloFalange", "ColliderMignoloFalangina", "ColliderMignoloFalangetta",
        "ColliderPolliceFalange", "ColliderPolliceFalangina", "ColliderPolliceFalangetta",
        "ColliderFalangePolso"};
    static constexpr int kCodicePolso = 15;
    static constexpr float kDistanzaRaggio = 1000;  // selection ray length
    // Wrist chain rest pose (local Euler angles of polsoPointer[0..2]).
    static constexpr std::array<dx::Vector3, 3> kRiposoPolso = {
        dx::Vector3{0, 200, 0}, dx::Vector3{45, 180, 180}, dx::Vector3{45, 0, 180}};

    dx::Ref<Interfaccia> interf;                         // the menu shell
    dx::Ref<Personalizzazione> scriptPersonalizzazione;  // appearance settings
    dx::Ref<GestoreLuci> scriptLuci;                     // the lights
    dx::Ref<CameraMia> cam;                              // the alternative camera controller (fixed poses)
    dx::Ref<CameraNuova> scriptCameraNuova;              // the orbit camera controller
    dx::Ref<dx::SceneObject> telecamera;                 // node: the camera
    dx::Ref<dx::SceneObject> perno;                      // node: the view pivot
    dx::Ref<dx::SceneObject> scrittaSalva;               // save-confirmation label
    dx::Ref<dx::SceneObject> pulsanteUndo;   // the undo button, shown while there is a change to undo
    dx::Ref<Oggetto> oggetto;                // the prop controller
    std::vector<PosaAsset> listaPosePreset;  // preset poses, indexed from 0
    float velocitaChiusura = 0;   // opening / closing rate of the proximal phalanges, degrees per second
    float sogliaTap = 1;          // largest travel in pixels that still counts as a tap (strictly less)
    bool inizializzato = false;   // slider changes may write into the angles; undo works
    bool selectMode = false;      // taps select joints
    std::uint32_t layerMask = 0;  // layers the selection ray can hit
    bool niente = false;          // the last tap hit something that is no selectable part
    std::vector<dx::Ref<dx::SceneObject>> selettori;  // one marker per selection code 0..15
    int selezionato = 0;                              // selection code of the last selected part

    dx::Ref<dx::SceneObject> falangeIndice;
    float falangeIndiceX = 0;
    float falangeIndiceZ = 0;
    float olDfalangeIndiceX = 0;
    float olDfalangeIndiceZ = 0;
    dx::Ref<dx::SceneObject> falanginaIndice;
    float falanginaIndiceX = 0;
    float olDfalanginaIndiceX = 0;
    dx::Ref<dx::SceneObject> falangettaIndice;
    float falangettaIndiceX = 0;
    float olDfalangettaIndiceX = 0;

    dx::Ref<dx::SceneObject> falangeMedio;
    float falangeMedioX = 0;
    float falangeMedioZ = 0;
    float olDfalangeMedioX = 0;
    float olDfalangeMedioZ = 0;
    dx::Ref<dx::SceneObject> falanginaMedio;
    float falanginaMedioX = 0;
    float olDfalanginaMedioX = 0;
    dx::Ref<dx::SceneObject> falangettaMedio;
    float falangettaMedioX = 0;
    float olDfalangettaMedioX = 0;

    dx::Ref<dx::SceneObject> falangeAnulare;
    float falangeAnulareX = 0;
    float falangeAnulareZ = 0;
    float olDfalangeAnulareX = 0;
    float olDfalangeAnulareZ = 0;
    dx::Ref<dx::SceneObject> falanginaAnulare;
    float falanginaAnulareX = 0;
    float olDfalanginaAnulareX = 0;
    dx::Ref<dx::SceneObject> falangettaAnulare;
    float falangettaAnulareX = 0;
    float olDfalangettaAnulareX = 0;

    dx::Ref<dx::SceneObject> falangeMignolo;
    float falangeMignoloX = 0;
    float falangeMignoloZ = 0;
    float olDfalangeMignoloX = 0;
    float olDfalangeMignoloZ = 0;
    dx::Ref<dx::SceneObject> falanginaMignolo;
    float falanginaMignoloX = 0;
    float olDfalanginaMignoloX = 0;
    dx::Ref<dx::SceneObject> falangettaMignolo;
    float falangettaMignoloX = 0;
    float olDfalangettaMignoloX = 0;

    // The thumb's middle and distal angles sit after each other's nodes; each still belongs to the
    // phalanx in its name.
    dx::Ref<dx::SceneObject> falangePollice;
    float falangePolliceX = 0;  // drives local Y
    float falangePolliceZ = 0;
    float olDfalangePolliceX = 0;
    float olDfalangePolliceZ = 0;
    dx::Ref<dx::SceneObject> falanginaPollice;
    float falangettaPolliceX = 0;
    float olDfalangettaPolliceX = 0;
    dx::Ref<dx::SceneObject> falangettaPollice;
    float falanginaPolliceX = 0;
    float olDfalanginaPolliceX = 0;

    dx::Ref<dx::SceneObject> polso;  // node: the wrist; under polsoPointer[2] after Start
    std::array<dx::Ref<dx::SceneObject>, 3> polsoPointer;  // nodes: the wrist chain (local Y, X, Z)

    dx::Ref<dx::Slider> slideFalangeIndiceX;
    dx::Ref<dx::Slider> slideFalangeIndiceZ;
    dx::Ref<dx::Slider> slideFalanginaIndiceX;
    dx::Ref<dx::Slider> slideFalangettaIndiceX;
    dx::Ref<dx::Slider> slideFalangeMedioX;
    dx::Ref<dx::Slider> slideFalangeMedioZ;
    dx::Ref<dx::Slider> slideFalanginaMedioX;
    dx::Ref<dx::Slider> slideFalangettaMedioX;
    dx::Ref<dx::Slider> slideFalangeAnulareX;
    dx::Ref<dx::Slider> slideFalangeAnulareZ;
    dx::Ref<dx::Slider> slideFalanginaAnulareX;
    dx::Ref<dx::Slider> slideFalangettaAnulareX;
    dx::Ref<dx::Slider> slideFalangeMignoloX;
    dx::Ref<dx::Slider> slideFalangeMignoloZ;
    dx::Ref<dx::Slider> slideFalanginaMignoloX;
    dx::Ref<dx::Slider> slideFalangettaMignoloX;
    dx::Ref<dx::Slider> slideFalangePolliceX;
    dx::Ref<dx::Slider> slideFalangePolliceZ;
    dx::Ref<dx::Slider> slideFalanginaPolliceX;
    dx::Ref<dx::Slider> slideFalangettaPolliceX;

    dx::Ref<dx::SceneObject> menuPolso;   // the wrist menu
    dx::Ref<dx::SceneObject> ruotaPolso;  // node: axes of the free wrist turn
    bool polsoXpiu = false;               // wrist buttons held
    bool polsoXmeno = false;
    bool polsoYpiu = false;
    bool polsoYmeno = false;
    bool polsoZpiu = false;
    bool polsoZmeno = false;
    bool canAggiorna = true;       // apply the angles to the joints every frame
    float velocitaRotate = 20;     // free wrist turn, degrees per second
    float velocitaRotateNew = 20;  // wrist chain turn, degrees per second
    dx::Vector2 posTocco{0, 0};    // pixels: where the current touch began
    bool apriMano = false;         // opening in progress
    bool chiudiMano = false;       // closing in progress

    // ---- rig and angles ----
    // Keeps the screen awake, hangs `polso` under polsoPointer[2] (world placement kept), reads the
    // authored pose into the angles (signed range) and the sliders, then allows write-back.
    void Start() override;
    // Open, close, tap selection, joints, wrist buttons, distal coupling: in that order.
    void Update() override;
    void ConvertiTuttiAngoli();
    // An angle above 180 becomes angle - 360 (180 stays).
    float ConvertiAngoloInRangeCorretto(float angolo);
    // LimitaAngoliDita, then the fifteen local rotations from the angles and the rest offsets.
    void Aggiorna();
    void LimitaAngoliDita();
    // While a finger is curled past 80 / 90 at its first two joints, its tip relaxes at 180 deg/s
    // down to 20 (Indice, Medio) or 10 (Anulare, Mignolo); the tip slider follows either way.
    void LimitaConstraintFalangette();
    // The sliders' change handler: all twenty slider values into the angles, undo button shown.
    void AggiornaTotale();
    // All twenty angles into their sliders (each change notifies).
    void SettaSlider();
    void Iniz();

    // ---- selection ----
    void SelectMode();
    // Shows the sliders of a joint (0..14) or the wrist menu (15); anything else shows nothing.
    void ApriMenu(int num);
    void ChiudiMenu();
    void ChiudiSelettori();

    // ---- wrist ----
    // Axis strings "x+", "x-", "y+", "y-", "z+", "z-" (exact); others change nothing.
    void RuotaPolsoOn(std::string asse);
    void RuotaPolsoOff(std::string asse);
    void AggiornaPolso();
    // One frame of turning a chain node; direction codes 0..5 as the axis strings above.
    void newPolsoRotazione(int direzione);
    void ResetPolso();
    void ResetPerno();
    // Free turn of `polso` about ruotaPolso's axes, no limits (not in the frame sequence).
    void RuotaPolsoUpdate();
    // Keys S W E D R F turn the wrist chain (development aid, not in the frame sequence).
    void DebugPolso();

    // ---- open / close ----
    void ApriManoSwitch(bool val);
    void ChiudiManoSwitch(bool val);
    void ApriMano();
    void ChiudiMano();

    // ---- undo ----
    void SalvaOldPosition();
    void SalvaOldValue();
    // Restores all twenty saved angles and their sliders, then hides the undo button.
    void Undo();

    // ---- pose records ----
    static constexpr const char* kChiavePosa = "PosaUtente_";
    // The preferences key of a slot's record ("PosaUtente_" + slot).
    static std::string ChiavePosa(int indice) { return kChiavePosa + std::to_string(indice); }
    static constexpr float kRitardoIniz = 0.1f;  // seconds from a pose load to slider write-back
    // Builds the record from the scene; unless `indice` is -1, stores it in that slot, saves the
    // store and shows the save label.
    Posa SalvaPosa(int indice);
    void SalvaPosaUtente(int indice);
    // Loads a stored slot; an empty slot or stored text that is no record changes nothing (logged).
    void CaricaPosaUtente(int indice);
    // Applies a record, or refuses it whole (logged).
    void CaricaPosa(const Posa& posa);
    // A record as JSON text (scripted sessions, pose files); true when it was applied.
    bool CaricaPosaDaTesto(std::string testo);
    // listaPosePreset[indice]; an index outside the list changes nothing (logged).
    void CaricaPosaPreset(int indice);

    // ---- fixed poses ----
    void CaricaPosa_1_Base();
    void CaricaPosa_2_Pugno();
    void CaricaPosa_3_Ok();
    void CaricaPosa_4_V();
    void CaricaPosa_5_PolliceSu();
    void CaricaPosa_6_Pistola();
    void CaricaPosa_7_Indica();
    void CaricaPosa_8_Arricciata();
    void CaricaPosa_9_Hawai();
    void CaricaPosa_10_Spider();
    void CaricaPosa_11_Spook();
    void CaricaPosa_12_Cigno();

  private:
    struct PosaFissa;
    void ApplicaPosaFissa(int numero);  // 1..12
    // Whole-record check against this scene, then the load; false (logged with `origine`) if refused.
    bool Applica(const Posa& posa, const std::string& origine);
    void ProgrammaIniz();  // Iniz kRitardoIniz seconds from now
    // One pointer's tap on the hand: a finger, or the mouse (kPuntatoreMouse) where there are no touches.
    static constexpr int kPuntatoreMouse = -1;
    void GestisciTocco(dx::TouchPhase fase, dx::Vector2 posizione, int puntatore);
    void Seleziona(const std::string& nome);
    void MuoviDita(float passo);
    void Mostra(const dx::Ref<dx::SceneObject>& obj, bool on, const char* campo);
    void MostraSlider(const dx::Ref<dx::Slider>& s, bool on, const char* campo);
    void ImpostaSlider(const dx::Ref<dx::Slider>& s, float valore, const char* campo);
    dx::SceneNode* Nodo(const dx::Ref<dx::SceneObject>& obj, const char* campo);
    void Manca(const char* campo);

    bool scritturaSospesa_ = false;   // Undo pushes the sliders without write-back
    bool toccoSuUI_ = false;          // the touch measured from posTocco began over a UI element
    int inizProgrammato_ = 0;         // the delayed Iniz of the last pose load, 0 for none
    std::set<std::string> mancanti_;  // fields already reported missing
};
