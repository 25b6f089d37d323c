/*
 * Builds a hand scene in code and drives it frame by frame. SetUp creates the nodes, sliders,
 * markers and colliders and wires them into Movimento, finding the joint and slider fields by name
 * through reflection. Avvia, Avanza and Tocca then step the engine, and the other helpers read the
 * result back or turn a collider into a screen point. The name, range and slider tables share one
 * index, as do the joint table and the created joints, so reordering one means reordering its
 * partners.
 */
#include "hand/RigMano.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <unistd.h>

#include "platform/app/Application.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Slider.h"
#include "ui/Interfaccia.h"

using namespace dx;

// Each string must be the exact name of a Movimento field. SetUp also derives the slider names
// from them, so a renamed angle changes its slider's field name as well.
const std::array<const char*, RigMano::kAngoli> RigMano::kNomiAngoli = {
    "falangeIndiceX",  "falangeIndiceZ",  "falanginaIndiceX",  "falangettaIndiceX",
    "falangeMedioX",   "falangeMedioZ",   "falanginaMedioX",   "falangettaMedioX",
    "falangeAnulareX", "falangeAnulareZ", "falanginaAnulareX", "falangettaAnulareX",
    "falangeMignoloX", "falangeMignoloZ", "falanginaMignoloX", "falangettaMignoloX",
    "falangePolliceX", "falangePolliceZ", "falanginaPolliceX", "falangettaPolliceX"};

// Bends from a little back to fully curled, spreads either way, the thumb's proximal joint over the
// wide range its poses use.
const std::array<Intervallo, RigMano::kAngoli> RigMano::kIntervalli = {{
    {-30, 90},   {-25, 25},  {0, 120},   {-15, 90},  // Indice
    {-30, 90},   {-25, 25},  {0, 120},   {-15, 90},  // Medio
    {-30, 90},   {-25, 25},  {0, 120},   {-15, 90},  // Anulare
    {-30, 90},   {-25, 25},  {0, 120},   {-15, 90},  // Mignolo
    {-100, 300}, {-90, 300}, {-30, 100}, {-30, 90},  // Pollice
}};

namespace {
// Joint nodes in joint-table order and the local Euler angles the rig is authored in.
struct GiuntoRig {
    // Used both as the scene object's name and as the Movimento field that receives the object.
    const char* nome;
    int genitore;  // index of the parent joint, -1 = the wrist
    Vector3 euler;
};
// A parent must come before its children, because SetUp creates the joints in one pass and looks
// the parent up among those already made. Angles of 355 and 350 are -5 and -10 written in the 0 to
// 360 range.
const GiuntoRig kRig[15] = {
    {"falangeIndice", -1, {10, -0.783f, 355}},        {"falanginaIndice", 0, {15, -0.491f, -0.602f}},
    {"falangettaIndice", 1, {5, 0.857f, -0.007f}},    {"falangeMedio", -1, {10, 2.204f, 0}},
    {"falanginaMedio", 3, {15, 0.273f, -0.663f}},     {"falangettaMedio", 4, {5, -0.531f, 1.444f}},
    {"falangeAnulare", -1, {10, 3.477f, 5}},          {"falanginaAnulare", 6, {15, 0.33f, -1.43f}},
    {"falangettaAnulare", 7, {5, -0.613f, 2.958f}},   {"falangeMignolo", -1, {10, 1.058f, 10}},
    {"falanginaMignolo", 9, {15, 0.469f, -0.768f}},   {"falangettaMignolo", 10, {5, -0.808f, 1.47f}},
    {"falangePollice", -1, {-17.685f, 40, 350}},      {"falanginaPollice", 12, {20, -15.626f, 10.83f}},
    {"falangettaPollice", 13, {10, 1.097f, -0.363f}},
};

constexpr float kProfondita = 10;  // distance of the collider row from the camera
// Neighbours in the row are 0.8 apart and a sphere is 0.6 wide, which leaves a gap of 0.2, so a
// ray cannot meet two of them at the same depth.
constexpr float kRaggio = 0.3f;

// Centres the row on x = 0: code 0 lands at -6 and code 15 at 6. SetUp places the spheres with it
// and Pixel aims with it, so the two cannot drift apart.
Vector3 PosizioneCollider(int codice) {
    return {(codice - 7.5f) * 0.8f, 1, kProfondita};
}

struct ColliderExtra {
    const char* nome;
    Vector3 pos;
    int strato;
};
// These sit at height 3, clear of the selection row at height 1. Only the last is on layer 0,
// which the mask set in SetUp leaves out.
const ColliderExtra kExtra[3] = {
    {RigMano::kSfondo, {0, 3, kProfondita}, RigMano::kStrato},
    {RigMano::kFalangeFinta, {3, 3, kProfondita}, RigMano::kStrato},
    {RigMano::kFuori, {-3, 3, kProfondita}, 0},
};

SceneObject* Sfera(const char* nome, Vector3 pos, int strato) {
    auto* o = SceneObject::Create(nome);
    o->node().SetPosition(pos);
    o->SetLayer(strato);
    o->AddComponent<SphereCollider>()->radius = kRaggio;
    return o;
}
}  // namespace

