/*
 * Turns each easing kind into a curve of two or three keys and hands it out as a shared read-only
 * pointer. TipoCurva picks a getter by enum value, eight of the getters go through Cache, and
 * Cache falls back to Costruisci when the scheduler has no curve to give. The key table in
 * Costruisci sets the shapes, so a changed tangent there changes the easing of the tweens that use
 * that kind.
 */
#include "VeskoFramework/Scripts/tween/CurvaAnimazione.h"

#include "VeskoFramework/Scripts/tween/VeskoTween.h"

namespace {

using dx::Keyframe;
using dx::WeightedMode;

// The cached curve of the registered scheduler, or a new one.
CurvaAnimazionePtr Cache(CurvaAnimazionePtr VeskoTween::*campo, TipoCurvaAnimazione tipo) {
    // Asking IsCreato first keeps the getter from calling Instance when there is no scheduler. An
    // empty field falls through to a fresh curve, which is returned but not stored in the
    // scheduler.
    if (VeskoTween::IsCreato()) {
        if (const CurvaAnimazionePtr& c = VeskoTween::Instance()->*campo) return c;
    }
    return std::make_shared<const dx::AnimationCurve>(CurvaAnimazione::Costruisci(tipo));
}

}  // namespace

dx::AnimationCurve CurvaAnimazione::Costruisci(TipoCurvaAnimazione tipoCurva) {
    switch (tipoCurva) {
        case TipoCurvaAnimazione::Lineare:
            return {Keyframe(0, 0, 1, 1), Keyframe(1, 1, 1, 1)};
        case TipoCurvaAnimazione::LineareInversa:
            // Between two keys only the first key's out tangent and the second key's in tangent
            // count. Here both are -1, which gives a straight fall from 1 to 0.
            return {Keyframe(0, 1, 1, -1), Keyframe(1, 0, -1, 1)};
        case TipoCurvaAnimazione::Esponenziale:
            return {Keyframe(0, 0, 0, 0), Keyframe(1, 1, 2, 2)};
        case TipoCurvaAnimazione::Logaritmica:
            return {Keyframe(0, 0, 2, 2), Keyframe(1, 1, 0, 0)};
        case TipoCurvaAnimazione::LogaritmicaInversa:
            return {Keyframe(0, 1, 0, 0), Keyframe(1, 0, -2, 2)};
        case TipoCurvaAnimazione::BackOut:
            return {Keyframe(0, 0, 2, 2), Keyframe(1, 1, -1.85f, -1.85f)};
        case TipoCurvaAnimazione::BackIn:
            // The negative start slope sends the curve below 0 first: at t = 0.25 it is about
            // -0.198, so an unclamped value moves away from its target before it approaches.
            return {Keyframe(0, 0, -1.85f, -1.85f), Keyframe(1, 1, 2, 2)};
        case TipoCurvaAnimazione::Pulse:
            // The weights 0.1 and 0.333 mirror each other around t = 0.5, so the fall repeats the
            // rise backwards. WeightedMode::Both makes the in and out weights count.
            return {Keyframe(0, 0, 4.2f, 4.2f, 0, 0.1f, WeightedMode::Both),
                    Keyframe(0.5f, 1, 0, 0, 0.333f, 0.333f, WeightedMode::Both),
                    Keyframe(1, 0, -4.2f, -4.2f, 0.1f, 0, WeightedMode::Both)};
        case TipoCurvaAnimazione::Smooth:
        default:
            return {Keyframe(0, 0, 0, 0), Keyframe(1, 1, 0, 0)};
    }
}

CurvaAnimazionePtr CurvaAnimazione::Lineare() {
    return Cache(&VeskoTween::curvaAnimazioneLineare, TipoCurvaAnimazione::Lineare);
}
CurvaAnimazionePtr CurvaAnimazione::LineareInversa() {
    return Cache(&VeskoTween::curvaAnimazioneLineareInversa, TipoCurvaAnimazione::LineareInversa);
}
CurvaAnimazionePtr CurvaAnimazione::Smooth() {
    return Cache(&VeskoTween::curvaAnimazioneSmooth, TipoCurvaAnimazione::Smooth);
}
CurvaAnimazionePtr CurvaAnimazione::Esponenziale() {
    return Cache(&VeskoTween::curvaAnimazioneEsponenziale, TipoCurvaAnimazione::Esponenziale);
}
CurvaAnimazionePtr CurvaAnimazione::Logaritmica() {
    return Cache(&VeskoTween::curvaAnimazioneLogaritmica, TipoCurvaAnimazione::Logaritmica);
}
CurvaAnimazionePtr CurvaAnimazione::LogaritmicaInversa() {
    return std::make_shared<const dx::AnimationCurve>(Costruisci(TipoCurvaAnimazione::LogaritmicaInversa));
}
CurvaAnimazionePtr CurvaAnimazione::BackOut() {
    return Cache(&VeskoTween::curvaAnimazioneBackOut, TipoCurvaAnimazione::BackOut);
}
CurvaAnimazionePtr CurvaAnimazione::BackIn() {
    return Cache(&VeskoTween::curvaAnimazioneBackIn, TipoCurvaAnimazione::BackIn);
}
CurvaAnimazionePtr CurvaAnimazione::Pulse() {
    return Cache(&VeskoTween::curvaAnimazionePulse, TipoCurvaAnimazione::Pulse);
}

CurvaAnimazionePtr CurvaAnimazione::TipoCurva(TipoCurvaAnimazione tipoCurva) {
    switch (tipoCurva) {
        case TipoCurvaAnimazione::Lineare:
            return Lineare();
        case TipoCurvaAnimazione::LineareInversa:
            return LineareInversa();
        case TipoCurvaAnimazione::Esponenziale:
            return Esponenziale();
        case TipoCurvaAnimazione::Logaritmica:
            return Logaritmica();
        case TipoCurvaAnimazione::LogaritmicaInversa:
            return LogaritmicaInversa();
        case TipoCurvaAnimazione::BackOut:
            return BackOut();
        case TipoCurvaAnimazione::BackIn:
            return BackIn();
        case TipoCurvaAnimazione::Pulse:
            return Pulse();
        default:
            return Smooth();
    }
}
