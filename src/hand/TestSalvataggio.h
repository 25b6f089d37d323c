#pragma once
// TestSalvataggio: a development aid with three editor buttons, "Salva", "Carica" and "Test", for
// trying the pose save and load without the menus.
#include "hand/Posa.h"
#include "platform/scene/Behaviour.h"

class Movimento;

class TestSalvataggio : public dx::Behaviour {
    DX_REFLECTED(TestSalvataggio)
  public:
    dx::Ref<Movimento> scriptMovimento;
    int indiceSalvataggio = -1;  // slot Salva writes; -1 keeps the record without storing it
    Posa posaSalvata;

    // posaSalvata = SalvaPosa(indiceSalvataggio).
    void Salva();
    // CaricaPosa(posaSalvata).
    void Carica();
    // Logs the stored app version ("CurrentVersion") up to its first full stop.
    void Test();
};
