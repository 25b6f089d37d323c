// Numbers, grid snapping, angles and sums.
#include <cmath>
#include <cstdint>
#include <limits>

#include "VeskoFramework/Scripts/utils/VeskoFramework.h"

using dx::Vector2;
using dx::Vector3;

// Both signs are dropped, so -7 with 3 gives 1 and the result isn't negative. A zero divisor gives
// NaN.
float VeskoFramework::Modulo(float numero, float numeroDaDividere) {
    return std::fmod(std::fabs(numero), std::fabs(numeroDaDividere));
}
float VeskoFramework::OneMinus(float numero) {
    return 1.0f - numero;
}
int VeskoFramework::Segno(float numero) {
    if (numero > 0) return 1;
    if (numero < 0) return -1;
    return 0;  // zero and NaN
}
// Zero counts as a sign of its own: 0 and 5 differ, while two zeros don't.
bool VeskoFramework::HaSegnoOpposto(float a, float b) {
    return Segno(a) != Segno(b);
}
bool VeskoFramework::IsPari(int n) {
    return (n & 1) == 0;
}
// Testing the lowest bit also works for negative numbers, where n % 2 would give -1 for -3.
bool VeskoFramework::IsDispari(int n) {
    return (n & 1) != 0;
}

// The arithmetic is done in 64 bits so that limits near the ends of int never overflow.
int VeskoFramework::Incrementa(int& numero, int tettoMassimo, TipoIncremento tipo, int tettoMinimo) {
    // tettoMassimo itself is excluded: with 0 and 5 as limits, 4 goes to 0 with Loop and stays 4
    // with Clamp. A number below tettoMinimo isn't raised to it.
    const std::int64_t n = std::int64_t{numero} + 1;
    if (n < tettoMassimo) return numero = static_cast<int>(n);
    switch (tipo) {
        case TipoIncremento::Loop:
            return numero = tettoMinimo;
        case TipoIncremento::Clamp:
            return numero = static_cast<int>(std::int64_t{tettoMassimo} - 1);
    }
    return numero;
}
int VeskoFramework::Decrementa(int& numero, int tettoMassimo, TipoIncremento tipo, int tettoMinimo) {
    // Here tettoMinimo is included: with the same limits, 0 goes to 4 with Loop and stays 0 with
    // Clamp.
    const std::int64_t n = std::int64_t{numero} - 1;
    if (n >= tettoMinimo) return numero = static_cast<int>(n);
    switch (tipo) {
        case TipoIncremento::Clamp:
            return numero = tettoMinimo;
        case TipoIncremento::Loop:
            return numero = static_cast<int>(std::int64_t{tettoMassimo} - 1);
    }
    return numero;
}

// Finds the grid lines on both sides of c and picks one. For 7 on a grid of 5, r is 2 and the
// lines are 5 and 10; the middle is 7.5, so Snap gives 5.
float VeskoFramework::Snap(float c, float g, TipoSnap tipo) {
    if (g == 0.0f) {
        dx::Log::Info("SNAP: hai assegnato ZERO come dimensione griglia!");
        return c;
    }
    const float r = std::fmod(std::fabs(c), std::fabs(g));
    // A value already on the grid is returned as it is; otherwise Ceil would move 10 on a grid of
    // 5 up to 15.
    if (std::fabs(r) < std::fmax(r * 1e-6f, std::numeric_limits<float>::denorm_min() * 8.0f)) return c;
    g = std::fabs(g);
    float lower, upper;
    if (c >= 0) {
        lower = c - r;
        upper = lower + g;
    } else {
        // Below zero the remainder leads up towards zero: -7 on a grid of 5 lies between -10 and
        // -5.
        upper = c + r;
        lower = upper - g;
    }
    switch (tipo) {
        case TipoSnap::Floor:
            return lower;
        case TipoSnap::Ceil:
            return upper;
        case TipoSnap::Snap:
            break;
    }
    // A value exactly in the middle goes to the upper line: 7.5 gives 10 and -7.5 gives -5.
    return lower + (upper - lower) * 0.5f <= c ? upper : lower;
}
Vector2 VeskoFramework::Snap(Vector2 v, float grigliaX, float grigliaY, TipoSnap tipo) {
    return {Snap(v.x, grigliaX, tipo), Snap(v.y, grigliaY, tipo)};
}
Vector3 VeskoFramework::Snap(Vector3 v, float grigliaX, float grigliaY, float grigliaZ, TipoSnap tipo) {
    return {Snap(v.x, grigliaX, tipo), Snap(v.y, grigliaY, tipo), Snap(v.z, grigliaZ, tipo)};
}

// acos gives 0 to 180 degrees without a direction; the side of axis on which the cross product
// falls supplies the sign, and negative angles gain a full turn. So -90 becomes 270, or 90 when
// antiorario is false. The unnamed flag has no effect.
float VeskoFramework::Angle360(Vector3 from, Vector3 to, Vector3 axis, bool, bool antiorario) {
    const float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    float a = 0;
    // Rounding can push the cosine slightly past 1, where acos gives NaN, hence the clamp. With a
    // vector of almost no length the angle stays 0.
    if (d >= 1e-15f) a = std::acos(Clamp(Vector3::Dot(from, to) / d, -1.0f, 1.0f)) * 57.29578f;
    if (Vector3::Dot(axis, Vector3::Cross(from, to)) < 0) a = -a;
    if (a < 0) a += 360.0f;
    return antiorario ? a : 360.0f - a;
}
// Corrects by one turn at most, so it expects 0 to 360: 270 gives -90, and 180 stays 180.
float VeskoFramework::Angolo360ToSigned(float angolo) {
    return angolo > 180.0f ? angolo - 360.0f : angolo;
}
float VeskoFramework::AngoloSignedTo360(float angolo) {
    return angolo < 0.0f ? angolo + 360.0f : angolo;
}

Direzione VeskoFramework::Inverso(Direzione direzione) {
    switch (direzione) {
        case Direzione::Up:
            return Direzione::Down;
        case Direzione::Down:
            return Direzione::Up;
        case Direzione::Left:
            return Direzione::Right;
        case Direzione::Right:
            return Direzione::Left;
        case Direzione::Back:
            return Direzione::Front;
        case Direzione::Front:
            return Direzione::Back;
    }
    return Direzione::Up;
}

// Wraps around on overflow instead of overflowing.
int VeskoFramework::Somma(std::span<const int> valori) {
    std::uint32_t s = 0;
    for (int v : valori) s += static_cast<std::uint32_t>(v);
    return static_cast<int>(s);
}
float VeskoFramework::Somma(std::span<const float> valori) {
    float s = 0;
    for (float v : valori) s += v;
    return s;
}
