#pragma once
// Draws integers from [minimo, massimo) so that none repeats until all have been drawn (then a new
// cycle begins) and the same number never comes twice in a row unless the range holds only one.
//
// An empty range (massimo <= minimo) is refused: construction and AggiornaLimiti log a warning, and
// Estrai on it logs a warning and returns minimo without counting a draw.
#include <vector>

class RandomizerNonRipete {
  public:
    RandomizerNonRipete(int minimo, int massimo);

    // New limits and a fresh cycle; the counters and the last number are kept.
    void AggiornaLimiti(int minimo, int massimo);
    int Estrai();
    void ResettaNumeriEstratti();
    // Marks the number minimo + indiceDaSegnare as drawn in this cycle (indices outside the range are
    // ignored with a warning).
    void SetNumeroComeGiaEstratto(int indiceDaSegnare);
    // When every number of the cycle has been drawn, starts a new cycle.
    void ControllaSeTuttiEstratti();

    int GetUltimoNumeroEstratto() const { return ultimoNumeroEstratto; }
    int GetNumeroEstrazioniEffettuate() const { return numeroEstrazioniEffettuate; }
    bool HaEstrattoTuttiAlmenoUnaVolta() const { return haEstrattoTuttiAlmenoUnaVolta; }
    // Flag k stands for the number minimo + k.
    const std::vector<bool>& NumeriEstratti() const { return listaNumeriEstratti; }

  private:
    int minimo = 0;
    int massimo = 0;
    int lunghezzaArray = 0;
    std::vector<bool> listaNumeriEstratti;
    int ultimoNumeroEstratto = 0;
    int numeroEstrazioniEffettuate = 0;
    bool haEstrattoTuttiAlmenoUnaVolta = false;
};
