#include "VeskoFramework/Scripts/utils/RandomizerNonRipete.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

RandomizerNonRipete::RandomizerNonRipete(int minimo_, int massimo_) {
    AggiornaLimiti(minimo_, massimo_);
}

void RandomizerNonRipete::AggiornaLimiti(int minimo_, int massimo_) {
    minimo = minimo_;
    massimo = massimo_;
    const std::int64_t n = std::int64_t{massimo_} - minimo_;
    if (n <= 0 || n > std::numeric_limits<int>::max()) {
        dx::Log::Warning("RANDOM: intervallo vuoto, massimo deve essere maggiore di minimo!");
        lunghezzaArray = 0;
        listaNumeriEstratti.clear();
        return;
    }
    lunghezzaArray = static_cast<int>(n);
    listaNumeriEstratti.assign(static_cast<std::size_t>(lunghezzaArray), false);
}

// Uniform over the numbers not yet drawn in this cycle, leaving out the last number drawn. Choosing
// among them directly gives the same odds as drawing and redrawing, and always ends: when the last
// number is the only one left (a new cycle just began on a one-number range, or the others were marked
// by hand) it is the answer.
int RandomizerNonRipete::Estrai() {
    if (lunghezzaArray <= 0) {
        dx::Log::Warning("RANDOM: intervallo vuoto, non posso estrarre numeri!");
        return minimo;
    }
    std::vector<int> candidati;
    candidati.reserve(static_cast<std::size_t>(lunghezzaArray));
    const bool primaEstrazione = numeroEstrazioniEffettuate == 0;
    for (int k = 0; k < lunghezzaArray; ++k) {
        const int numero = minimo + k;
        if (!listaNumeriEstratti[static_cast<std::size_t>(k)] &&
            (primaEstrazione || numero != ultimoNumeroEstratto))
            candidati.push_back(numero);
    }
    int c = ultimoNumeroEstratto;
    if (!candidati.empty())
        c = candidati[static_cast<std::size_t>(dx::Random::Range(0, int(candidati.size())))];
    listaNumeriEstratti[static_cast<std::size_t>(c - minimo)] = true;
    ControllaSeTuttiEstratti();
    ultimoNumeroEstratto = c;
    ++numeroEstrazioniEffettuate;
    return c;
}

void RandomizerNonRipete::ResettaNumeriEstratti() {
    std::fill(listaNumeriEstratti.begin(), listaNumeriEstratti.end(), false);
}

void RandomizerNonRipete::SetNumeroComeGiaEstratto(int indiceDaSegnare) {
    if (indiceDaSegnare < 0 || indiceDaSegnare >= lunghezzaArray) {
        dx::Log::Warning("RANDOM: indice fuori dall'intervallo del randomizer!");
        return;
    }
    listaNumeriEstratti[static_cast<std::size_t>(indiceDaSegnare)] = true;
    ControllaSeTuttiEstratti();
}

void RandomizerNonRipete::ControllaSeTuttiEstratti() {
    if (listaNumeriEstratti.empty()) return;
    if (std::all_of(listaNumeriEstratti.begin(), listaNumeriEstratti.end(), [](bool b) { return b; })) {
        ResettaNumeriEstratti();
        haEstrattoTuttiAlmenoUnaVolta = true;
    }
}
