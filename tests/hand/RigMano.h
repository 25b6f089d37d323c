#pragma once
// A small hand rig shared by the posing tests: fifteen phalanx nodes, the wrist under a three-node
// chain, twenty sliders with joint ranges bound to AggiornaTotale, sixteen markers, the wrist menu,
// the undo button, a minimal menu shell and a row of selection colliders in front of the camera.
//
// Each case has its own preferences store in a fresh folder.
// SetUp builds the rig without starting it (tests may change the authored pose first); Avvia runs
// the first frame, whose Start reads the pose. The colliders stand apart from the fingers, one per
// selection code along x, so every one has a fixed screen point whatever the pose.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "hand/Movimento.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/math/Math.h"
#include "platform/scene/Engine.h"

namespace dx {
class Camera;
class Slider;
}  // namespace dx
class Interfaccia;

struct Intervallo {
    float minimo;
    float massimo;
};

class RigMano : public ::testing::Test {
  public:
    static constexpr int kStrato = 8;  // layer of the selection colliders
    static constexpr int kAngoli = 20;
    // The twenty angles and their slider ranges, in joint-table order.
    static const std::array<const char*, kAngoli> kNomiAngoli;
    static const std::array<Intervallo, kAngoli> kIntervalli;

    // Extra colliders: in the mask but no selectable part, one whose name has "Falan" in it, and
    // one outside the mask.
    static constexpr const char* kSfondo = "Sfondo";
    static constexpr const char* kFalangeFinta = "FalangeFinta";
    static constexpr const char* kFuori = "ColliderIndiceFalangina";  // on another layer

    void SetUp() override;
    // First frame: Start reads the pose.
    void Avvia();

    // Reflection access by name (the tests walk tables of angles).
    float Angolo(const std::string& nome) const;
    void ImpostaAngolo(const std::string& nome, float v);
    dx::Slider* SliderDi(const std::string& nomeAngolo) const;

    // Screen point of the selection collider with this code, or of a named extra collider.
    dx::Vector2 Pixel(int codice) const;
    dx::Vector2 Pixel(const char* nome) const;
    // A one-finger touch: down at `da` in one frame, up at `a` in the next.
    void Tocca(dx::Vector2 da, dx::Vector2 a);
    void Tocca(dx::Vector2 p) { Tocca(p, p); }
    // Runs frames of `secondi` each.
    void Avanza(int frames, double secondi);

    int SelettoriAccesi() const;
    int Righe(const std::string& testo) const;  // log lines that are exactly `testo`
    std::string SliderVisibili() const;         // names of the visible sliders, comma separated

    dx::LogCapture log;
    // This case's own data folder and preferences store; outlives the engine.
    struct Dati {
        Dati();
        ~Dati();
        std::filesystem::path cartella;
        std::unique_ptr<dx::Prefs> prefs;
    } dati;
    dx::Engine engine;
    Movimento* mov = nullptr;
    Interfaccia* interf = nullptr;
    dx::Camera* camera = nullptr;
    std::array<dx::SceneObject*, 15> giunti{};  // joint-table order
    std::array<dx::Slider*, kAngoli> slider{};
    std::array<dx::SceneObject*, 16> selettori{};
    std::array<dx::SceneObject*, 3> catena{};
    dx::SceneObject* polso = nullptr;
    dx::SceneObject* menuPolso = nullptr;
    dx::SceneObject* pulsanteUndo = nullptr;
    dx::SceneObject* perno = nullptr;
    dx::SceneObject* ruotaPolso = nullptr;
    dx::SceneObject* testoSelect = nullptr;
};

// Local rotations compared as rotations (q and -q are the same).
::testing::AssertionResult StessaRotazione(const dx::Quaternion& a, const dx::Quaternion& b,
                                           float tol = 1e-5f);
