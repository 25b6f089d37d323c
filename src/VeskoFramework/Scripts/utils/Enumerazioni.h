#pragma once
// Small enumerations shared by the framework's utility functions. Values are part of the interface:
// callers store and pass them as 32-bit integers, so an out-of-range value is possible and every
// function that takes one says what it does with it.
#include <cstdint>

enum class Asse : std::int32_t { X = 0, Y = 1, Z = 2 };

enum class Direzione : std::int32_t { Up = 0, Down = 1, Left = 2, Right = 3, Back = 4, Front = 5 };

enum class Direzione2D : std::int32_t {
    Nord = 0,
    NordEst = 1,
    Est = 2,
    SudEst = 3,
    Sud = 4,
    SudOvest = 5,
    Ovest = 6,
    NordOvest = 7
};

enum class Coordinate : std::int32_t { Local = 0, World = 1 };

enum class Dimensioni : std::int32_t { Dimensione2D = 0, Dimensione3D = 1 };

enum class SensoRotazione : std::int32_t { Orario = 0, Antiorario = 1 };

enum class TipoSnap : std::int32_t { Snap = 0, Floor = 1, Ceil = 2 };

enum class TipoPosizioneRandom : std::int32_t { InsideBox = 0, InsideSphere = 1, OnSphere = 2 };

enum class ComponenteColore : std::int32_t { Tonalita = 0, Saturazione = 1, Valore = 2 };
