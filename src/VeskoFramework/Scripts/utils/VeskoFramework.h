#pragma once
// VeskoFramework: the framework's static class of small utility functions.
//
//   dx::Vector3 p = VeskoFramework::ClampaComponenti(v);              // every component into [0, 1]
//   int i = 4; VeskoFramework::Incrementa(i, 5);                      // i == 0 (wraps, 5 excluded)
//   auto punti = VeskoFramework::RandomInsideBox(10, 0.5f, box);      // spaced random positions
//   std::string t = VeskoFramework::ToBase64("ciao", true);           // URL-safe alphabet
//
// Sections: clamping and remapping, component edits, points and comparisons, numbers, angles, arrays
// (templates over std::vector, std::array and built-in arrays), random values and placement, text and
// Base64, save packets, dates, colours, reflection messages and conditions, scene helpers, platform.
// The class is split over several .cpp files, one per section group.
//
// Everything runs on the main thread. Nothing throws: misuse writes a development log line (the texts
// are part of the interface) and returns the neutral value each function names.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "VeskoFramework/Scripts/utils/Enumerazioni.h"
#include "VeskoFramework/Scripts/utils/Vector2Int.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflection.h"
#include "platform/math/Math.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/SceneObject.h"

class Box;
class Sfera;
class CaricatoreSceneAsync;
namespace dx {
class Rigidbody;
}

namespace vesko_detail {

template <class T>
concept Nullable = requires(const T& t) {
    { t == nullptr } -> std::convertible_to<bool>;
};

template <class T>
bool IsNullo(const T& v) {
    if constexpr (Nullable<T>) {
        return v == nullptr;
    } else {
        return false;
    }
}

template <class T>
concept Streamable = requires(std::ostream& o, const T& t) {
    o << t;
};

// Text of one element for the development log.
template <class T>
std::string TestoDi(const T& v) {
    if constexpr (Nullable<T>) {
        if (v == nullptr) return "null";
    }
    if constexpr (std::is_same_v<T, bool>) {
        return v ? "True" : "False";
    } else if constexpr (std::is_same_v<T, dx::Vector2>) {
        std::ostringstream o;
        o << '(' << v.x << ", " << v.y << ')';
        return o.str();
    } else if constexpr (std::is_same_v<T, dx::Vector3>) {
        std::ostringstream o;
        o << '(' << v.x << ", " << v.y << ", " << v.z << ')';
        return o.str();
    } else if constexpr (std::is_same_v<T, dx::Color>) {
        std::ostringstream o;
        o << "RGBA(" << v.r << ", " << v.g << ", " << v.b << ", " << v.a << ')';
        return o.str();
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<long long>(v));
    } else if constexpr (Streamable<T>) {
        std::ostringstream o;
        o << v;
        return o.str();
    } else {
        return "<elemento>";
    }
}

// The node and the scene object behind a node, a scene object, a component or a handle to one.
inline dx::SceneNode* NodoDi(dx::SceneNode* n) {
    return n;
}
inline dx::SceneNode* NodoDi(dx::SceneObject* o) {
    return o ? &o->node() : nullptr;
}
inline dx::SceneNode* NodoDi(const dx::Component* c) {
    return c ? &c->node() : nullptr;
}
template <class T>
dx::SceneNode* NodoDi(const dx::Ref<T>& r) {
    return NodoDi(r.get());
}
inline dx::SceneObject* OggettoDi(dx::SceneNode* n) {
    return n ? &n->object() : nullptr;
}
inline dx::SceneObject* OggettoDi(dx::SceneObject* o) {
    return o;
}
inline dx::SceneObject* OggettoDi(const dx::Component* c) {
    return c ? &c->object() : nullptr;
}
template <class T>
dx::SceneObject* OggettoDi(const dx::Ref<T>& r) {
    return OggettoDi(r.get());
}

// A C# style comparison returns an int (< 0, 0, > 0); a C++ one returns "a before b".
template <class Cmp, class T>
bool Prima(Cmp& cmp, const T& a, const T& b) {
    using R = std::invoke_result_t<Cmp&, const T&, const T&>;
    if constexpr (std::is_same_v<std::remove_cvref_t<R>, bool>) {
        return cmp(a, b);
    } else {
        return cmp(a, b) < 0;
    }
}

}  // namespace vesko_detail

class VeskoFramework {
  public:
    using Vector2 = dx::Vector2;
    using Vector3 = dx::Vector3;
    using Color = dx::Color;
    using Color32 = dx::Color32;

    enum class TipoIncremento : std::int32_t { Loop = 0, Clamp = 1 };
    enum class OperatoreLogico : std::int32_t { AND = 0, OR = 1 };

    // Any curve: a function of the unit parameter. An empty Curva means "no curve".
    using Curva = std::function<float(float)>;

    VeskoFramework() = delete;

