// Pose records: building and serialising one from the scene (SalvaPosa(-1)), the same plus parsing
// it back, parsing plus applying it (CaricaPosa), and a save to a slot with the durable write.
//
//   build/<dir>/bench/hand/pose_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "hand/Movimento.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "scene/ColorPicker.h"
#include "scene/GestoreLuci.h"
#include "scene/Oggetto.h"
#include "scene/Personalizzazione.h"
#include "view/CameraNuova.h"

namespace {

using dx::SceneObject;

// The main scene's share of a pose: the hand's nodes and sliders, both cameras, the appearance
// settings, three lights with pickers and a prop.
struct Scena {
    // The engine member already exists when this body runs. The Prefs in the temporary folder
    // becomes current before any scene object is created, so components never run here against an
    // earlier Prefs.
    Scena() {
        dx::Log::SetQuiet(true);
        cartella = std::filesystem::temp_directory_path() / "dexilo_pose_bench";
        std::filesystem::create_directories(cartella);
        prefs = std::make_unique<dx::Prefs>(cartella / dx::Prefs::kFileName);
        // SetCurrent gets a plain pointer while the unique_ptr keeps ownership, so the destructor
        // must clear it before the Prefs goes.
        dx::Prefs::SetCurrent(prefs.get());

        auto* camObj = SceneObject::Create("Main Camera");
        auto* camera = camObj->AddComponent<dx::Camera>();
        auto* cn = SceneObject::Create("CameraNuova")->AddComponent<CameraNuova>();
        cn->cameraMain = camera;
        cn->cameraDrag = SceneObject::Create("Drag Camera")->AddComponent<dx::Camera>();

        mov = SceneObject::Create("Movimento")->AddComponent<Movimento>();
        mov->scriptCameraNuova = cn;
        mov->telecamera = camObj;
        mov->perno = SceneObject::Create("perno");
        const dx::TypeInfo& tipo = Movimento::StaticType();
        // The fields of Movimento are filled through reflection, chosen by name. A name starting
        // with "slide" gets a slider; one starting with "falang" gets a bare object, unless it
        // ends in X or Z, which leaves the field as it was.
        for (const dx::FieldInfo* f : tipo.AllFields()) {
            const std::string& n = f->name;
            if (n.rfind("slide", 0) == 0) {
                auto* s = SceneObject::Create(n)->AddComponent<dx::Slider>();
                s->SetMaxValue(300);
                s->SetMinValue(-100);
                // Bound after the range is set, so changes made by the two calls above cannot
                // reach AggiornaTotale through this binding.
                s->onValueChanged.Bind(mov, "AggiornaTotale");
                f->set(dx::ReflectPtr(mov), dx::ToValue(s));
            } else if (n.rfind("falang", 0) == 0 && n.back() != 'X' && n.back() != 'Z') {
                f->set(dx::ReflectPtr(mov), dx::ToValue(SceneObject::Create(n)));
            }
        }
        // Each pointer becomes the parent of the next: 0 is created with a null parent, 1 sits
        // under 0 and 2 under 1.
        dx::SceneNode* sopra = nullptr;
        for (int k = 0; k < 3; ++k) {
            auto* o = SceneObject::Create("polsoPointer" + std::to_string(k), sopra);
            sopra = &o->node();
            mov->polsoPointer[k] = o;
        }
        mov->polso = SceneObject::Create("polso");

        auto* pers = SceneObject::Create("Personalizzazione")->AddComponent<Personalizzazione>();
        mov->scriptPersonalizzazione = pers;
        auto* luci = SceneObject::Create("Luci")->AddComponent<GestoreLuci>();
        luci->luciContainer = SceneObject::Create("luciContainer");
        // The four lists grow in step, so index k means the same light, its object, its picker and
        // the picker's panel in all of them.
        for (int k = 0; k < 3; ++k) {
            auto* o = SceneObject::Create("luce", luci->luciContainer.get());
            luci->luciObj.push_back(o);
            luci->luci.push_back(o->AddComponent<dx::Light>());
            auto* pannello = SceneObject::Create("picker");
            luci->pickers.push_back(pannello->AddComponent<ColorPicker>());
            luci->colorPickers.push_back(pannello);
        }
        pers->scriptLuci = luci;
        mov->scriptLuci = luci;
        auto* oggetto = SceneObject::Create("Oggetto")->AddComponent<Oggetto>();
        oggetto->containerOggetto = SceneObject::Create("containerOggetto");
        for (int k = 0; k < 4; ++k)
            oggetto->oggetti.push_back(SceneObject::Create("prop", oggetto->containerOggetto.get()));
        oggetto->interfacciaOggetto = SceneObject::Create("interfacciaOggetto");
        auto* dd = SceneObject::Create("dropdown")->AddComponent<dx::Dropdown>();
        // Four options to match the four props created above.
        dd->AddOptions({"0", "1", "2", "3"});
        oggetto->dropdown = dd;
        oggetto->scala = {1, 1, 1};
        mov->oggetto = oggetto;
        mov->scrittaSalva = SceneObject::Create("scrittaSalva");
        // One frame with every reference in place, so first-frame work falls outside the timed
        // loops.
        engine.Step();
    }
    // The current pointer is cleared before the Prefs is destroyed, and the folder goes last. The
    // error_code overload keeps a failed removal from throwing out of the destructor. The engine
    // member is destroyed after this body, when no Prefs is current.
    ~Scena() {
        dx::Prefs::SetCurrent(nullptr);
        prefs.reset();
        std::error_code ec;
        std::filesystem::remove_all(cartella, ec);
    }

    std::filesystem::path cartella;
    std::unique_ptr<dx::Prefs> prefs;
    dx::Engine engine;
    Movimento* mov = nullptr;
};

void BM_SalvaPosaMenoUno(benchmark::State& state) {
    Scena s;
    for (auto _ : state) benchmark::DoNotOptimize(s.mov->SalvaPosa(-1));
}
BENCHMARK(BM_SalvaPosaMenoUno)->Unit(benchmark::kMicrosecond);

// Subtracting the time of BM_SalvaPosaMenoUno leaves roughly the cost of Testo() and DaTesto().
void BM_SalvaELeggi(benchmark::State& state) {
    Scena s;
    for (auto _ : state) {
        // A new record per iteration, so no parse starts from the previous result; its
        // construction is timed too.
        Posa letta;
        benchmark::DoNotOptimize(Posa::DaTesto(s.mov->SalvaPosa(-1).Testo(), letta));
    }
}
BENCHMARK(BM_SalvaELeggi)->Unit(benchmark::kMicrosecond);

void BM_LeggiECaricaPosa(benchmark::State& state) {
    Scena s;
    // Taken once before the loop, so every iteration loads the same text and saving is not timed.
    const std::string testo = s.mov->SalvaPosa(-1).Testo();
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.mov->CaricaPosaDaTesto(testo));
        if (++n % 256 == 0) {  // lets the delayed Iniz calls run
            // Without a frame now and then, the delayed calls would pile up over the run. The
            // timer is stopped so the frame is not charged to the loads, and doing this only after
            // loads 256, 512 and so on keeps the cost of pausing small.
            state.PauseTiming();
            s.engine.Step();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_LeggiECaricaPosa)->Unit(benchmark::kMicrosecond);

void BM_SalvaPosaUtente(benchmark::State& state) {
    Scena s;
    // Every iteration saves to slot 1. Time spent waiting for the disk shows in the wall time, not
    // in the CPU time.
    for (auto _ : state) s.mov->SalvaPosaUtente(1);
}
BENCHMARK(BM_SalvaPosaUtente)->Unit(benchmark::kMicrosecond);

}  // namespace
