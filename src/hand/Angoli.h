#pragma once
// Internal to the Movimento sources: the twenty angles in joint-table order, with everything that
// belongs to each (field, saved copy, slider, joint, pose record field).
#include "hand/Movimento.h"

namespace movimento {

using M = Movimento;

// One of the twenty angles: its field, its saved copy, its slider and the joint (selection code).
struct Angolo {
    const char* nome;
    float M::*valore;
    float M::*salvato;
    dx::Ref<dx::Slider> M::*slider;
    const char* nomeSlider;
    int codice;
    float Posa::*posa;  // the same angle in a pose record
};

// clang-format off
#define ANGOLO(campo, Slider, codice) \
    {#campo, &M::campo, &M::olD##campo, &M::slide##Slider, "slide" #Slider, codice, &Posa::campo}
inline constexpr Angolo kAngoli[20] = {
    ANGOLO(falangeIndiceX, FalangeIndiceX, 0),        ANGOLO(falangeIndiceZ, FalangeIndiceZ, 0),
    ANGOLO(falanginaIndiceX, FalanginaIndiceX, 1),    ANGOLO(falangettaIndiceX, FalangettaIndiceX, 2),
    ANGOLO(falangeMedioX, FalangeMedioX, 3),          ANGOLO(falangeMedioZ, FalangeMedioZ, 3),
    ANGOLO(falanginaMedioX, FalanginaMedioX, 4),      ANGOLO(falangettaMedioX, FalangettaMedioX, 5),
    ANGOLO(falangeAnulareX, FalangeAnulareX, 6),      ANGOLO(falangeAnulareZ, FalangeAnulareZ, 6),
    ANGOLO(falanginaAnulareX, FalanginaAnulareX, 7),  ANGOLO(falangettaAnulareX, FalangettaAnulareX, 8),
    ANGOLO(falangeMignoloX, FalangeMignoloX, 9),      ANGOLO(falangeMignoloZ, FalangeMignoloZ, 9),
    ANGOLO(falanginaMignoloX, FalanginaMignoloX, 10), ANGOLO(falangettaMignoloX, FalangettaMignoloX, 11),
    ANGOLO(falangePolliceX, FalangePolliceX, 12),     ANGOLO(falangePolliceZ, FalangePolliceZ, 12),
    ANGOLO(falanginaPolliceX, FalanginaPolliceX, 13), ANGOLO(falangettaPolliceX, FalangettaPolliceX, 14),
};
#undef ANGOLO
// clang-format on

inline constexpr const char* kNomiPolso[3] = {"polsoPointer[0]", "polsoPointer[1]", "polsoPointer[2]"};

}  // namespace movimento