// The process id separates test processes running at once, and the counter separates cases within
// one process, so no two share a folder. The store is made current here because the fixture
// declares dati before engine, and the engine is therefore constructed with it in place.
RigMano::Dati::Dati() {
    static int numero = 0;
    cartella = std::filesystem::temp_directory_path() /
               ("dexilo_hand_" + std::to_string(::getpid()) + "_" + std::to_string(++numero));
    std::filesystem::create_directories(cartella);
    prefs = std::make_unique<Prefs>(cartella / Prefs::kFileName);
    Prefs::SetCurrent(prefs.get());
}

// The current pointer is cleared before the store is destroyed, so it never dangles, and the store
// goes before its folder is deleted. Passing an error code makes a failed removal silent instead
// of throwing out of a destructor.
RigMano::Dati::~Dati() {
    Prefs::SetCurrent(nullptr);
    prefs.reset();
    std::error_code ec;
    std::filesystem::remove_all(cartella, ec);
}

void RigMano::SetUp() {
    // A fixed size keeps the points returned by Pixel the same on every machine.
    Screen::SetSize(800, 600);
    Screen::SetKeepAwake(false);

    auto* camObj = SceneObject::Create("Main Camera");
    camera = camObj->AddComponent<Camera>();
    camera->isMainCamera = true;

    auto* shell = SceneObject::Create("Interfaccia");
    interf = shell->AddComponent<Interfaccia>();
    testoSelect = SceneObject::Create("testoSelect", shell);
    testoSelect->SetActive(false);
    interf->testoSelect = testoSelect;

    auto* manoObj = SceneObject::Create("Mano");
    mov = manoObj->AddComponent<Movimento>();
    mov->interf = interf;

    // Wrist chain in its rest pose; the wrist starts beside it and is hung under it at Start.
    SceneNode* sopra = nullptr;
    // sopra is null for the first node, which becomes a root, and then points at the node just
    // made, so each one hangs under the one before.
    for (int k = 0; k < 3; ++k) {
        catena[k] = SceneObject::Create("polsoPointer" + std::to_string(k), sopra);
        catena[k]->node().SetLocalEulerAngles(Movimento::kRiposoPolso[k]);
        sopra = &catena[k]->node();
        mov->polsoPointer[k] = catena[k];
    }
    polso = SceneObject::Create("polso");
    polso->node().SetPosition({0, -2, 5});
    mov->polso = polso;

    for (int i = 0; i < 15; ++i) {
        const GiuntoRig& g = kRig[i];
        SceneNode* genitore = g.genitore < 0 ? &polso->node() : &giunti[g.genitore]->node();
        giunti[i] = SceneObject::Create(g.nome, genitore);
        giunti[i]->node().SetLocalPosition({0, 0.3f, 0});
        giunti[i]->node().SetLocalEulerAngles(g.euler);
    }
    const TypeInfo& tipo = Movimento::StaticType();
    // Reflection lets the joint table fill fifteen separate fields without naming each of them.
    for (int i = 0; i < 15; ++i)
        tipo.FindFieldInHierarchy(kRig[i].nome)->set(ReflectPtr(mov), ToValue(giunti[i]));

    auto* pannello = SceneObject::Create("Pannello");
    for (int i = 0; i < kAngoli; ++i) {
        std::string nome = kNomiAngoli[i];
        // Capitalises the first letter, so falangeIndiceX gives slideFalangeIndiceX, which is both
        // the object's name and the field's.
        nome[0] = char(std::toupper(nome[0]));
        auto* o = SceneObject::Create("slide" + nome, pannello);
        slider[i] = o->AddComponent<Slider>();
        slider[i]->SetMaxValue(kIntervalli[i].massimo);
        slider[i]->SetMinValue(kIntervalli[i].minimo);
        // Bound after the limits are set, so setting them cannot call AggiornaTotale on a
        // half-wired rig.
        slider[i]->onValueChanged.Bind(mov, "AggiornaTotale");
        o->SetActive(false);
        tipo.FindFieldInHierarchy("slide" + nome)->set(ReflectPtr(mov), ToValue(slider[i]));
    }

    // The selection code c ties together the marker, the collider's name and its place in the row,
    // so markers must be pushed in code order.
    for (int c = 0; c < 16; ++c) {
        selettori[c] = SceneObject::Create("Selettore" + std::to_string(c));
        selettori[c]->SetActive(false);
        mov->selettori.push_back(selettori[c]);
        Sfera(Movimento::kNomiCollider[c], PosizioneCollider(c), kStrato);
    }
    for (const ColliderExtra& e : kExtra) Sfera(e.nome, e.pos, e.strato);
    // Bit 8 alone, or 256.
    mov->layerMask = 1u << kStrato;

    menuPolso = SceneObject::Create("menuPolso");
    menuPolso->SetActive(false);
    mov->menuPolso = menuPolso;
    pulsanteUndo = SceneObject::Create("pulsanteUndo");
    pulsanteUndo->SetActive(false);
    mov->pulsanteUndo = pulsanteUndo;
    perno = SceneObject::Create("perno");
    mov->perno = perno;
    ruotaPolso = SceneObject::Create("ruotaPolso");
    mov->ruotaPolso = ruotaPolso;
}