    // ---- clamping and remapping ----------------------------------------------------------------
    // Below the minimum gives the minimum, otherwise above the maximum gives the maximum.
    static float Clamp(float numero, float valoreMinimo, float valoreMassimo);
    static float Limita(float numero, float valoreMinimo, float valoreMassimo);
    static float Clamp01(float numero);
    static Vector3 ClampaX(Vector3 v, float minimo = 0, float massimo = 1);
    static Vector3 ClampaY(Vector3 v, float minimo = 0, float massimo = 1);
    static Vector3 ClampaZ(Vector3 v, float minimo = 0, float massimo = 1);
    static Vector2 ClampaX(Vector2 v, float minimo = 0, float massimo = 1);
    static Vector2 ClampaY(Vector2 v, float minimo = 0, float massimo = 1);
    static Vector3 ClampaComponenti(Vector3 v, float minimo = 0, float massimo = 1);
    static Vector2 ClampaComponenti(Vector2 v, float minimo = 0, float massimo = 1);
    static Vector3 LimitaX(Vector3 v, float min, float max);
    static Vector3 LimitaY(Vector3 v, float min, float max);
    static Vector3 LimitaZ(Vector3 v, float min, float max);
    // An axis other than X, Y, Z leaves the vector unchanged.
    static Vector3 Limita(Vector3 v, Asse asse, float min, float max);
    static Vector3 ClampBox(Vector3 v, const Box& box);
    // Not clamped; a zero-width original range gives an infinite or NaN result, as the arithmetic says.
    static float Remappa(float valore, float minimoOriginale, float massimoOriginale, float minimoNuovo,
                         float massimoNuovo);
    static float Remap(float valore, float minimoOriginale, float massimoOriginale, float minimoNuovo,
                       float massimoNuovo);
    // vettore.x + (vettore.y - vettore.x) * clamp01(curva ? curva(parametro) : parametro).
    static float Lerpa(Vector2 vettore, float parametro, const Curva& curva = {});
    static float Lerpa(Vector2 vettore, float parametro, const dx::AnimationCurve& curva);

    // ---- component edits -----------------------------------------------------------------------
    static Vector3 ModificaX(Vector3 v, float valore);
    static Vector3 ModificaY(Vector3 v, float valore);
    static Vector3 ModificaZ(Vector3 v, float valore);
    static Vector2 ModificaX(Vector2 v, float valore);
    static Vector2 ModificaY(Vector2 v, float valore);
    static Vector3 Modifica(Vector3 v, Asse asse, float valore);
    static Vector2 Modifica(Vector2 v, Asse asse, float valore);
    static Vector3 AggiungiX(Vector3 v, float valore);
    static Vector3 AggiungiY(Vector3 v, float valore);
    static Vector3 AggiungiZ(Vector3 v, float valore);
    static Vector2 AggiungiX(Vector2 v, float valore);
    static Vector2 AggiungiY(Vector2 v, float valore);
    static Vector3 Aggiungi(Vector3 v, Asse asse, float valore);
    static Vector2 Aggiungi(Vector2 v, Asse asse, float valore);
    static Vector3 AzzeraAsseX(Vector3 v);
    static Vector3 AzzeraAsseY(Vector3 v);
    static Vector3 AzzeraAsseZ(Vector3 v);
    static Vector3 AzzeraAsse(Vector3 v, Asse asseDaEscludere = Asse::Z);
    static Vector3 InvertiX(Vector3 v);
    static Vector3 InvertiY(Vector3 v);
    static Vector3 InvertiZ(Vector3 v);
    static Vector2 InvertiX(Vector2 v);
    static Vector2 InvertiY(Vector2 v);
    static Vector3 InvertiComponente(Vector3 v, Asse asse);
    // Z on a 2-vector logs "Non posso invertire la Z in un Vector2!" and returns v.
    static Vector2 InvertiComponente(Vector2 v, Asse asse);
    static Vector3 Inverti(Vector3 v);
    static Vector2 Inverti(Vector2 v);
    static Vector3 Abs(Vector3 v);
    static Vector2 Abs(Vector2 v);
    static float Abs(float numero);
    static Vector3 Moltiplica(Vector3 a, Vector3 b);
    static Vector2 Moltiplica(Vector2 a, Vector2 b);
    static Vector2 ToVector2(Vector3 v, Asse asseDaEliminare = Asse::Z);
    static Vector3 ToVector3(Vector2 v, Asse asseDaAggiungere = Asse::Z);

