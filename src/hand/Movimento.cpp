/*
 * Poses the hand from twenty angles, turns the wrist and handles tap selection. Start reads the
 * angles from the joint nodes and shows them on the sliders; from then on a slider change goes
 * through AggiornaTotale into the fields, and Aggiorna clamps the fields and writes them to the
 * nodes. Tables of member pointers (kAngoli, kGiunti, kAccoppiamenti, kDirezioni) drive nearly
 * every loop, so their order and indices matter as much as the code. Update runs it all once a
 * frame, with Aggiorna only while canAggiorna is set. Undo restores saved copies of the fields and
 * pushes them back to the sliders.
 */
#include "hand/Movimento.h"

#include "hand/Angoli.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Slider.h"
#include "scene/GestoreLuci.h"
#include "scene/Oggetto.h"
#include "scene/Personalizzazione.h"
#include "ui/Interfaccia.h"
#include "view/CameraMia.h"
#include "view/CameraNuova.h"

using dx::Ref;
using dx::SceneObject;
using dx::Slider;
using dx::Vector2;
using dx::Vector3;

// The run-time state scritturaSospesa_, toccoSuUI_ and mancanti_ is not in this list. A new field
// or method becomes part of the reflected set only if it gets an entry here.
DX_REFLECT_BEGIN(Movimento, dx::Behaviour)
DX_FIELD(interf)
DX_FIELD(scriptPersonalizzazione)
DX_FIELD(scriptLuci)
DX_FIELD(cam)
DX_FIELD(scriptCameraNuova)
DX_FIELD(telecamera)
DX_FIELD(perno)
DX_FIELD(scrittaSalva)
DX_FIELD(pulsanteUndo)
DX_FIELD(oggetto)
DX_FIELD(listaPosePreset)
DX_FIELD(velocitaChiusura)
DX_FIELD(sogliaTap)
DX_FIELD(inizializzato)
DX_FIELD(selectMode)
DX_FIELD(layerMask)
DX_FIELD(niente)
DX_FIELD(selettori)
DX_FIELD(selezionato)
DX_FIELD(falangeIndice)
DX_FIELD(falangeIndiceX)
DX_FIELD(falangeIndiceZ)
DX_FIELD(olDfalangeIndiceX)
DX_FIELD(olDfalangeIndiceZ)
DX_FIELD(falanginaIndice)
DX_FIELD(falanginaIndiceX)
DX_FIELD(olDfalanginaIndiceX)
DX_FIELD(falangettaIndice)
DX_FIELD(falangettaIndiceX)
DX_FIELD(olDfalangettaIndiceX)
DX_FIELD(falangeMedio)
DX_FIELD(falangeMedioX)
DX_FIELD(falangeMedioZ)
DX_FIELD(olDfalangeMedioX)
DX_FIELD(olDfalangeMedioZ)
DX_FIELD(falanginaMedio)
DX_FIELD(falanginaMedioX)
DX_FIELD(olDfalanginaMedioX)
DX_FIELD(falangettaMedio)
DX_FIELD(falangettaMedioX)
DX_FIELD(olDfalangettaMedioX)
DX_FIELD(falangeAnulare)
DX_FIELD(falangeAnulareX)
DX_FIELD(falangeAnulareZ)
DX_FIELD(olDfalangeAnulareX)
DX_FIELD(olDfalangeAnulareZ)
DX_FIELD(falanginaAnulare)
DX_FIELD(falanginaAnulareX)
DX_FIELD(olDfalanginaAnulareX)
DX_FIELD(falangettaAnulare)
DX_FIELD(falangettaAnulareX)
DX_FIELD(olDfalangettaAnulareX)
DX_FIELD(falangeMignolo)
DX_FIELD(falangeMignoloX)
DX_FIELD(falangeMignoloZ)
DX_FIELD(olDfalangeMignoloX)
DX_FIELD(olDfalangeMignoloZ)
DX_FIELD(falanginaMignolo)
DX_FIELD(falanginaMignoloX)
DX_FIELD(olDfalanginaMignoloX)
DX_FIELD(falangettaMignolo)
DX_FIELD(falangettaMignoloX)
DX_FIELD(olDfalangettaMignoloX)
DX_FIELD(falangePollice)
DX_FIELD(falangePolliceX)
DX_FIELD(falangePolliceZ)
DX_FIELD(olDfalangePolliceX)
DX_FIELD(olDfalangePolliceZ)
DX_FIELD(falanginaPollice)
DX_FIELD(falangettaPolliceX)
DX_FIELD(olDfalangettaPolliceX)
DX_FIELD(falangettaPollice)
DX_FIELD(falanginaPolliceX)
DX_FIELD(olDfalanginaPolliceX)
DX_FIELD(polso)
DX_FIELD(polsoPointer)
DX_FIELD(slideFalangeIndiceX)
DX_FIELD(slideFalangeIndiceZ)
DX_FIELD(slideFalanginaIndiceX)
DX_FIELD(slideFalangettaIndiceX)
DX_FIELD(slideFalangeMedioX)
DX_FIELD(slideFalangeMedioZ)
DX_FIELD(slideFalanginaMedioX)
DX_FIELD(slideFalangettaMedioX)
DX_FIELD(slideFalangeAnulareX)
DX_FIELD(slideFalangeAnulareZ)
DX_FIELD(slideFalanginaAnulareX)
DX_FIELD(slideFalangettaAnulareX)
DX_FIELD(slideFalangeMignoloX)
DX_FIELD(slideFalangeMignoloZ)
DX_FIELD(slideFalanginaMignoloX)
DX_FIELD(slideFalangettaMignoloX)
DX_FIELD(slideFalangePolliceX)
DX_FIELD(slideFalangePolliceZ)
DX_FIELD(slideFalanginaPolliceX)
DX_FIELD(slideFalangettaPolliceX)
DX_FIELD(menuPolso)
DX_FIELD(ruotaPolso)
DX_FIELD(polsoXpiu)
DX_FIELD(polsoXmeno)
DX_FIELD(polsoYpiu)
DX_FIELD(polsoYmeno)
DX_FIELD(polsoZpiu)
DX_FIELD(polsoZmeno)
DX_FIELD(canAggiorna)
DX_FIELD(velocitaRotate)
DX_FIELD(velocitaRotateNew)
DX_FIELD(posTocco)
DX_FIELD(apriMano)
DX_FIELD(chiudiMano)
DX_METHOD(ConvertiTuttiAngoli)
DX_METHOD(ConvertiAngoloInRangeCorretto)
DX_METHOD(Aggiorna)
DX_METHOD(LimitaAngoliDita)
DX_METHOD(LimitaConstraintFalangette)
DX_METHOD(AggiornaTotale)
DX_METHOD(SettaSlider)
DX_METHOD(Iniz)
DX_METHOD(SelectMode)
DX_METHOD(ApriMenu)
DX_METHOD(ChiudiMenu)
DX_METHOD(ChiudiSelettori)
DX_METHOD(RuotaPolsoOn)
DX_METHOD(RuotaPolsoOff)
DX_METHOD(AggiornaPolso)
DX_METHOD(newPolsoRotazione)
DX_METHOD(ResetPolso)
DX_METHOD(ResetPerno)
DX_METHOD(RuotaPolsoUpdate)
DX_METHOD(DebugPolso)
DX_METHOD(ApriManoSwitch)
DX_METHOD(ChiudiManoSwitch)
DX_METHOD(ApriMano)
DX_METHOD(ChiudiMano)
DX_METHOD(SalvaOldPosition)
DX_METHOD(SalvaOldValue)
DX_METHOD(Undo)
DX_METHOD(SalvaPosa)
DX_METHOD(SalvaPosaUtente)
DX_METHOD(CaricaPosaUtente)
DX_METHOD(CaricaPosa)
DX_METHOD(CaricaPosaDaTesto)
DX_METHOD(CaricaPosaPreset)
DX_METHOD(CaricaPosa_1_Base)
DX_METHOD(CaricaPosa_2_Pugno)
DX_METHOD(CaricaPosa_3_Ok)
DX_METHOD(CaricaPosa_4_V)
DX_METHOD(CaricaPosa_5_PolliceSu)
DX_METHOD(CaricaPosa_6_Pistola)
DX_METHOD(CaricaPosa_7_Indica)
DX_METHOD(CaricaPosa_8_Arricciata)
DX_METHOD(CaricaPosa_9_Hawai)
DX_METHOD(CaricaPosa_10_Spider)
DX_METHOD(CaricaPosa_11_Spook)
DX_METHOD(CaricaPosa_12_Cigno)
DX_REFLECT_END()

