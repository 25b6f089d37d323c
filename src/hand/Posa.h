#pragma once
// Posa: everything the user arranged in the scene, as one plain record (camera, appearance, lights,
// prop, view pivot, wrist chain, the twenty finger angles), and its persisted JSON text.
//
//   Posa p = movimento->SalvaPosa(-1);
//   std::string testo = p.Testo();            // {"nomePosa":"PosaUtente_-1","zoom":60.0,...}
//   Posa letta;
//   std::string motivo;
//   if (!Posa::DaTesto(testo, letta, &motivo)) dx::Log::Warning(motivo);
//
// JSON: one object, no whitespace, the forty keys in declaration order; floats in the shortest text
// that reads back to the same 32-bit float; vectors {"x","y","z"}, quaternions {"x","y","z","w"},
// colours {"r","g","b","a"}; arrays in index order. Reading ignores unknown keys and leaves a missing
// key at its zero value (quaternions included: {0,0,0,0}); a known key of the wrong form refuses the
// whole text. A record owns its arrays: it never shares storage with the scene.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/math/Math.h"

struct Posa {
    DX_RECORD(Posa)
  public:
    static constexpr int kElementi = 3;  // lights, prop scales and wrist nodes the arrays hold

    std::string nomePosa;  // "PosaUtente_" + slot
    float zoom = 0;        // main camera's field of view, degrees
    float zoomOrtho = 0;   // main camera's orthographic half-height
    bool isOrtho = false;
    dx::Vector3 posizioneCamera;  // main camera node's local position
    int cielo = 0;
    int materiale = 0;
    int griglia = 0;
    int mirror = 0;
    int mano = 0;
    bool isLuceOn = false;
    dx::Quaternion rotazioneContainerLuce{0, 0, 0, 0};  // world
    std::vector<dx::Quaternion> rotazioneLuci;          // world rotations of the three lights
    std::vector<dx::Color> coloreLuci;
    int oggettoAttivo = 0;
    std::vector<float> scaleOggetto;
    dx::Vector3 posizioneOggetto;                 // local
    dx::Quaternion rotazioneOggetto{0, 0, 0, 0};  // world
    dx::Quaternion rotazionePerno{0, 0, 0, 0};    // saved local, restored as world
    std::vector<dx::Quaternion> rotazioniPolso;   // world rotations of the wrist chain
    float falangeIndiceX = 0;
    float falangeIndiceZ = 0;
    float falanginaIndiceX = 0;
    float falangettaIndiceX = 0;
    float falangeMedioX = 0;
    float falangeMedioZ = 0;
    float falanginaMedioX = 0;
    float falangettaMedioX = 0;
    float falangeAnulareX = 0;
    float falangeAnulareZ = 0;
    float falanginaAnulareX = 0;
    float falangettaAnulareX = 0;
    float falangeMignoloX = 0;
    float falangeMignoloZ = 0;
    float falanginaMignoloX = 0;
    float falangettaMignoloX = 0;
    float falangePolliceX = 0;
    float falangePolliceZ = 0;
    float falanginaPolliceX = 0;
    float falangettaPolliceX = 0;

    // The twenty angles in joint-table order.
    static const std::array<float Posa::*, 20>& Angoli();

    // The persisted JSON text.
    std::string Testo() const;
    // Reads a record from JSON text into `out` (fresh, then the keys present). False, with the reason
    // in *motivo, for text that is not a JSON object or has a known key of the wrong form; `out` is
    // then left as it was.
    static bool DaTesto(std::string_view testo, Posa& out, std::string* motivo = nullptr);
    // Whether the record can be applied in full: three elements in each array, finite numbers, and
    // rotations of non-zero length. False with the reason otherwise.
    bool Applicabile(std::string* motivo = nullptr) const;
};

// A preset pose shipped with the app: a pose record read from a JSON file of the record's format.
struct PosaAsset {
    DX_RECORD(PosaAsset)
  public:
    std::string nome;  // the file name without its extension
    Posa posa;

    // Reads one file; false (logged with the path and the reason) when it is missing or not a record.
    static bool Carica(const std::string& percorso, PosaAsset& out);
    // Every "*.json" file of a folder, by file name; unreadable files are skipped (logged).
    static std::vector<PosaAsset> CaricaCartella(const std::string& cartella);
};