    // ---- points and comparisons ----------------------------------------------------------------
    static Vector3 PuntoMedio(Vector3 a, Vector3 b);
    static Vector2 PuntoMedio(Vector2 a, Vector2 b);
    // None logs "Centroide richiede un array di Vector3!" and gives (0, 0, 0).
    static Vector3 Centroide(std::span<const Vector3> punti);
    static Vector3 Centroide(std::initializer_list<Vector3> punti) { return Centroide(std::span(punti)); }
    static Vector3 DirezioneMedia(std::span<const Vector3> punti);
    static float Distanza2D(Vector3 a, Vector3 b, Asse asseDaEscludere = Asse::Z);
    // Strictly greater (smaller) wins; ties and unknown axes give p2.
    static Vector3 PrendiPosizioneConCoordinataMaggioreX(Vector3 p1, Vector3 p2);
    static Vector3 PrendiPosizioneConCoordinataMaggioreY(Vector3 p1, Vector3 p2);
    static Vector3 PrendiPosizioneConCoordinataMaggioreZ(Vector3 p1, Vector3 p2);
    static Vector3 PrendiPosizioneConCoordinataMaggiore(Vector3 p1, Vector3 p2, Asse asse);
    static Vector3 PrendiPosizioneConCoordinataMinoreX(Vector3 p1, Vector3 p2);
    static Vector3 PrendiPosizioneConCoordinataMinoreY(Vector3 p1, Vector3 p2);
    static Vector3 PrendiPosizioneConCoordinataMinoreZ(Vector3 p1, Vector3 p2);
    static Vector3 PrendiPosizioneConCoordinataMinore(Vector3 p1, Vector3 p2, Asse asse);
    // By axis: 0 means x, 1 means y, anything else means z.
    static float PrendiCoordinataMaggioreX(Vector3 p1, Vector3 p2);
    static float PrendiCoordinataMaggioreY(Vector3 p1, Vector3 p2);
    static float PrendiCoordinataMaggioreZ(Vector3 p1, Vector3 p2);
    static float PrendiCoordinataMaggiore(Vector3 p1, Vector3 p2, Asse asse);
    static float PrendiCoordinataMinoreX(Vector3 p1, Vector3 p2);
    static float PrendiCoordinataMinoreY(Vector3 p1, Vector3 p2);
    static float PrendiCoordinataMinoreZ(Vector3 p1, Vector3 p2);
    static float PrendiCoordinataMinore(Vector3 p1, Vector3 p2, Asse asse);
    static bool IsInside(Vector3 posizione, Vector3 centroSfera, float raggioSfera,
                         bool superficieConsiderataInterno = true);
    static bool IsInside(Vector3 posizione, const Sfera& sfera, bool superficieConsiderataInterno = true);
    static bool IsInside(Vector3 posizione, const Box& box);
    // Within [valore - d, valore + d], ends included; a negative d orders the two ends.
    static bool IsUgualeApprossivamente(float numero, float valoreDaConfrontare,
                                        float differenzaMassima = 0.1f);
    // Component by component, each within its own band (0.1 when not given).
    static bool IsUgualeApprossivamente(Vector3 a, Vector3 b);
    static bool IsUgualeApprossivamente(Vector3 a, Vector3 b, float dx, float dy, float dz = 0.1f);
    // Distance between the points at most differenzaMassima.
    static bool IsUgualeApprossivamente(Vector3 a, Vector3 b, float differenzaMassima);
    static bool IsCompreso(float numero, float valoreMinimo, float valoreMassimo, bool ancheUguale = true);

    // ---- numbers -------------------------------------------------------------------------------
    // Remainder of |numero| / |numeroDaDividere|, never negative.
    static float Modulo(float numero, float numeroDaDividere);
    static float OneMinus(float numero);
    // -1, 0 or +1; NaN gives 0.
    static int Segno(float numero);
    static bool HaSegnoOpposto(float a, float b);
    static bool IsPari(int n);
    static bool IsDispari(int n);
    // Adds one; at tettoMassimo (exclusive) wraps to tettoMinimo (Loop) or stays at tettoMassimo - 1
    // (Clamp). Stores into numero and returns it.
    static int Incrementa(int& numero, int tettoMassimo, TipoIncremento tipo = TipoIncremento::Loop,
                          int tettoMinimo = 0);
    // Subtracts one; below tettoMinimo stays at tettoMinimo (Clamp) or wraps to tettoMassimo - 1 (Loop).
    static int Decrementa(int& numero, int tettoMassimo, TipoIncremento tipo = TipoIncremento::Loop,
                          int tettoMinimo = 0);
    // Nearest (half-way goes up), lower or upper multiple of the grid size. A zero grid logs
    // "SNAP: hai assegnato ZERO come dimensione griglia!" and returns the coordinate.
    static float Snap(float coordinata, float dimensioneGriglia, TipoSnap tipo = TipoSnap::Snap);
    static Vector2 Snap(Vector2 v, float grigliaX, float grigliaY, TipoSnap tipo = TipoSnap::Snap);
    static Vector3 Snap(Vector3 v, float grigliaX, float grigliaY, float grigliaZ,
                        TipoSnap tipo = TipoSnap::Snap);

    // ---- angles (degrees) ----------------------------------------------------------------------
    // Angle from `from` to `to` about `axis` in [0, 360]: clockwise unless antiorario. The vectors'
    // lengths do not matter, so normalizzoVettori changes nothing.
    static float Angle360(Vector3 from, Vector3 to, Vector3 axis, bool normalizzoVettori = true,
                          bool antiorario = false);
    static float Angolo360ToSigned(float angolo);
    static float AngoloSignedTo360(float angolo);
    // Values outside the enumeration give Up.
    static Direzione Inverso(Direzione direzione);

    // ---- development drawing and physics -------------------------------------------------------
    // A development line: drawn for developers' tools, never into the app's picture.
    struct LineaDiSviluppo {
        Vector3 da, a;
        Color colore;
    };
    // Three lines of half-length lunghezzaAssi through the point along world up, forward and right.
    static void DrawPoint(Vector3 posizione, Color colore, float lunghezzaAssi = 0.3f);
    // The development lines drawn during the current frame, in drawing order.
    static const std::vector<LineaDiSviluppo>& LineeDiSviluppo();
    // Zeroes the body's velocities as asked and, when asked, resets its node's world rotation.
    static void Blocca(dx::Rigidbody* rigidBody, bool rimuoviVelocita = true,
                       bool rimuoviVelocitaAngolare = true, bool ripristinaRotazioneOriginale = false);