namespace {

using movimento::Angolo;
using movimento::kAngoli;
using M = Movimento;

// One joint: its node and, per Euler component (x, y, z), the angle that drives it or the rig's
// fixed rest offset.
struct Giunto {
    // A pointer to member, not to an object: it lets the table be constexpr and shared, and is
    // resolved with this->* at each use.
    Ref<SceneObject> M::*nodo;
    const char* nome;
    // Null where no angle drives the component; riposo then supplies it.
    float M::*angolo[3];
    // Degrees. Read only where angolo is null, so the zeros under driven components have no
    // effect.
    float riposo[3];
};

// clang-format off
#define GIUNTO(nodo, x, y, z, rx, ry, rz) {&M::nodo, #nodo, {x, y, z}, {rx, ry, rz}}
// The fixed offsets repeat kRest in HandRig.cpp. Aggiorna replaces a joint's whole rotation, so if
// the two tables differed, a finger would shift away from the authored pose at the first Aggiorna
// even with its angles unchanged.
constexpr Giunto kGiunti[15] = {
    GIUNTO(falangeIndice, &M::falangeIndiceX, nullptr, &M::falangeIndiceZ, 0, -0.783f, 0),
    GIUNTO(falanginaIndice, &M::falanginaIndiceX, nullptr, nullptr, 0, -0.491f, -0.602f),
    GIUNTO(falangettaIndice, &M::falangettaIndiceX, nullptr, nullptr, 0, 0.857f, -0.007f),
    GIUNTO(falangeMedio, &M::falangeMedioX, nullptr, &M::falangeMedioZ, 0, 2.204f, 0),
    GIUNTO(falanginaMedio, &M::falanginaMedioX, nullptr, nullptr, 0, 0.273f, -0.663f),
    GIUNTO(falangettaMedio, &M::falangettaMedioX, nullptr, nullptr, 0, -0.531f, 1.444f),
    GIUNTO(falangeAnulare, &M::falangeAnulareX, nullptr, &M::falangeAnulareZ, 0, 3.477f, 0),
    GIUNTO(falanginaAnulare, &M::falanginaAnulareX, nullptr, nullptr, 0, 0.33f, -1.43f),
    GIUNTO(falangettaAnulare, &M::falangettaAnulareX, nullptr, nullptr, 0, -0.613f, 2.958f),
    GIUNTO(falangeMignolo, &M::falangeMignoloX, nullptr, &M::falangeMignoloZ, 0, 1.058f, 0),
    GIUNTO(falanginaMignolo, &M::falanginaMignoloX, nullptr, nullptr, 0, 0.469f, -0.768f),
    GIUNTO(falangettaMignolo, &M::falangettaMignoloX, nullptr, nullptr, 0, -0.808f, 1.47f),
    // The thumb's proximal bend is about Y; X is a fixed tilt.
    GIUNTO(falangePollice, nullptr, &M::falangePolliceX, &M::falangePolliceZ, -17.685f, 0, 0),
    GIUNTO(falanginaPollice, &M::falanginaPolliceX, nullptr, nullptr, 0, -15.626f, 10.83f),
    GIUNTO(falangettaPollice, &M::falangettaPolliceX, nullptr, nullptr, 0, 1.097f, -0.363f),
};
#undef GIUNTO
// clang-format on

// Distal coupling of the four fingers.
struct Accoppiamento {
    // The first two angles are only tested; the third is the one that gets relaxed.
    float M::*falange;
    float M::*falangina;
    float M::*falangetta;
    // Tied to the order of kAngoli: entries 3, 7, 11 and 15 are the falangetta angles of Indice,
    // Medio, Anulare and Mignolo. Reordering that table would send the value to another slider.
    int angoloFalangetta;  // index into kAngoli (its slider follows)
    // Degrees; the fingertip stops relaxing once it is at or below this angle.
    float soglia;
};
// Both this and kSogliaFalangina must be exceeded, strictly: a finger at exactly 80 and 90 degrees
// keeps its fingertip bend.
constexpr float kSogliaFalange = 80;
constexpr float kSogliaFalangina = 90;
constexpr float kRilassamento = 180;  // degrees per second
constexpr Accoppiamento kAccoppiamenti[4] = {
    {&M::falangeIndiceX, &M::falanginaIndiceX, &M::falangettaIndiceX, 3, 20},
    {&M::falangeMedioX, &M::falanginaMedioX, &M::falangettaMedioX, 7, 20},
    {&M::falangeAnulareX, &M::falanginaAnulareX, &M::falangettaAnulareX, 11, 10},
    {&M::falangeMignoloX, &M::falanginaMignoloX, &M::falangettaMignoloX, 15, 10},
};

// Opening and closing: the X sliders of the four fingers, proximal first, at these fractions of
// velocitaChiusura.
constexpr float kFrazioneFalange[3] = {1.0f, 0.6f, 0.4f};
// Rows follow kFrazioneFalange, columns the four fingers; the values index kAngoli. The spread
// angles (1, 5, 9, 13) and the thumb (16 to 19) are left out, so opening and closing do not touch
// them.
constexpr int kAngoliChiusura[3][4] = {{0, 4, 8, 12}, {2, 6, 10, 14}, {3, 7, 11, 15}};

// Wrist directions by code: button flag, axis string, chain node, Euler component, sign, limits.
struct DirezionePolso {
    // True while the direction's button is held; RuotaPolsoOn sets it and RuotaPolsoOff clears it.
    bool M::*flag;
    const char* asse;
    // Index into polsoPointer.
    int nodo;
    // 0 is X, 1 is Y, 2 is Z. It does not follow the letter in `asse`: "x+" turns the Y component
    // of node 0 and "y+" the X component of node 1.
    int componente;
    float segno;
    // Degrees, compared with the angle as localEulerAngles returns it plus the step. Both
    // directions of a pair carry the same limits.
    float minimo;
    float massimo;
};
// The order is relied on elsewhere: RuotaPolsoUpdate takes the axis from the pair (0-1, 2-3, 4-5)
// and the sign from even or odd, and kTastiPolso is parallel to it.
constexpr DirezionePolso kDirezioni[6] = {
    {&M::polsoXpiu, "x+", 0, 1, +1, 100, 260}, {&M::polsoXmeno, "x-", 0, 1, -1, 100, 260},
    {&M::polsoYpiu, "y+", 1, 0, +1, 0, 70},    {&M::polsoYmeno, "y-", 1, 0, -1, 0, 70},
    {&M::polsoZpiu, "z+", 2, 2, +1, 140, 230}, {&M::polsoZmeno, "z-", 2, 2, -1, 140, 230},
};
constexpr dx::KeyCode kTastiPolso[6] = {dx::KeyCode::S, dx::KeyCode::W, dx::KeyCode::E,
                                        dx::KeyCode::D, dx::KeyCode::R, dx::KeyCode::F};

// The index found is the selection code used everywhere else: it picks the marker in selettori and
// the sliders whose Angolo::codice matches. Gives -1 for a name that is not a known collider; the
// match is exact and case-sensitive.
int CodiceCollider(const std::string& nome) {
    for (int c = 0; c < int(Movimento::kNomiCollider.size()); ++c)
        if (nome == Movimento::kNomiCollider[c]) return c;
    return -1;
}

}  // namespace

