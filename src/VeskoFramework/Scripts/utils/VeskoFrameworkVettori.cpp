// Clamping, remapping, component edits, points and comparisons.
#include <cmath>

#include "VeskoFramework/Scripts/utils/Box.h"
#include "VeskoFramework/Scripts/utils/Sfera.h"
#include "VeskoFramework/Scripts/utils/VeskoFramework.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"

using dx::Vector2;
using dx::Vector3;

namespace {

// Component slot of a vector for an axis, or nullptr when the axis is not one the vector has.
float* Componente(Vector3& v, Asse asse) {
    switch (asse) {
        case Asse::X:
            return &v.x;
        case Asse::Y:
            return &v.y;
        case Asse::Z:
            return &v.z;
    }
    return nullptr;
}

// A Vector2 has no Z, so that axis gives nullptr and edits made through ConComponente leave the
// vector as it was.
float* Componente(Vector2& v, Asse asse) {
    switch (asse) {
        case Asse::X:
            return &v.x;
        case Asse::Y:
            return &v.y;
        default:
            return nullptr;
    }
}

// Shared core of the single-axis edits: f receives the current component and returns the new one.
// v is a copy, so the caller's vector is untouched. Adding 5 on X to (1, 2, 3) calls f(1) and
// returns (6, 2, 3); an axis without a slot returns v unchanged.
template <class V, class F>
V ConComponente(V v, Asse asse, F f) {
    if (float* c = Componente(v, asse)) *c = f(*c);
    return v;
}

}  // namespace

// ---- clamping and remapping --------------------------------------------------------------------

float VeskoFramework::Clamp(float numero, float valoreMinimo, float valoreMassimo) {
    // The lower bound is tested first, so it wins if the bounds are swapped and the number is
    // below it: Clamp(5, 10, 0) is 10. NaN fails both tests and is returned as it is.
    if (numero < valoreMinimo) return valoreMinimo;
    if (numero > valoreMassimo) return valoreMassimo;
    return numero;
}
float VeskoFramework::Limita(float numero, float valoreMinimo, float valoreMassimo) {
    return Clamp(numero, valoreMinimo, valoreMassimo);
}
float VeskoFramework::Clamp01(float numero) {
    return Clamp(numero, 0.0f, 1.0f);
}

// The three-component ClampaX, ClampaY and ClampaZ go through LimitaX, LimitaY and LimitaZ to the
// Limita that takes an axis, and from there to Clamp, so a change to Clamp reaches them all.
Vector3 VeskoFramework::ClampaX(Vector3 v, float minimo, float massimo) {
    return LimitaX(v, minimo, massimo);
}
Vector3 VeskoFramework::ClampaY(Vector3 v, float minimo, float massimo) {
    return LimitaY(v, minimo, massimo);
}
Vector3 VeskoFramework::ClampaZ(Vector3 v, float minimo, float massimo) {
    return LimitaZ(v, minimo, massimo);
}
Vector2 VeskoFramework::ClampaX(Vector2 v, float minimo, float massimo) {
    return {Clamp(v.x, minimo, massimo), v.y};
}
Vector2 VeskoFramework::ClampaY(Vector2 v, float minimo, float massimo) {
    return {v.x, Clamp(v.y, minimo, massimo)};
}
// One range serves all the components: (-2, 0.5, 3) within 0 to 1 becomes (0, 0.5, 1).
Vector3 VeskoFramework::ClampaComponenti(Vector3 v, float minimo, float massimo) {
    return {Clamp(v.x, minimo, massimo), Clamp(v.y, minimo, massimo), Clamp(v.z, minimo, massimo)};
}
Vector2 VeskoFramework::ClampaComponenti(Vector2 v, float minimo, float massimo) {
    return {Clamp(v.x, minimo, massimo), Clamp(v.y, minimo, massimo)};
}
Vector3 VeskoFramework::LimitaX(Vector3 v, float min, float max) {
    return Limita(v, Asse::X, min, max);
}
Vector3 VeskoFramework::LimitaY(Vector3 v, float min, float max) {
    return Limita(v, Asse::Y, min, max);
}
Vector3 VeskoFramework::LimitaZ(Vector3 v, float min, float max) {
    return Limita(v, Asse::Z, min, max);
}
// An axis value outside the enum leaves the vector unclamped instead of failing.
Vector3 VeskoFramework::Limita(Vector3 v, Asse asse, float min, float max) {
    return ConComponente(v, asse, [&](float c) { return Clamp(c, min, max); });
}
Vector3 VeskoFramework::ClampBox(Vector3 v, const Box& box) {
    return box.Clampa(v);
}