    // ---- arrays and booleans -------------------------------------------------------------------
    static int Somma(std::span<const int> valori);
    static float Somma(std::span<const float> valori);
    static int Somma(std::initializer_list<int> valori) { return Somma(std::span(valori)); }
    static float Somma(std::initializer_list<float> valori) { return Somma(std::span(valori)); }

    template <std::ranges::input_range R>
    static bool IsTrue(const R& valori) {
        return std::ranges::all_of(valori, [](bool b) { return b; });
    }
    static bool IsTrue(std::initializer_list<bool> valori) { return IsTrue(std::span(valori)); }
    template <std::ranges::input_range R>
    static bool IsArrayTrue(const R& valori) {
        return IsTrue(valori);
    }
    template <std::ranges::input_range R>
    static bool IsFalse(const R& valori) {
        return std::ranges::none_of(valori, [](bool b) { return b; });
    }
    static bool IsFalse(std::initializer_list<bool> valori) { return IsFalse(std::span(valori)); }
    template <std::ranges::input_range R>
    static int ContaTrue(const R& valori) {
        return static_cast<int>(std::ranges::count_if(valori, [](bool b) { return b; }));
    }
    template <std::ranges::input_range R>
    static int ContaFalse(const R& valori) {
        return static_cast<int>(std::ranges::count_if(valori, [](bool b) { return !b; }));
    }

    template <class T, class U>
    static void AggiungiAllArray(std::vector<T>& array, U&& elemento) {
        array.push_back(std::forward<U>(elemento));
    }
    template <class T, std::ranges::input_range R>
    static void ConcatenaArray(std::vector<T>& array, const R& arrayDaAggiungere) {
        array.insert(array.end(), std::ranges::begin(arrayDaAggiungere), std::ranges::end(arrayDaAggiungere));
    }
    // A growable destination takes array1's length; a fixed one of another length gets the common
    // prefix and a log line.
    template <std::ranges::input_range R, class Dest>
    static void CopiaArray(const R& array1, Dest& array2) {
        const auto n = static_cast<std::size_t>(std::ranges::distance(array1));
        if constexpr (requires { array2.resize(n); }) {
            if (std::size(array2) != n) array2.resize(n);
        } else if (std::size(array2) != n) {
            dx::Log::Info(
                "CopiaArray: l'array di destinazione ha lunghezza fissa diversa, copio solo "
                "gli elementi in comune!");
        }
        auto src = std::ranges::begin(array1);
        auto dst = std::begin(array2);
        for (std::size_t i = 0; i < n && dst != std::end(array2); ++i) *dst++ = *src++;
    }
    // Different lengths log "Gli array hanno lunghezza diversa!" and give false.
    template <std::ranges::forward_range A, std::ranges::forward_range B>
    static bool ComparaArray(const A& a, const B& b) {
        if (std::ranges::distance(a) != std::ranges::distance(b)) {
            dx::Log::Info("Gli array hanno lunghezza diversa!");
            return false;
        }
        return std::ranges::equal(a, b);
    }
    // Null elements and a null `elemento` never match. (Texts go to the text search below.)
    template <std::ranges::input_range R, class T>
    requires(!std::is_convertible_v<const R&, std::string_view>) static bool Contains(const R& array,
                                                                                      const T& elemento) {
        if (vesko_detail::IsNullo(elemento)) return false;
        for (const auto& e : array) {
            if (vesko_detail::IsNullo(e)) continue;
            if (e == elemento) return true;
        }
        return false;
    }
    template <std::ranges::input_range R>
    static auto EliminaValoriNullDaArray(const R& array) {
        std::vector<std::ranges::range_value_t<R>> out;
        for (const auto& e : array)
            if (!vesko_detail::IsNullo(e)) out.push_back(e);
        return out;
    }
    // indietreggia: every element moves one place towards the front (the first leaves at the back when
    // looping); otherwise towards the back. Freed slots take the element type's default value.
    // An empty sequence is left as it is.
    template <std::ranges::random_access_range R>
    static void Shift(R&& sequenza, bool loop = false, bool indietreggia = false) {
        auto first = std::ranges::begin(sequenza);
        const auto n = std::ranges::distance(sequenza);
        if (n <= 0) return;
        using T = std::ranges::range_value_t<R>;
        if (indietreggia) {
            T primo = std::move(first[0]);
            for (std::ptrdiff_t i = 0; i + 1 < n; ++i) first[i] = std::move(first[i + 1]);
            first[n - 1] = loop ? std::move(primo) : T{};
        } else {
            T ultimo = std::move(first[n - 1]);
            for (std::ptrdiff_t i = n - 1; i >= 1; --i) first[i] = std::move(first[i - 1]);
            first[0] = loop ? std::move(ultimo) : T{};
        }
    }
    // `comparazione` may answer "a before b" (bool) or with an int sign. Equal elements keep their
    // order, and a comparison that is not a strict ordering never makes the sort leave the sequence.
    template <std::ranges::random_access_range R, class Cmp>
    static void Ordina(R&& sequenza, Cmp comparazione) {
        using T = std::ranges::range_value_t<R>;
        std::stable_sort(std::ranges::begin(sequenza), std::ranges::end(sequenza),
                         [&](const T& a, const T& b) { return vesko_detail::Prima(comparazione, a, b); });
    }
    template <std::ranges::input_range R>
    static void StampaArray(const R& array) {
        for (const auto& e : array) dx::Log::Info(vesko_detail::TestoDi(e));
    }