// ---- wiring helpers ---------------------------------------------------------------------------

void Movimento::Manca(const char* campo) {
    // Many callers run every frame, so the set of names already reported keeps a missing reference
    // from filling the log: insert().second is true only the first time a name goes in.
    if (mancanti_.insert(campo).second) dx::Log::Warning(std::string("Movimento: ") + campo + " is not set");
}

// Returns null after reporting an unset reference, so each caller has to test the result. The
// pointer is borrowed from the object and is not kept between calls.
dx::SceneNode* Movimento::Nodo(const Ref<SceneObject>& obj, const char* campo) {
    if (obj) return &obj->node();
    Manca(campo);
    return nullptr;
}

void Movimento::Mostra(const Ref<SceneObject>& obj, bool on, const char* campo) {
    if (obj)
        obj->SetActive(on);
    else
        Manca(campo);
}

void Movimento::MostraSlider(const Ref<Slider>& s, bool on, const char* campo) {
    if (s)
        s->object().SetActive(on);
    else
        Manca(campo);
}

void Movimento::ImpostaSlider(const Ref<Slider>& s, float valore, const char* campo) {
    if (s)
        s->SetValue(valore);
    else
        Manca(campo);
}

// ---- rig and angles ---------------------------------------------------------------------------

void Movimento::Start() {
    dx::Screen::SetKeepAwake(true);

    dx::SceneNode* nodoPolso = Nodo(polso, "polso");
    dx::SceneNode* catena = Nodo(polsoPointer[2], movimento::kNomiPolso[2]);
    // Hangs the wrist under the last node of the pointer chain, so that turning that node through
    // newPolsoRotazione carries the whole hand. The finger angles read below are local and do not
    // depend on this.
    if (nodoPolso && catena) nodoPolso->SetParent(catena, true);

    // The authored pose: each angle from the Euler component it drives.
    for (const Giunto& g : kGiunti) {
        dx::SceneNode* n = Nodo(this->*g.nodo, g.nome);
        if (!n) continue;
        const Vector3 e = n->localEulerAngles();
        // Example: for falangePollice the X component has no angle and is skipped, Y goes into
        // falangePolliceX and Z into falangePolliceZ.
        for (int k = 0; k < 3; ++k)
            if (g.angolo[k]) this->*g.angolo[k] = e[k];
    }
    // The conversion has to come before the sliders are filled, since their limits are signed: a
    // component read as 278.8 must reach its slider as -81.2.
    ConvertiTuttiAngoli();
    SettaSlider();
    // Set last on purpose. While SettaSlider is still pushing values, AggiornaTotale returns
    // early; otherwise the first slider to change would copy the sliders not yet filled over the
    // angles just read.
    inizializzato = true;
}