float VeskoFramework::Remappa(float valore, float minimoOriginale, float massimoOriginale, float minimoNuovo,
                              float massimoNuovo) {
    // Turns the value into a fraction of the old range and applies it to the new one. Nothing is
    // clamped: from 0..10 to 0..100, 5 gives 50 and 15 gives 150. A new range running downwards
    // works too, so 2 from 0..10 to 100..0 gives 80. The two original bounds must differ, as their
    // difference is the divisor.
    return (valore - minimoOriginale) / (massimoOriginale - minimoOriginale) * (massimoNuovo - minimoNuovo) +
           minimoNuovo;
}
float VeskoFramework::Remap(float valore, float minimoOriginale, float massimoOriginale, float minimoNuovo,
                            float massimoNuovo) {
    return Remappa(valore, minimoOriginale, massimoOriginale, minimoNuovo, massimoNuovo);
}
// The vector holds the two ends, x at 0 and y at 1. An empty curve means a straight line: (10, 20)
// at 0.25 gives 12.5.
float VeskoFramework::Lerpa(Vector2 vettore, float parametro, const Curva& curva) {
    // The curve sees the raw parameter, and clamping comes after it. A curve that overshoots is
    // therefore held at the ends, and a parameter of 3 without a curve gives vettore.y.
    const float t = curva ? curva(parametro) : parametro;
    return vettore.x + (vettore.y - vettore.x) * Clamp01(t);
}

// Wraps the engine curve as a Curva and reuses the overload above. Capturing by reference is
// enough because the wrapper is used only during this call.
float VeskoFramework::Lerpa(Vector2 vettore, float parametro, const dx::AnimationCurve& curva) {
    return Lerpa(vettore, parametro, [&curva](float t) { return curva.Evaluate(t); });
}

// ---- component edits ---------------------------------------------------------------------------