    // ---- scene helpers over arrays (elements: nodes, scene objects, components or handles) -------
    // World positions in order; a missing element gives (0, 0, 0).
    template <std::ranges::input_range R>
    static std::vector<Vector3> ConvertiInVector3(const R& nodi) {
        std::vector<Vector3> out;
        for (const auto& e : nodi) {
            dx::SceneNode* n = vesko_detail::NodoDi(e);
            out.push_back(n ? n->position() : Vector3{});
        }
        return out;
    }
    template <std::ranges::input_range R>
    static std::vector<dx::SceneObject*> ConvertiInOggettiScena(const R& nodi) {
        std::vector<dx::SceneObject*> out;
        for (const auto& e : nodi) out.push_back(vesko_detail::OggettoDi(e));
        return out;
    }
    template <std::ranges::input_range R>
    static std::vector<dx::SceneNode*> ConvertiInNodi(const R& oggetti) {
        std::vector<dx::SceneNode*> out;
        for (const auto& e : oggetti) out.push_back(vesko_detail::NodoDi(e));
        return out;
    }
    // The scene object nearest to `posizione` (the earlier one on ties); missing elements are skipped.
    // An empty list logs "TROVA PIU VICINO: hai passato un array vuoto" and gives none.
    template <std::ranges::input_range R>
    static dx::SceneObject* TrovaPiuVicino(Vector3 posizione, const R& lista) {
        if (std::ranges::empty(lista)) {
            dx::Log::Info("TROVA PIU VICINO: hai passato un array vuoto");
            return nullptr;
        }
        dx::SceneObject* migliore = nullptr;
        float distanza = 0;
        for (const auto& e : lista) {
            dx::SceneObject* o = vesko_detail::OggettoDi(e);
            if (!o) continue;
            const float d = (o->node().position() - posizione).sqrMagnitude();
            if (!migliore || d < distanza) {
                migliore = o;
                distanza = d;
            }
        }
        return migliore;
    }

    // ---- random values -------------------------------------------------------------------------
    static float Random(Vector2 intervallo);             // [x, y]
    static int RandomIntero(Vector2Int intervallo);      // [x, y)
    static Vector3 RandomVector3(float min, float max);  // each component in [min, max]
    static Vector3 RandomVector3(Vector3 min, Vector3 max);
    // The curve maps a unit value; the result is remapped from [0, 1] to [min, max].
    static float RandomCurva(float min, float max, const Curva& curvaDistribuzione);
    static float RandomCurva(float min, float max, const dx::AnimationCurve& curvaDistribuzione);
    // The first of up to tentativiMassimi draws in [minimo, massimo) that is not the excluded number;
    // minimo when every draw hits it.
    static int RandomEscludiNumero(int minimo, int massimo, int numeroDaEscludere,
                                   int tentativiMassimi = 100);

    // ---- random placement ----------------------------------------------------------------------
    static Vector3 RandomInsideBox(const Box& box);
    static Vector3 RandomInsideBox(float xMinima, float xMassima, float yMinima, float yMassima,
                                   float zMinima, float zMassima);
    static Vector3 RandomInsideBox(float xMinima, float xMassima, float yMinima, float yMassima);
    static Vector3 RandomInsideBox(Vector3 verticeUno, Vector3 verticeDue);
    static Vector3 RandomInsideSphere(const Sfera& sfera);
    static Vector3 RandomInsideSphere(Vector3 centro, float raggio);
    static Vector3 RandomOnSphere(const Sfera& sfera);
    static Vector3 RandomOnSphere(Vector3 centro, float raggio);
    static std::vector<Vector3> RandomInsideBox(int numero, float distanzaMinima, const Box& box,
                                                int tentativiMassimi = 100);
    static std::vector<Vector3> RandomInsideSphere(int numero, float distanzaMinima, const Sfera& sfera,
                                                   int tentativiMassimi = 100);
    static std::vector<Vector3> RandomOnSphere(int numero, float distanzaMinima, const Sfera& sfera,
                                               int tentativiMassimi = 100);
    // Up to `numero` positions pairwise at least distanzaMinima apart. When a position cannot be placed
    // within tentativiMassimi retries the positions found so far are returned (with a log line). A
    // missing shape for the kind logs "RANDOM: Non hai specificato la forma geometrica corretta!" and
    // gives no positions.
    static std::vector<Vector3> GeneraPosizioniCasuali(int numero, float distanzaMinima,
                                                       TipoPosizioneRandom tipoPosizioneRandom,
                                                       const Sfera* sfera = nullptr, const Box* box = nullptr,
                                                       int tentativiMassimi = 100);
    // A point of the box farther than the radius from every obstacle; (0, 0, 0) with a warning when
    // none is found within tentativiMassimi draws.
    static Vector3 RandomInsideBox(Vector3 posizioneDaNonIntersecare, float raggioPosizioniDaNonIntersecare,
                                   const Box& box, int tentativiMassimi = 100);
    static Vector3 RandomInsideBox(std::span<const Vector3> posizioniDaNonIntersecare,
                                   float raggioPosizioniDaNonIntersecare, const Box& box,
                                   int tentativiMassimi = 100);