void Movimento::Update() {
    if (apriMano) ApriMano();
    if (chiudiMano) ChiudiMano();
    if (selectMode) {
        // Two or more fingers are ignored, so a gesture with several fingers is not read as a tap.
        // The mouse is consulted only when there is no touch at all.
        if (dx::Input::touchCount() == 1) {
            const dx::Touch t = dx::Input::GetTouch(0);
            GestisciTocco(t.phase, t.position, t.fingerId);
        } else if (dx::Input::touchCount() == 0) {
            // A desktop has no touches: the left mouse button taps as a single finger would.
            const Vector3 m = dx::Input::mousePosition();
            if (dx::Input::GetMouseButtonDown(0))
                GestisciTocco(dx::TouchPhase::Began, {m.x, m.y}, kPuntatoreMouse);
            else if (dx::Input::GetMouseButtonUp(0))
                GestisciTocco(dx::TouchPhase::Ended, {m.x, m.y}, kPuntatoreMouse);
        }
    }
    // Runs after the opening, closing and touch steps so that their changes show in the same
    // frame. The fingertip limit comes afterwards, so its correction reaches the nodes at the next
    // Aggiorna.
    if (canAggiorna) Aggiorna();
    if (polsoXpiu || polsoXmeno || polsoYpiu || polsoYmeno || polsoZpiu || polsoZmeno) AggiornaPolso();
    LimitaConstraintFalangette();
}