Vector3 VeskoFramework::ModificaX(Vector3 v, float valore) {
    return Modifica(v, Asse::X, valore);
}
Vector3 VeskoFramework::ModificaY(Vector3 v, float valore) {
    return Modifica(v, Asse::Y, valore);
}
Vector3 VeskoFramework::ModificaZ(Vector3 v, float valore) {
    return Modifica(v, Asse::Z, valore);
}
Vector2 VeskoFramework::ModificaX(Vector2 v, float valore) {
    return Modifica(v, Asse::X, valore);
}
Vector2 VeskoFramework::ModificaY(Vector2 v, float valore) {
    return Modifica(v, Asse::Y, valore);
}
// Every three-component setter, and the AzzeraAsse family with a value of 0, ends here. The lambda
// ignores the old component and returns the new value.
Vector3 VeskoFramework::Modifica(Vector3 v, Asse asse, float valore) {
    return ConComponente(v, asse, [&](float) { return valore; });
}
// Asking for Z returns the vector unchanged and logs nothing, unlike InvertiComponente for a
// Vector2.
Vector2 VeskoFramework::Modifica(Vector2 v, Asse asse, float valore) {
    return ConComponente(v, asse, [&](float) { return valore; });
}
Vector3 VeskoFramework::AggiungiX(Vector3 v, float valore) {
    return Aggiungi(v, Asse::X, valore);
}
Vector3 VeskoFramework::AggiungiY(Vector3 v, float valore) {
    return Aggiungi(v, Asse::Y, valore);
}
Vector3 VeskoFramework::AggiungiZ(Vector3 v, float valore) {
    return Aggiungi(v, Asse::Z, valore);
}
Vector2 VeskoFramework::AggiungiX(Vector2 v, float valore) {
    return Aggiungi(v, Asse::X, valore);
}
Vector2 VeskoFramework::AggiungiY(Vector2 v, float valore) {
    return Aggiungi(v, Asse::Y, valore);
}
// The AggiungiX, AggiungiY and AggiungiZ forms for a Vector3 all end here. A negative valore
// subtracts.
Vector3 VeskoFramework::Aggiungi(Vector3 v, Asse asse, float valore) {
    return ConComponente(v, asse, [&](float c) { return c + valore; });
}
Vector2 VeskoFramework::Aggiungi(Vector2 v, Asse asse, float valore) {
    return ConComponente(v, asse, [&](float c) { return c + valore; });
}
Vector3 VeskoFramework::AzzeraAsseX(Vector3 v) {
    return Modifica(v, Asse::X, 0);
}
Vector3 VeskoFramework::AzzeraAsseY(Vector3 v) {
    return Modifica(v, Asse::Y, 0);
}
Vector3 VeskoFramework::AzzeraAsseZ(Vector3 v) {
    return Modifica(v, Asse::Z, 0);
}
// The axis given is the one set to 0; the other two are kept. (1, 2, 3) with Asse::Y gives (1, 0,
// 3).
Vector3 VeskoFramework::AzzeraAsse(Vector3 v, Asse asseDaEscludere) {
    return Modifica(v, asseDaEscludere, 0);
}
Vector3 VeskoFramework::InvertiX(Vector3 v) {
    return InvertiComponente(v, Asse::X);
}
Vector3 VeskoFramework::InvertiY(Vector3 v) {
    return InvertiComponente(v, Asse::Y);
}
Vector3 VeskoFramework::InvertiZ(Vector3 v) {
    return InvertiComponente(v, Asse::Z);
}
Vector2 VeskoFramework::InvertiX(Vector2 v) {
    return InvertiComponente(v, Asse::X);
}
Vector2 VeskoFramework::InvertiY(Vector2 v) {
    return InvertiComponente(v, Asse::Y);
}
// Flips the sign of one component and keeps the rest, so applying it twice restores the vector.
// The Inverti overloads below negate the whole vector instead.
Vector3 VeskoFramework::InvertiComponente(Vector3 v, Asse asse) {
    return ConComponente(v, asse, [](float c) { return -c; });
}
Vector2 VeskoFramework::InvertiComponente(Vector2 v, Asse asse) {
    // ConComponente would return v unchanged for Z anyway; this branch exists to log the request.
    if (asse == Asse::Z) {
        dx::Log::Info("Non posso invertire la Z in un Vector2!");
        return v;
    }
    return ConComponente(v, asse, [](float c) { return -c; });
}
Vector3 VeskoFramework::Inverti(Vector3 v) {
    return -v;
}
Vector2 VeskoFramework::Inverti(Vector2 v) {
    return -v;
}
Vector3 VeskoFramework::Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
Vector2 VeskoFramework::Abs(Vector2 v) {
    return {std::fabs(v.x), std::fabs(v.y)};
}
float VeskoFramework::Abs(float numero) {
    return std::fabs(numero);
}
Vector3 VeskoFramework::Moltiplica(Vector3 a, Vector3 b) {
    return Vector3::Scale(a, b);
}
Vector2 VeskoFramework::Moltiplica(Vector2 a, Vector2 b) {
    return Vector2::Scale(a, b);
}

// The two coordinates left keep their order: dropping Y from (1, 2, 3) gives (1, 3). A value
// outside the enum gives a default Vector2.
Vector2 VeskoFramework::ToVector2(Vector3 v, Asse asseDaEliminare) {
    switch (asseDaEliminare) {
        case Asse::X:
            return {v.y, v.z};
        case Asse::Y:
            return {v.x, v.z};
        case Asse::Z:
            return {v.x, v.y};
    }
    return {};
}
// Counterpart of ToVector2: puts a 0 in the named axis and fills the others in order, so (1, 3)
// with Asse::Y becomes (1, 0, 3). Using ToVector2 on the result with the same axis returns the
// original pair.
Vector3 VeskoFramework::ToVector3(Vector2 v, Asse asseDaAggiungere) {
    switch (asseDaAggiungere) {
        case Asse::X:
            return {0, v.x, v.y};
        case Asse::Y:
            return {v.x, 0, v.y};
        case Asse::Z:
            return {v.x, v.y, 0};
    }
    return {};
}

