#pragma once
// The framework's standard easing curves, as the platform's curve type.
//
//   auto c = CurvaAnimazione::BackOut();           // rises past 1 (about 1.1994) and settles at 1
//   float v = c->Evaluate(0.75f);                   // about 1.1977
//   auto s = CurvaAnimazione::TipoCurva(TipoCurvaAnimazione::Smooth);
//
// While a scheduler (VeskoTween) exists, the eight cached getters return its shared curves (the same
// object on every call, built once per scheduler); otherwise each call builds a new curve. Returned
// curves are read-only because a cached one is shared by every record. `LogaritmicaInversa` is never
// cached. The getters never create a scheduler.
#include <cstdint>
#include <memory>

#include "platform/core/AnimationCurve.h"

// A shared, read-only curve. Empty means "no curve" (linear progress in a tween record).
using CurvaAnimazionePtr = std::shared_ptr<const dx::AnimationCurve>;

enum class TipoCurvaAnimazione : std::int32_t {
    Lineare = 0,             // t
    LineareInversa = 1,      // 1 - t
    Smooth = 2,              // 3t^2 - 2t^3
    Esponenziale = 3,        // t^2
    Logaritmica = 4,         // 2t - t^2
    LogaritmicaInversa = 5,  // 1 - t^2
    BackOut = 6,             // 2t + 0.85t^2 - 1.85t^3
    BackIn = 7,              // -1.85t + 4.7t^2 - 1.85t^3
    Pulse = 8,               // 0 -> 1 at t = 0.5 -> 0, weighted keys
};

class CurvaAnimazione {
  public:
    using TipoCurvaAnimazione = ::TipoCurvaAnimazione;
    CurvaAnimazione() = delete;

    static CurvaAnimazionePtr Lineare();
    static CurvaAnimazionePtr LineareInversa();
    static CurvaAnimazionePtr Smooth();
    static CurvaAnimazionePtr Esponenziale();
    static CurvaAnimazionePtr Logaritmica();
    static CurvaAnimazionePtr LogaritmicaInversa();  // always a new curve
    static CurvaAnimazionePtr BackOut();
    static CurvaAnimazionePtr BackIn();
    static CurvaAnimazionePtr Pulse();
    // The getter of that value; values without a getter of their own (and values outside 0..8) give
    // Smooth().
    static CurvaAnimazionePtr TipoCurva(TipoCurvaAnimazione tipoCurva);

    // The keys of a standard curve, freshly built (what the scheduler caches).
    static dx::AnimationCurve Costruisci(TipoCurvaAnimazione tipoCurva);
};