void Movimento::ConvertiTuttiAngoli() {
    for (const Angolo& a : kAngoli) this->*a.valore = ConvertiAngoloInRangeCorretto(this->*a.valore);
}

// Takes off one turn at most: 278.8 becomes -81.2, 180 stays 180, and values below -180 come back
// unchanged. The result is in (-180, 180] for inputs above -180 and up to 540.
float Movimento::ConvertiAngoloInRangeCorretto(float angolo) {
    return angolo > 180 ? angolo - 360 : angolo;
}

// Builds each joint's rotation from all three components, driven or fixed, and never from the
// node's present rotation, so errors cannot build up over frames. A joint without a node is
// skipped and the others still move.
void Movimento::Aggiorna() {
    LimitaAngoliDita();
    for (const Giunto& g : kGiunti) {
        dx::SceneNode* n = Nodo(this->*g.nodo, g.nome);
        if (!n) continue;
        Vector3 e;
        for (int k = 0; k < 3; ++k) e[k] = g.angolo[k] ? this->*g.angolo[k] : g.riposo[k];
        n->SetLocalRotation(dx::Quaternion::Euler(e));
    }
}

// Brings each field into its slider's range, in place. An angle whose slider is missing has no
// known range and is left as it is.
void Movimento::LimitaAngoliDita() {
    for (const Angolo& a : kAngoli) {
        const Ref<Slider>& s = this->*a.slider;
        if (!s) {
            Manca(a.nomeSlider);
            continue;
        }
        float& v = this->*a.valore;
        const float lo = s->minValue(), hi = s->maxValue();
        if (std::isnan(v)) {
            // No side to clamp to: keep what the slider shows.
            const float shown = s->value();
            dx::Log::Warning(std::string("Movimento: ") + a.nome +
                             " is not a number; it keeps its slider's value");
            // The slider may itself hold NaN, in which case its lower limit is the last resort. A
            // NaN left in the field would pass both comparisons below and end up in the joint's
            // rotation.
            v = std::isnan(shown) ? lo : shown;
        }
        // The same rotation in the signed range first: tables store some thumb angles above 180
        // (278.8 is -81.2), and the joint limits are signed.
        v = ConvertiAngoloInRangeCorretto(v);
        if (v < lo)
            v = lo;
        else if (v > hi)
            v = hi;
    }
}