// ---- points and comparisons --------------------------------------------------------------------

Vector3 VeskoFramework::PuntoMedio(Vector3 a, Vector3 b) {
    // Moves half of the way from a to b: for (0, 0, 0) and (4, 2, 0) that is (2, 1, 0).
    return a + (b - a) * 0.5f;
}
Vector2 VeskoFramework::PuntoMedio(Vector2 a, Vector2 b) {
    return a + (b - a) * 0.5f;
}

// Arithmetic mean of the points, with no weights. An empty span logs a message and returns a
// default vector, so callers can't tell that case from a real mean at the same place by the result
// alone.
Vector3 VeskoFramework::Centroide(std::span<const Vector3> punti) {
    switch (punti.size()) {
        case 0:
            dx::Log::Info("Centroide richiede un array di Vector3!");
            return {};
        case 1:
            return punti[0];
        case 2:
            return PuntoMedio(punti[0], punti[1]);
        default:
            break;
    }
    // The sum counts on Vector3's default constructor giving zero.
    Vector3 somma;
    for (const Vector3& p : punti) somma += p;
    return somma / static_cast<float>(punti.size());
}
// A plain mean, with no normalising: (1, 0, 0) and (0, 1, 0) give (0.5, 0.5, 0), and opposite
// directions cancel out. Callers that need unit length must normalise it themselves.
Vector3 VeskoFramework::DirezioneMedia(std::span<const Vector3> punti) {
    return Centroide(punti);
}

// Sets the excluded axis to 0 in both points, so it adds nothing to the distance. (0, 5, 0) and
// (3, 9, 4) without Y are 5 apart.
float VeskoFramework::Distanza2D(Vector3 a, Vector3 b, Asse asseDaEscludere) {
    return Vector3::Distance(Modifica(a, asseDaEscludere, 0), Modifica(b, asseDaEscludere, 0));
}

namespace {
// p1 when its coordinate on the axis wins strictly over p2's, else p2 (also for unknown axes).
template <class Vince>
Vector3 PrendiPosizione(Vector3 p1, Vector3 p2, Asse asse, Vince vince) {
    // p1 and p2 are this function's own copies, so the pointers stay valid until the return and
    // the callers' points are not touched.
    const float* c1 = Componente(p1, asse);
    const float* c2 = Componente(p2, asse);
    return c1 && c2 && vince(*c1, *c2) ? p1 : p2;
}
}  // namespace

Vector3 VeskoFramework::PrendiPosizioneConCoordinataMaggioreX(Vector3 p1, Vector3 p2) {
    return PrendiPosizioneConCoordinataMaggiore(p1, p2, Asse::X);
}
Vector3 VeskoFramework::PrendiPosizioneConCoordinataMaggioreY(Vector3 p1, Vector3 p2) {
    return PrendiPosizioneConCoordinataMaggiore(p1, p2, Asse::Y);
}
Vector3 VeskoFramework::PrendiPosizioneConCoordinataMaggioreZ(Vector3 p1, Vector3 p2) {
    return PrendiPosizioneConCoordinataMaggiore(p1, p2, Asse::Z);
}
// The comparison is strict, so equal coordinates return p2. The result is the whole winning point,
// not just its coordinate.
Vector3 VeskoFramework::PrendiPosizioneConCoordinataMaggiore(Vector3 p1, Vector3 p2, Asse asse) {
    return PrendiPosizione(p1, p2, asse, [](float a, float b) { return a > b; });
}
Vector3 VeskoFramework::PrendiPosizioneConCoordinataMinoreX(Vector3 p1, Vector3 p2) {
    return PrendiPosizioneConCoordinataMinore(p1, p2, Asse::X);
}
Vector3 VeskoFramework::PrendiPosizioneConCoordinataMinoreY(Vector3 p1, Vector3 p2) {
    return PrendiPosizioneConCoordinataMinore(p1, p2, Asse::Y);
}
Vector3 VeskoFramework::PrendiPosizioneConCoordinataMinoreZ(Vector3 p1, Vector3 p2) {
    return PrendiPosizioneConCoordinataMinore(p1, p2, Asse::Z);
}
// Also strict: on a tie this returns p2, just as the larger-coordinate version does, so asking
// both for the same pair doesn't yield the two different points.
Vector3 VeskoFramework::PrendiPosizioneConCoordinataMinore(Vector3 p1, Vector3 p2, Asse asse) {
    return PrendiPosizione(p1, p2, asse, [](float a, float b) { return a < b; });
}