    // A uniformly chosen element; the default value for an empty (or missing) sequence.
    template <std::ranges::random_access_range R>
    static auto RandomElemento(const R& sequenza) {
        using T = std::ranges::range_value_t<R>;
        const auto n = static_cast<int>(std::ranges::distance(sequenza));
        if (n <= 0) return T{};
        return T(std::ranges::begin(sequenza)[dx::Random::Range(0, n)]);
    }
    template <std::ranges::random_access_range R>
    static auto RandomElemento(const R* sequenza) {
        using T = std::ranges::range_value_t<R>;
        return sequenza ? RandomElemento(*sequenza) : T{};
    }
    template <class R>
    static auto ElementoCasuale(const R& sequenza) {
        return RandomElemento(sequenza);
    }
    // Forward Fisher-Yates shuffle in place.
    template <std::ranges::random_access_range R>
    static void Mischia(R&& sequenza) {
        auto first = std::ranges::begin(sequenza);
        const auto n = static_cast<int>(std::ranges::distance(sequenza));
        for (int i = 0; i + 1 < n; ++i) {
            int j = dx::Random::Range(i, n);
            using std::swap;
            swap(first[i], first[j]);
        }
    }
    // Weighted choice. Weights above 1 in the first slot are read as percentages, and weights that do
    // not add up to 1 are normalised: both rewrite the caller's array. Mismatched lengths log
    // "VALORE CASUALE: imposta tanti valori quante percentuali!" and give the first value.
    template <std::ranges::random_access_range RV, std::ranges::random_access_range RP>
    static auto ValoreCasuale(const RV& valoriPossibili, RP&& percentuali) {
        using T = std::ranges::range_value_t<RV>;
        auto valori = std::ranges::begin(valoriPossibili);
        const auto nv = std::ranges::distance(valoriPossibili);
        auto pesi = std::ranges::begin(percentuali);
        const auto np = std::ranges::distance(percentuali);
        if (nv == 0) {
            dx::Log::Info("VALORE CASUALE: nessun valore possibile!");
            return T{};
        }
        if (nv != np) {
            dx::Log::Info("VALORE CASUALE: imposta tanti valori quante percentuali!");
            return T(valori[0]);
        }
        if (pesi[0] > 1.0f)
            for (std::ptrdiff_t i = 0; i < np; ++i) pesi[i] *= 0.01f;
        float somma = 0;
        for (std::ptrdiff_t i = 0; i < np; ++i) somma += pesi[i];
        // A zero or negative total has nothing to normalise to: leave the weights alone.
        if (!IsUgualeApprossivamente(somma, 1.0f, 0.01f) && somma > 0.0f)
            for (std::ptrdiff_t i = 0; i < np; ++i) pesi[i] /= somma;
        const float u = dx::Random::Value();
        float a = 0;
        for (std::ptrdiff_t i = 0; i < np; ++i) {
            const float w = pesi[i];
            if (a <= u && u < a + w) return T(valori[i]);
            a += w;
        }
        return T(valori[0]);
    }

    // ---- text and Base64 -----------------------------------------------------------------------
    enum class TipoComparazione : std::int32_t {
        Ordinale = 0,
        OrdinaleIgnoraMaiuscole = 1,
        Cultura = 2,
        CulturaIgnoraMaiuscole = 3
    };
    // `s` split at every character of `separators`, empty pieces dropped, joined again with newVal.
    static std::string Replace(std::string_view s, std::string_view separators, std::string_view newVal);
    // Culture comparisons compare texts as written (no locale); the ignore-case forms fold letters of
    // the Latin, Greek and Cyrillic alphabets. A missing source gives false.
    static bool Contains(const char* source, std::string_view parolaDaTrovare,
                         TipoComparazione tipoComparazione = TipoComparazione::Ordinale);
    static bool Contains(std::string_view source, std::string_view parolaDaTrovare,
                         TipoComparazione tipoComparazione = TipoComparazione::Ordinale);
    // Base64 of the text's UTF-8 bytes; safeMode uses "-" and "_" for "+" and "/".
    static std::string ToBase64(std::string_view stringa, bool safeMode = false);
    // Malformed input logs "BASE64: ..." and gives an empty text. Bytes that are not UTF-8 become U+FFFD.
    static std::string FromBase64(std::string_view stringa, bool safeMode = false);

    // ---- save packets --------------------------------------------------------------------------
    // A keyed value whose text form is {"chiave": key, "valore": value}.
    template <class T>
    struct PacchettoSalvataggio {
        std::string chiave;
        T valore{};
        PacchettoSalvataggio() = default;
        PacchettoSalvataggio(std::string _chiave, T _valore)
            : chiave(std::move(_chiave)), valore(std::move(_valore)) {}
    };
    template <class T>
    static std::string ConvertiInStringa(const std::string& chiave, const T& valore, bool criptato = false);
    // T's default (with a log line) when the text is not the JSON of a packet of T.
    template <class T>
    static T ConvertiInOggetto(std::string_view stringa);