// Relaxes a fingertip while the two joints before it are strongly bent. At 1/60 s a step is 3
// degrees: an Indice fingertip at 45 falls to 21 after eight frames and 18 after nine, then stops,
// being under its threshold of 20. It can thus end below the threshold by less than one step.
void Movimento::LimitaConstraintFalangette() {
    const float passo = kRilassamento * dx::Time::deltaTime();
    for (const Accoppiamento& c : kAccoppiamenti) {
        float& punta = this->*c.falangetta;
        if (this->*c.falange > kSogliaFalange && this->*c.falangina > kSogliaFalangina && punta > c.soglia)
            punta -= passo;
        const Angolo& a = kAngoli[c.angoloFalangetta];
        // Done for all four fingers whether or not they relaxed, so these sliders are set from the
        // fields every frame.
        ImpostaSlider(this->*a.slider, punta, a.nomeSlider);
    }
}

// Copies every slider, not just the one that moved, so the sliders must agree with the fields
// whenever this is let through. The two flags hold it back during start-up and Undo, when they do
// not agree yet.
void Movimento::AggiornaTotale() {
    if (!inizializzato || scritturaSospesa_) return;
    for (const Angolo& a : kAngoli) {
        if (const Ref<Slider>& s = this->*a.slider)
            this->*a.valore = s->value();
        else
            Manca(a.nomeSlider);
    }
    Mostra(pulsanteUndo, true, "pulsanteUndo");
}

void Movimento::SettaSlider() {
    for (const Angolo& a : kAngoli) ImpostaSlider(this->*a.slider, this->*a.valore, a.nomeSlider);
}

void Movimento::Iniz() {
    inizializzato = true;
}

// ---- selection --------------------------------------------------------------------------------

void Movimento::GestisciTocco(dx::TouchPhase fase, Vector2 posizione, int puntatore) {
    if (fase == dx::TouchPhase::Began) {
        posTocco = posizione;
        // A press on a slider or a button belongs to the UI however little it moves: it must not
        // select the part behind the control.
        const dx::EventSystem* eventi = dx::EventSystem::Current();
        toccoSuUI_ = eventi && eventi->IsPointerOverUI(puntatore);
    }
    if (fase != dx::TouchPhase::Ended) return;
    // A tap is a release less than sogliaTap from where the press began, in screen units; a longer
    // movement is a drag and selects nothing.
    if (toccoSuUI_ || !((posizione - posTocco).magnitude() < sogliaTap)) return;
    dx::Log::Info("S");

    dx::Camera* camera = dx::Camera::main();
    if (!camera) {
        Manca("main camera");
        return;
    }
    dx::RaycastHit hit;
    const dx::Ray raggio = camera->ScreenPointToRay(Vector3(posizione.x, posizione.y, 0));
    // A ray that hits nothing leaves the selection, the markers and the open menu as they were.
    if (!dx::Physics::Raycast(raggio, hit, kDistanzaRaggio, layerMask) || !hit.collider) return;
    const std::string& nome = hit.collider->object().name();
    dx::Log::Info(nome);
    Seleziona(nome);
}