namespace {
// Unlike Componente it has no failure result: any axis other than X or Y reads z.
float CoordinataOZ(Vector3 p, Asse asse) {
    switch (asse) {
        case Asse::X:
            return p.x;
        case Asse::Y:
            return p.y;
        default:
            return p.z;
    }
}
}  // namespace

// These return the number alone, where the PrendiPosizione family returns the point. std::fmax and
// std::fmin prefer a number to NaN, so a single NaN coordinate loses to the other one.
float VeskoFramework::PrendiCoordinataMaggioreX(Vector3 p1, Vector3 p2) {
    return std::fmax(p1.x, p2.x);
}
float VeskoFramework::PrendiCoordinataMaggioreY(Vector3 p1, Vector3 p2) {
    return std::fmax(p1.y, p2.y);
}
float VeskoFramework::PrendiCoordinataMaggioreZ(Vector3 p1, Vector3 p2) {
    return std::fmax(p1.z, p2.z);
}
float VeskoFramework::PrendiCoordinataMaggiore(Vector3 p1, Vector3 p2, Asse asse) {
    return std::fmax(CoordinataOZ(p1, asse), CoordinataOZ(p2, asse));
}
float VeskoFramework::PrendiCoordinataMinoreX(Vector3 p1, Vector3 p2) {
    return std::fmin(p1.x, p2.x);
}
float VeskoFramework::PrendiCoordinataMinoreY(Vector3 p1, Vector3 p2) {
    return std::fmin(p1.y, p2.y);
}
float VeskoFramework::PrendiCoordinataMinoreZ(Vector3 p1, Vector3 p2) {
    return std::fmin(p1.z, p2.z);
}
float VeskoFramework::PrendiCoordinataMinore(Vector3 p1, Vector3 p2, Asse asse) {
    return std::fmin(CoordinataOZ(p1, asse), CoordinataOZ(p2, asse));
}

bool VeskoFramework::IsInside(Vector3 posizione, Vector3 centroSfera, float raggioSfera,
                              bool superficieConsiderataInterno) {
    // The surface counts only when asked for, and by exact float equality. With radius 5, a point
    // at distance 5 is inside only with the flag set; with radius 0 even the centre needs it. A
    // negative radius contains nothing.
    const float d = Vector3::Distance(posizione, centroSfera);
    return d < raggioSfera || (superficieConsiderataInterno && d == raggioSfera);
}
bool VeskoFramework::IsInside(Vector3 posizione, const Sfera& sfera, bool superficieConsiderataInterno) {
    return IsInside(posizione, sfera.origineSfera, sfera.raggioSfera, superficieConsiderataInterno);
}
bool VeskoFramework::IsInside(Vector3 posizione, const Box& box) {
    return box.IsPositionInside(posizione);
}