void RigMano::Avvia() {
    engine.Step();
}

float RigMano::Angolo(const std::string& nome) const {
    // Starts as NaN, which equals nothing, so a conversion that left it untouched would fail any
    // comparison in the test.
    float v = NAN;
    FromValue(Movimento::StaticType().FindFieldInHierarchy(nome)->get(ReflectPtr(mov)), v);
    return v;
}

// Writes the field alone; the slider keeps its value and AggiornaTotale is not called from here.
void RigMano::ImpostaAngolo(const std::string& nome, float v) {
    Movimento::StaticType().FindFieldInHierarchy(nome)->set(ReflectPtr(mov), Value(v));
}

Slider* RigMano::SliderDi(const std::string& nomeAngolo) const {
    for (int i = 0; i < kAngoli; ++i)
        if (nomeAngolo == kNomiAngoli[i]) return slider[i];
    // Records a failure without stopping the test, so the caller still gets a null pointer.
    ADD_FAILURE() << "no angle " << nomeAngolo;
    return nullptr;
}

// Projects through the camera as it stands now, so ask again after moving the camera or changing
// its projection.
Vector2 RigMano::Pixel(int codice) const {
    return Vector2(camera->WorldToScreenPoint(PosizioneCollider(codice)));
}

Vector2 RigMano::Pixel(const char* nome) const {
    for (const ColliderExtra& e : kExtra)
        if (std::string(nome) == e.nome) return Vector2(camera->WorldToScreenPoint(e.pos));
    ADD_FAILURE() << "no collider " << nome;
    return {};
}

void RigMano::Tocca(Vector2 da, Vector2 a) {
    // Press and release are queued for separate frames, so one frame sees the finger down before
    // another sees it lifted.
    engine.input().QueueFingerDown(0, da);
    engine.Step();
    engine.input().QueueFingerUp(0, a);
    engine.Step();
}

void RigMano::Avanza(int frames, double secondi) {
    // The previous step length is not restored here, so set it again if later frames need a
    // different one.
    engine.manualClock()->SetStep(secondi);
    engine.Run(frames);
}

int RigMano::SelettoriAccesi() const {
    int n = 0;
    for (auto* s : selettori) n += s->activeSelf() ? 1 : 0;
    return n;
}

int RigMano::Righe(const std::string& testo) const {
    int n = 0;
    for (const LogLine& l : log.lines()) n += l.text == testo ? 1 : 0;
    return n;
}

// Names follow joint-table order, whatever order the sliders were shown in, so tests can compare
// the whole string.
std::string RigMano::SliderVisibili() const {
    std::string out;
    for (auto* s : slider)
        if (s->object().activeSelf()) out += (out.empty() ? "" : ",") + s->object().name();
    return out;
}

::testing::AssertionResult StessaRotazione(const Quaternion& a, const Quaternion& b, float tol) {
    // Component-wise after aligning signs: a dot product near 1 cannot tell hundredths of a degree.
    const float s = Quaternion::Dot(a, b) < 0 ? -1.0f : 1.0f;
    // Takes the largest component difference. A turn of 0.01 degrees can shift a component by
    // about 0.000087, well over the default tolerance of 0.00001.
    const float d = std::max({std::fabs(a.x - s * b.x), std::fabs(a.y - s * b.y), std::fabs(a.z - s * b.z),
                              std::fabs(a.w - s * b.w)});
    if (d <= tol) return ::testing::AssertionSuccess();
    const Vector3 ea = a.eulerAngles(), eb = b.eulerAngles();
    return ::testing::AssertionFailure() << "euler (" << ea.x << ", " << ea.y << ", " << ea.z << ") vs ("
                                         << eb.x << ", " << eb.y << ", " << eb.z << ")";
}
