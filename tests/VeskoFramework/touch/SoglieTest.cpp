// Every threshold at its exact boundary: a scenario is run once with the defaults to measure the value
// it reaches, then with the threshold set to exactly that value and to the next float beyond it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ScenaTocco.h"

namespace {

enum class Confronto { Maggiore, MaggioreUguale, Minore, MinoreUguale };  // value vs threshold

struct Soglia {
    const char* nome;
    float Touchable::*soglia;
    Confronto confronto;
    const char* evento;
    std::function<float(ScenaTocco&)> scenario;  // drives the scene, returns the value it measured
};

// Duration of a still touch at x held for `passi` frames.
float Tap(ScenaTocco& s, float x, int passi = 1) {
    float t = 0;
    const int id =
        s.superficie->eventiTocco.onRelease.AddListener([&t](Tocco* tocco) { t = tocco->tempoTocco; });
    s.Percorso(0, {{x, passi}});
    s.superficie->eventiTocco.onRelease.RemoveListener(id);
    return t;
}

// Two fingers at 450 and 550; then finger 0 goes to (x0, y0) and finger 1 to (x1, y1) in one frame.
Gesture* DueDita(ScenaTocco& s, float x0, float y0, float x1, float y1) {
    s.Giu(0, 450, 500);
    s.Giu(1, 550, 500);
    s.Passo();
    s.Muovi(0, x0, y0);
    s.Muovi(1, x1, y1);
    s.Passo();
    return s.superficie->gestureAttiva.get();
}

float Flick(ScenaTocco& s, int misura) {
    s.Giu(0, 500, 500);
    s.Passo();
    s.Muovi(0, 540, 500);
    s.Passo();
    const Tocco* t = s.Tocco0();
    const float valori[] = {t->tempoTocco, t->distanzaPercorsaScreen,
                            t->distanzaPercorsaScreen / t->tempoTocco};
    s.Su(0);
    s.Passo();
    return valori[misura];
}

const Soglia kSoglie[] = {
    {"drag", &Touchable::sogliaDistanzaDrag, Confronto::Maggiore, "onBeginDrag 0",
     [](ScenaTocco& s) {
         s.Percorso(0, {{500}, {510}});
         return dx::Vector3::Distance(s.Schermo(500, 500), s.Schermo(510, 500));
     }},
    {"long press", &Touchable::sogliaTempoLongPress, Confronto::MaggioreUguale, "onLongPress 0",
     [](ScenaTocco& s) { return Tap(s, 500, 8); }},
    {"tap", &Touchable::sogliaTempoTap, Confronto::Minore, "onTap 0",
     [](ScenaTocco& s) { return Tap(s, 500, 4); }},
    {"swipe time", &Touchable::sogliaTempoSwipe, Confronto::Minore, "onSwipe 0",
     [](ScenaTocco& s) { return Flick(s, 0); }},
    {"swipe distance", &Touchable::sogliaDistanzaSwipe, Confronto::Maggiore, "onSwipe 0",
     [](ScenaTocco& s) { return Flick(s, 1); }},
    {"swipe speed", &Touchable::sogliaVelocitaSwipe, Confronto::Maggiore, "onSwipe 0",
     [](ScenaTocco& s) { return Flick(s, 2); }},
    {"double tap distance", &Touchable::sogliaDistanzaDoubleTap, Confronto::Minore, "onDoubleTap 0",
     [](ScenaTocco& s) {
         Tap(s, 500);
         Tap(s, 520);
         dx::Vector3 a = s.Schermo(500, 500), b = s.Schermo(520, 500);
         return dx::Vector2::Distance({a.x, a.y}, {b.x, b.y});
     }},
    {"tap record lifetime", &Touchable::sogliaTempoDoubleTap, Confronto::MinoreUguale, "onDoubleTap 0",
     [](ScenaTocco& s) {
         Tap(s, 500);
         s.Passo(3);
         s.Giu(0, 500, 500);
         s.Passo();
         float eta = s.superficie->listaIstanzeTap.empty() ? 0 : s.superficie->listaIstanzeTap[0]->tempoVita;
         s.Su(0);
         s.Passo();
         return eta;
     }},
    {"pinch", &Touchable::sogliaDistanzaPinch, Confronto::MaggioreUguale, "onPinchBegin",
     [](ScenaTocco& s) {
         Gesture* g = DueDita(s, 450, 500, 580, 500);
         return std::fabs(g->distanzaTocchiScreen - g->distanzaTocchiInizialeScreen);
     }},
    {"pan", &Touchable::sogliaDistanzaPan, Confronto::MaggioreUguale, "onPanBegin",
     [](ScenaTocco& s) {
         Gesture* g = DueDita(s, 470, 500, 570, 500);
         return dx::Vector3::Distance(g->posizioneMediaInizialeScreen, g->posizioneMediaScreen);
     }},
    {"pan spread", &Touchable::sogliaDistanzaTocchiPan, Confronto::Minore, "onPanBegin",
     [](ScenaTocco& s) {
         Gesture* g = DueDita(s, 470, 500, 580, 500);
         return std::fabs(g->distanzaTocchiInizialeScreen - g->distanzaTocchiScreen);
     }},
    {"rotate", &Touchable::sogliaRotazione, Confronto::Maggiore, "onRotateBegin",
     [](ScenaTocco& s) {
         Gesture* g = DueDita(s, 450, 500, 550, 520);
         return std::fabs(g->rotazione - g->rotazioneIniziale);
     }},
};

// Whether the event was raised with the threshold set to `soglia`.
bool Sollevato(const Soglia& c, float soglia) {
    ScenaTocco s;
    s.superficie->*c.soglia = soglia;
    s.Ascolta();
    c.scenario(s);
    return s.Conta(c.evento) > 0;
}

}  // namespace

TEST(Soglie, HoldAtTheirExactBoundaries) {
    for (const Soglia& c : kSoglie) {
        float valore;
        {
            ScenaTocco s;
            s.Ascolta();
            valore = c.scenario(s);
        }
        ASSERT_GT(valore, 0) << c.nome;
        const bool inclusiva =
            c.confronto == Confronto::MaggioreUguale || c.confronto == Confronto::MinoreUguale;
        // The next float on the side that flips the outcome.
        const bool sopra = c.confronto == Confronto::MaggioreUguale || c.confronto == Confronto::Minore;
        const float oltre = std::nextafter(valore, sopra ? INFINITY : 0.0f);
        EXPECT_EQ(Sollevato(c, valore), inclusiva) << c.nome << " at " << valore;
        EXPECT_EQ(Sollevato(c, oltre), !inclusiva) << c.nome << " at " << oltre;
    }
}