bool VeskoFramework::IsUgualeApprossivamente(float numero, float valoreDaConfrontare,
                                             float differenzaMassima) {
    // The interval includes both ends. Ordering them with fmin and fmax makes the sign of the
    // tolerance irrelevant: 10 with 0.5 or -0.5 accepts 9.5 to 10.5.
    const float a = valoreDaConfrontare - differenzaMassima;
    const float b = valoreDaConfrontare + differenzaMassima;
    return numero >= std::fmin(a, b) && numero <= std::fmax(a, b);
}
// Compares axis by axis with a tolerance of 0.1, which accepts a box around b rather than a
// sphere.
bool VeskoFramework::IsUgualeApprossivamente(Vector3 a, Vector3 b) {
    return IsUgualeApprossivamente(a, b, 0.1f, 0.1f, 0.1f);
}
bool VeskoFramework::IsUgualeApprossivamente(Vector3 a, Vector3 b, float dx, float dy, float dz) {
    return IsUgualeApprossivamente(a.x, b.x, dx) && IsUgualeApprossivamente(a.y, b.y, dy) &&
           IsUgualeApprossivamente(a.z, b.z, dz);
}
// Measures straight-line distance, so it is stricter than the per-axis form for the same number:
// points differing by 0.09 on each axis are about 0.156 apart and fail at 0.1, while the per-axis
// test passes. A negative tolerance never matches here.
bool VeskoFramework::IsUgualeApprossivamente(Vector3 a, Vector3 b, float differenzaMassima) {
    return Vector3::Distance(a, b) <= differenzaMassima;
}
// The bounds may come in either order. ancheUguale decides whether both ends belong to the range:
// 5 within 5..10 is true only when it is set. With equal bounds and the flag off nothing fits.
bool VeskoFramework::IsCompreso(float numero, float valoreMinimo, float valoreMassimo, bool ancheUguale) {
    const float lo = std::fmin(valoreMinimo, valoreMassimo);
    const float hi = std::fmax(valoreMinimo, valoreMassimo);
    return ancheUguale ? (lo <= numero && numero <= hi) : (lo < numero && numero < hi);
}

// ---- development drawing and physics -----------------------------------------------------------

namespace {
// Line list tagged with the frame it was filled in. The -1 start keeps the first access from
// matching frame 0.
struct Linee {
    int frame = -1;
    std::vector<VeskoFramework::LineaDiSviluppo> linee;
};
// Owns the one list shared by DrawPoint and LineeDiSviluppo. There is no end-of-frame step: the
// first access in a new frame, whether it draws or reads, empties the list. Without an engine the
// number is always 0, so lines pile up between such calls.
Linee& LineeCorrenti() {
    static Linee l;
    const int frame = dx::Engine::Current() ? dx::Time::frameCount() : 0;
    if (l.frame != frame) {
        l.frame = frame;
        l.linee.clear();
    }
    return l;
}
}  // namespace

void VeskoFramework::DrawPoint(Vector3 posizione, Color colore, float lunghezzaAssi) {
    auto& l = LineeCorrenti().linee;
    for (Vector3 asse : {Vector3::up(), Vector3::forward(), Vector3::right()})
        l.push_back({posizione - asse * lunghezzaAssi, posizione + asse * lunghezzaAssi, colore});
}

// Returns the live list, not a copy. Later DrawPoint calls add to it and the first access in
// another frame clears it, so read it within the frame and copy what must last longer.
const std::vector<VeskoFramework::LineaDiSviluppo>& VeskoFramework::LineeDiSviluppo() {
    return LineeCorrenti().linee;
}

// The three flags act independently, and a null body is ignored. Only the current velocities are
// zeroed; no constraint is set, so later forces can move the body again.
void VeskoFramework::Blocca(dx::Rigidbody* rigidBody, bool rimuoviVelocita, bool rimuoviVelocitaAngolare,
                            bool ripristinaRotazioneOriginale) {
    if (!rigidBody) return;
    if (rimuoviVelocita) rigidBody->velocity = Vector3{};
    if (rimuoviVelocitaAngolare) rigidBody->angularVelocity = Vector3{};
    // Sets the node's rotation to identity; no earlier rotation is stored anywhere here.
    if (ripristinaRotazioneOriginale) rigidBody->node().SetRotation(dx::Quaternion::identity());
}