void Movimento::Seleziona(const std::string& nome) {
    // The common stem of Falange, Falangina and Falangetta, so one test covers every phalanx
    // collider. Old markers must be hidden before the new one is shown below.
    if (nome.find("Falan") != std::string::npos) {
        ChiudiSelettori();
        if (interf)
            Mostra(interf->testoSelect, false, "interf.testoSelect");
        else
            Manca("interf");
    }
    niente = false;
    const int c = CodiceCollider(nome);
    if (c < 0) {
        // Something was hit that is not part of the hand's selection; selezionato keeps its
        // earlier value, so `niente` has to be checked along with it.
        niente = true;
        return;
    }
    selezionato = c;
    if (c < int(selettori.size()))
        Mostra(selettori[c], true, "selettori[]");
    else
        Manca("selettori[]");
    ApriMenu(c);
}

// Toggles free posing. canAggiorna follows selectMode, so outside this mode the fields are not
// written to the joints each frame; opening and closing the hand still work because MuoviDita
// calls Aggiorna itself.
void Movimento::SelectMode() {
    if (selectMode) {
        selectMode = false;
        canAggiorna = false;
        ChiudiMenu();
        ChiudiSelettori();
        if (interf)
            interf->TogliMenuFreePose();
        else
            Manca("interf");
    } else {
        selectMode = true;
        if (interf)
            interf->MenuFreePose();
        else
            Manca("interf");
        canAggiorna = true;
    }
}

void Movimento::ApriMenu(int num) {
    ChiudiMenu();
    if (num == kCodicePolso) {
        Mostra(menuPolso, true, "menuPolso");
        return;
    }
    // One code may own several sliders: code 0 shows both falangeIndiceX and falangeIndiceZ, code
    // 1 only falanginaIndiceX.
    for (const Angolo& a : kAngoli)
        if (a.codice == num) MostraSlider(this->*a.slider, true, a.nomeSlider);
}

void Movimento::ChiudiMenu() {
    for (const Angolo& a : kAngoli) MostraSlider(this->*a.slider, false, a.nomeSlider);
    Mostra(menuPolso, false, "menuPolso");
}

void Movimento::ChiudiSelettori() {
    for (const Ref<SceneObject>& s : selettori)
        if (s && s->activeSelf()) s->SetActive(false);
}

// ---- wrist ------------------------------------------------------------------------------------

void Movimento::RuotaPolsoOn(std::string asse) {
    for (const DirezionePolso& d : kDirezioni)
        if (asse == d.asse) {
            this->*d.flag = true;
            return;
        }
}

void Movimento::RuotaPolsoOff(std::string asse) {
    for (const DirezionePolso& d : kDirezioni)
        if (asse == d.asse) {
            this->*d.flag = false;
            return;
        }
}

void Movimento::AggiornaPolso() {
    // Each held direction is applied in turn, so diagonal movement works. Opposite buttons held
    // together cancel out away from the limits.
    for (int c = 0; c < 6; ++c)
        if (this->*kDirezioni[c].flag) newPolsoRotazione(c);
}

void Movimento::newPolsoRotazione(int direzione) {
    if (direzione < 0 || direzione >= 6) return;
    const DirezionePolso& d = kDirezioni[direzione];
    dx::SceneNode* n = Nodo(polsoPointer[d.nodo], movimento::kNomiPolso[d.nodo]);
    if (!n) return;
    const float passo = velocitaRotateNew * dx::Time::deltaTime();
    Vector3 e = n->localEulerAngles();
    const float v = e[d.componente] + d.segno * passo;
    // Clamped before it is written, so the component cannot run past its limit and wrap round: 1
    // minus a step of 2 gives 0 for "y-", not 359, and 258 plus 3 stops at 260 for "x+".
    e[d.componente] = v < d.minimo ? d.minimo : std::min(v, d.massimo);
    n->SetLocalEulerAngles(e);
}

void Movimento::ResetPolso() {
    for (int k = 0; k < 3; ++k)
        if (dx::SceneNode* n = Nodo(polsoPointer[k], movimento::kNomiPolso[k]))
            n->SetLocalEulerAngles(kRiposoPolso[k]);
}