    // ---- dates ---------------------------------------------------------------------------------
    // A calendar date and time with 100-nanosecond ticks. Texts are read and written as they stand:
    // no time-zone shift is applied either way.
    using DateTime = std::chrono::time_point<std::chrono::system_clock,
                                             std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>;
    // A date as a UTC file time: 100-nanosecond intervals since 1 January 1601.
    struct JsonDateTime {
        std::int64_t value = 0;
        JsonDateTime() = default;
        JsonDateTime(DateTime d);   // NOLINT: converts implicitly both ways
        operator DateTime() const;  // NOLINT
        DX_RECORD(JsonDateTime)
    };
    // "dd/MM/yyyy HH:mm:ss" when orario, else "dd/MM/yyyy".
    static std::string ConvertiDateTimeInStringa(DateTime dateTime, bool orario);
    static std::string ToStringa(DateTime dateTime, bool orario);
    // Exactly "dd/MM/yyyy" for a 10-character text, else exactly "dd/MM/yyyy HH:mm:ss". A malformed text
    // or an impossible date logs "DATA: ..." and gives DateTime{} (1 January 1970, 00:00:00).
    static DateTime ConvertiStringaInDateTime(std::string_view dateTime);
    static DateTime ToDateTime(std::string_view stringa);
    // Builds a date; out-of-range parts give DateTime{} with a log line.
    static DateTime CreaDateTime(int anno, int mese, int giorno, int ore = 0, int minuti = 0,
                                 int secondi = 0);

    // ---- colours -------------------------------------------------------------------------------
    static bool IsUguale(Color colore, Color coloreDaComparare, float tolleranza, bool ancheAlfa);
    static Color CambiaLuminosita(Color colore, float luminosita);
    // HSV components, each 0 to 1 (hue 0 for greys).
    static float GetHue(Color colore);
    static float GetTonalita(Color colore);
    static float GetSaturazione(Color colore);
    static float GetValore(Color colore);
    static float GetComponenteHSVColore(Color colore, ComponenteColore componenteDaPrendere);
    // Replaces one HSV component and converts back without clamping to [0, 1]; alpha kept.
    static Color CambiaComponenteHSVColore(Color colore, ComponenteColore componenteDaImpostare,
                                           float valoreDaImpostare);
    static Color CambiaHue(Color colore, float tonalita);
    static Color CambiaTonalita(Color colore, float tonalita);
    static Color CambiaSaturazione(Color colore, float saturazione);
    static Color CambiaValore(Color colore, float valore);
    static Color ToColor(Color32 colore);
    static Color32 ToColor32(Color colore);
    // Plain conversions behind the HSV helpers: hue, saturation, value in x, y, z.
    static Vector3 RGBToHSV(Color colore);
    static Color HSVToRGB(float h, float s, float v, float alfa = 1.0f);

    // ---- reflection messages and conditions ----------------------------------------------------
    // A reflected instance: any pointer or Ref to a reflected class, an ObjectPtr, or none.
    struct Istanza {
        dx::ObjectPtr ptr;
        Istanza() = default;
        Istanza(std::nullptr_t) {}                   // NOLINT
        Istanza(const dx::ObjectPtr& p) : ptr(p) {}  // NOLINT
        template <class O>
        requires dx::HasStaticType<std::remove_cv_t<O>>::value Istanza(O* o)
            : ptr(dx::detail::MakeObjectPtr(const_cast<std::remove_cv_t<O>*>(o))) {}  // NOLINT
        template <class O>
        Istanza(const dx::Ref<O>& r) : Istanza(r.get()) {}  // NOLINT
        explicit operator bool() const { return ptr.ptr != nullptr && ptr.type != nullptr; }
    };

    // The value named by a member path, read from `destinatario`: "campo", "campo.sottocampo.metodo",
    // or "Tipo.campo" to start from the first loaded instance of a reflected type in the open scenes.
    // Members are the fields and parameterless operations a class reflects, on its type or its direct
    // base. Failures log the "SendMessage: ..." warnings and give none.
    static dx::Value SendMessage(std::string_view nomeEvento, Istanza destinatario = {});
    template <class T>
    static T SendMessage(std::string_view nomeEvento, Istanza destinatario = {}) {
        auto v = LeggiPercorso(nomeEvento, destinatario);
        return v ? ConvertiGeneric<T>(*v, nomeEvento) : T{};
    }
    // Member `nomeCampo` of `oggetto`, looked up on `tipo` and then on its direct base.
    static dx::Value PrendiValore(const dx::TypeInfo* tipo, std::string_view nomeCampo, Istanza oggetto);
    template <class T>
    static T PrendiValore(const dx::TypeInfo* tipo, std::string_view nomeCampo, Istanza oggetto) {
        auto v = LeggiMembro(tipo, nomeCampo, oggetto);
        return v ? ConvertiGeneric<T>(*v, nomeCampo) : T{};
    }
    // Identity, numeric and text conversions (and references to reflected classes). A failure logs
    // "Send Message: gameObject non convertito! " or "Send Message: valore di ritorno errato! " with
    // the name, and gives T's default.
    template <class T>
    static T ConvertiGeneric(const dx::Value& valore, std::string_view nomeCampo) {
        if constexpr (std::is_same_v<T, dx::Value>) {
            return valore;
        } else {
            T out{};
            if (!std::holds_alternative<std::monostate>(valore) && dx::FromValue(valore, out)) return out;
            AvvisoConversioneFallita(valore, nomeCampo);
            return T{};
        }
    }
    // The condition language: member paths, "!" negation, comparisons (== != < <= > >=) against
    // numbers, quoted texts, enumeration value names or other paths, joined by && and || (also & and |)
    // and folded strictly left to right. Malformed text (unbalanced quotes, dangling operators) is
    // false with a warning.
    static bool ControllaCondizione(std::string_view condizione, Istanza oggetto);
    static bool ControllaCondizioneSingola(std::string_view condizione, Istanza oggetto);
    static bool ComparazioneLogica(bool valoreUno, bool valoreDue, OperatoreLogico operatoreLogico);
    static bool InvertiBooleana(bool variabile, bool devoInvertirla);
    // none: false; bool: itself; numbers: not zero; text: not empty; anything else: true.
    static bool ConvertiInBooleana(const dx::Value& var);
    // "==" / "!=" by value for any type; ordering only for two ints or two floating values.
    static bool Comparazione(const dx::Value& a, const dx::Value& b, std::string_view operatore);

    // ---- scene objects, nodes and scenes --------------------------------------------------------
    static void SetActiveSeNecessario(dx::SceneObject* oggettoScena, bool active);
    // Destroys (at the end of the frame) the object of every direct child, last child first.
    static void DestroyChildren(dx::SceneNode* nodoScena);
    static void DestroyChildren(dx::SceneObject* oggettoScena);
    // Destroys the object of every element, last first; then empties a growable list when asked.
    template <class R>
    static void DistruggiOggettiLista(R& lista, bool clearLista) {
        std::vector<dx::SceneObject*> oggetti = ConvertiInOggettiScena(lista);
        for (auto it = oggetti.rbegin(); it != oggetti.rend(); ++it)
            if (*it) dx::Destroy(*it);
        if constexpr (requires { lista.clear(); }) {
            if (clearLista) lista.clear();
        }
    }
    static void Destroy(dx::SceneObject* oggettoScena);
    static std::vector<dx::SceneNode*> PrendiChildren(const dx::SceneNode* nodoScena);
    static std::vector<dx::SceneNode*> PrendiChildrenExtension(const dx::SceneNode* nodoScena);
    static std::vector<dx::SceneNode*> PrendiChildrenList(const dx::SceneNode* nodoScena);
    static std::vector<dx::SceneNode*> PrendiChildrenListExtension(const dx::SceneNode* nodoScena);
    // Each element's own component of type T, or nullptr, same length and order.
    template <class T, std::ranges::input_range R>
    static std::vector<T*> GetComponentInArray(const R& arraySorgente) {
        std::vector<T*> out;
        for (const auto& e : arraySorgente) {
            dx::SceneObject* o = vesko_detail::OggettoDi(e);
            out.push_back(o ? o->GetComponent<T>() : nullptr);
        }
        return out;
    }
    // Every component of type T in every loaded scene, inactive ones included: scene by scene, root by
    // root, each root with its descendants depth-first.
    template <class T>
    static std::vector<T*> FindObjectsOfTypeAll() {
        std::vector<T*> out;
        PerOgniOggettoCaricato([&](dx::SceneObject& o) {
            for (T* t : o.GetComponents<T>()) out.push_back(t);
        });
        return out;
    }
    // Runs `funzione` after that many frames on a routine of `chiamante` (which it stops with); at
    // once, inside the call, for 0 or less.
    static void InvokeNextFrame(dx::Behaviour* chiamante, std::function<void()> funzione,
                                int numeroFrameDaAspettare);
    static void CaricaScena(const std::string& nomeScena, bool additiva);
    static void UnloadScena(const std::string& nomeScena);
    // The loader runs on `chiamante`; none (with a warning) when no engine is running.
    static std::shared_ptr<CaricatoreSceneAsync> CaricaScenaAsync(
        const std::string& nomeScena, dx::Behaviour* chiamante, bool attivaScenaAlCompletamento,
        bool additiva, std::function<void()> callbackOnCaricata, std::function<void(float)> callbackOnUpdate);
    static const std::string& percorsoFramework();

    // ---- platform ------------------------------------------------------------------------------
    // The platform this program was built for.
    static bool IsAndroid();
    static bool IsIOS();
    static bool IsEditor();
    static bool IsChinese(int lingua);
    // Whether the Android package manager has a launch intent for the package. Other platforms have no
    // such manager: the message is logged and the answer is false. valoreRitornoDefault has no effect.
    static bool ControllaSeAppInstallata(const std::string& bundleId, bool valoreRitornoDefault);
    static void SetDebugAttivo(bool val);

  private:
    static void PerOgniOggettoCaricato(const std::function<void(dx::SceneObject&)>& fn);
    static std::optional<dx::Value> LeggiPercorso(std::string_view nome, Istanza destinatario);
    static std::optional<dx::Value> LeggiMembro(const dx::TypeInfo* tipo, std::string_view nome,
                                                Istanza oggetto);
    static void AvvisoConversioneFallita(const dx::Value& valore, std::string_view nomeCampo);
};

#include "VeskoFramework/Scripts/utils/VeskoFrameworkPacchetto.inl"