void Movimento::ResetPerno() {
    if (dx::SceneNode* n = Nodo(perno, "perno")) n->SetEulerAngles(Vector3(0, 0, 0));
}

// Turns the wrist node itself about the axes of ruotaPolso, with no limits, whereas
// newPolsoRotazione turns the pointer chain within limits. The pivot is the node's own position,
// so it rotates in place.
void Movimento::RuotaPolsoUpdate() {
    dx::SceneNode* n = Nodo(polso, "polso");
    dx::SceneNode* assi = Nodo(ruotaPolso, "ruotaPolso");
    if (!n || !assi) return;
    const float angolo = velocitaRotate * dx::Time::deltaTime();
    // Pairs of directions: up, right, forward of ruotaPolso; the "più" button turns negatively.
    for (int c = 0; c < 6; ++c) {
        if (!(this->*kDirezioni[c].flag)) continue;
        const Vector3 asse = c < 2 ? assi->up() : (c < 4 ? assi->right() : assi->forward());
        // The sign comes from the parity of c, not from DirezionePolso::segno, whose sign is the
        // opposite.
        n->RotateAround(n->position(), asse, c % 2 == 0 ? -angolo : angolo);
    }
}

// Keyboard control of the same six directions, with the same limits: S and W for x+ and x-, E and
// D for y+ and y-, R and F for z+ and z-.
void Movimento::DebugPolso() {
    for (int c = 0; c < 6; ++c)
        if (dx::Input::GetKey(kTastiPolso[c])) newPolsoRotazione(c);
}

// ---- open / close -----------------------------------------------------------------------------

void Movimento::ApriManoSwitch(bool val) {
    // Only records the state; Update calls ApriMano every frame while it stays true, so the caller
    // must pass false to stop the movement.
    apriMano = val;
    Mostra(pulsanteUndo, false, "pulsanteUndo");
}

void Movimento::ChiudiManoSwitch(bool val) {
    chiudiMano = val;
    Mostra(pulsanteUndo, false, "pulsanteUndo");
}

// `passo` is in degrees, negative to open. With a step of 2 the proximal sliders move by 2, the
// middle ones by 1.2 and the distal ones by 0.8. The sliders are moved rather than the fields,
// which take the new values through AggiornaTotale before Aggiorna poses the joints.
void Movimento::MuoviDita(float passo) {
    for (int f = 0; f < 3; ++f)
        for (int i : kAngoliChiusura[f]) {
            const Angolo& a = kAngoli[i];
            if (const Ref<Slider>& s = this->*a.slider)
                s->SetValue(s->value() + kFrazioneFalange[f] * passo);
            else
                Manca(a.nomeSlider);
        }
    Aggiorna();
    // Comes after the slider changes because AggiornaTotale shows the undo button each time it
    // copies them.
    if (pulsanteUndo && pulsanteUndo->activeSelf()) pulsanteUndo->SetActive(false);
}

void Movimento::ApriMano() {
    MuoviDita(-dx::Time::deltaTime() * velocitaChiusura);
}

void Movimento::ChiudiMano() {
    MuoviDita(dx::Time::deltaTime() * velocitaChiusura);
}

// ---- undo -------------------------------------------------------------------------------------

void Movimento::SalvaOldPosition() {
    dx::Log::Info("Salvaold");
    for (const Angolo& a : kAngoli) {
        if (const Ref<Slider>& s = this->*a.slider)
            this->*a.salvato = s->value();
        else
            Manca(a.nomeSlider);
    }
}

void Movimento::SalvaOldValue() {
    dx::Log::Info("Valori Salvati");
    for (const Angolo& a : kAngoli) this->*a.salvato = this->*a.valore;
}

// Restores a single level: the saved copies are not consumed, so a second call gives the same
// pose. The joints are not written here; they follow at the next Aggiorna.
void Movimento::Undo() {
    if (!inizializzato) return;
    for (const Angolo& a : kAngoli) this->*a.valore = this->*a.salvato;
    // Without the suspension the first slider pushed would copy every slider, still showing the
    // changed pose, back over the restored angles.
    scritturaSospesa_ = true;
    SettaSlider();
    scritturaSospesa_ = false;
    Mostra(pulsanteUndo, false, "pulsanteUndo");
}
