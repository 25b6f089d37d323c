/*
 * Tests the appearance settings: skin, hand model, sky, grid, mirroring, light switch, screen
 * filters and battery saving. The fixture wires one settings object to the renderers, filters,
 * toggles and scripts it controls, but leaves the start work to Avvia(), so that a test can first
 * set the values a scene or the stored preferences would bring. After that, a test calls the
 * operations the buttons would call and reads the results off the wired objects. Skin, hand model
 * and light switch are checked together in places, because all three decide which material the
 * hand wears.
 */
#include "scene/Personalizzazione.h"

#include <array>
#include <vector>

#include "ScenaArredo.h"
#include "platform/input/Input.h"
#include "platform/render/Renderers.h"
#include "platform/render/ScreenFilter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "scene/GestoreLuci.h"
#include "scene/TipiScena.h"
#include "view/CameraFlip.h"
#include "view/CameraNuova.h"

using arredo_test::ScenaArredo;

// Nine skins per set ("_Outline" on the toon skins 5 and 6), one alternative per set, four hand
// models, three skies, three grids (0 shown), five switch objects, the nine filters on the camera,
// the fisheye slider and the toggles, the leaf, the orbit controller, the mirror view and a lights
// controller with three markers.
class PersonalizzazioneTest : public ScenaArredo {
  protected:
    PersonalizzazioneTest() {
        auto* po = dx::SceneObject::Create("Personalizzazione");
        p = po->AddComponent<Personalizzazione>();
        for (int k = 0; k < 9; ++k) {
            const char* shader = (k == 5 || k == 6) ? "Dexilo/Toon" : "Dexilo/Studio";
            p->materiali.push_back(dx::Material::Create(shader, "Pelle" + std::to_string(k)));
            // The toon skins stand at the same indices in both sets, because one skin number
            // serves either set and the light switch decides which is read.
            p->materialiLight.push_back(dx::Material::Create(k == 5 || k == 6 ? "Dexilo/Toon" : "Dexilo/Skin",
                                                             "Luce" + std::to_string(k)));
        }
        p->materialiAlternativi = {Materiale("Alternativa")};
        p->materialiLightAlternativi = {Materiale("AlternativaLuce")};
        for (int k = 0; k < 4; ++k) {
            auto* m = dx::SceneObject::Create("Mano" + std::to_string(k));
            // Model 2 keeps its renderer one level down.
            auto* portatore = k == 2 ? dx::SceneObject::Create("Pelle", m) : m;
            renderer[k] = portatore->AddComponent<dx::SkinnedMeshRenderer>();
            // The active model and p->mano have to agree: the renderer set below belongs to model
            // 0, the one left visible.
            m->SetActive(k == 0);
            mani[k] = m;
            p->mani.push_back(m);
        }
        p->mano = renderer[0];
        for (int k = 0; k < 3; ++k) p->cieli.push_back(Materiale("Cielo" + std::to_string(k)));
        sfondo = dx::SceneObject::Create("Sfondo")->AddComponent<dx::MeshRenderer>();
        p->sfondo = sfondo;
        for (int k = 0; k < 3; ++k) {
            griglie[k] = dx::SceneObject::Create("Griglia" + std::to_string(k));
            // All grids begin hidden, so one that is visible after Avvia() was shown by the start
            // work.
            griglie[k]->SetActive(false);
            p->griglie.push_back(griglie[k]);
        }
        // Objects 0 and 1 belong to the light being off, 2 to 4 to it being on, as the light
        // switch test expects.
        for (int k = 0; k < 5; ++k) {
            interruttori[k] = dx::SceneObject::Create("Switch" + std::to_string(k));
            p->switchLuce.push_back(interruttori[k]);
        }
        auto* co = &camera->object();
        using K = dx::FilterKind;
        auto filtro = [&](K kind, bool acceso) {
            auto* f = co->AddComponent<dx::ScreenFilter>(kind);
            f->SetEnabled(acceso);
            return f;
        };
        // Antialiasing is the one filter that starts on, so a test can see battery saving turn it
        // off.
        p->scriptAntialias = antialias = filtro(K::Antialias, true);
        p->edge = edge = filtro(K::Crease, false);
        p->fishEye = fishEye = filtro(K::Fisheye, false);
        // The order here must match toggleStili below: Stili() compares entry k of one with entry
        // k of the other, and the expected lists in the style test use the same positions.
        stili = {filtro(K::ScreenTone, false), filtro(K::InkLine, false), filtro(K::PaperGrain, false),
                 filtro(K::Pencil, false),     filtro(K::Comics, false),  filtro(K::Blueprint, false)};
        p->manga3 = stili[0], p->manga4 = stili[1], p->paper1 = stili[2];
        p->paper3 = stili[3], p->comics = stili[4], p->bluePrint = stili[5];
        auto* ui = dx::SceneObject::Create("Ui");
        auto toggle = [&](const char* nome) {
            auto* t = dx::SceneObject::Create(nome, ui)->AddComponent<dx::Toggle>();
            // Set silently, so no change event is raised while the scene is still being wired.
            t->SetIsOnWithoutNotify(false);
            return t;
        };
        p->toggleFisheye = toggleFisheye = toggle("ToggleFisheye");
        toggleStili = {toggle("Manga3"), toggle("Manga4"), toggle("Paper1"),
                       toggle("Paper3"), toggle("Comics"), toggle("BluePrint")};
        p->toggleManga3 = toggleStili[0], p->toggleManga4 = toggleStili[1], p->togglePaper1 = toggleStili[2];
        p->togglePaper3 = toggleStili[3], p->toggleComics = toggleStili[4],
        p->toggleBluePrint = toggleStili[5];
        sliderFisheye = dx::SceneObject::Create("SliderFisheye", ui)->AddComponent<dx::Slider>();
        // The lower end is set below zero because one test puts the slider at -0.3.
        sliderFisheye->SetMinValue(-0.5f);
        sliderFisheye->SetValueWithoutNotify(0.6f);
        p->sliderFisheye = sliderFisheye;
        foglia = dx::SceneObject::Create("Foglia", ui)->AddComponent<dx::UiImage>();
        p->foglia = foglia;
        cameraNuova = co->AddComponent<CameraNuova>();
        flip = co->AddComponent<CameraFlip>();
        p->scriptCamera = cameraNuova;
        p->scriptFlip = flip;

        luci = dx::SceneObject::Create("GestoreLuci")->AddComponent<GestoreLuci>();
        rig = dx::SceneObject::Create("LuciContainer");
        luci->luciContainer = rig;
        for (int k = 0; k < 3; ++k) {
            marcatori[k] = dx::SceneObject::Create("Marcatore" + std::to_string(k), rig);
            marcatori[k]->SetActive(false);
            luci->luciMesh.push_back(marcatori[k]);
            luci->colorPickers.push_back(dx::SceneObject::Create("Picker" + std::to_string(k)));
        }
        p->scriptLuci = luci;
    }

    // Separate from the constructor because start work reads the chosen indices and the stored
    // battery setting. Anything a test wants start to see must be set before this call.
    void Avvia() { engine.Run(2); }
    // Gives null when there is no hand renderer, so a comparison fails with a message in place of
    // a crash.
    dx::Material* Pelle() const { return p->mano ? p->mano->sharedMaterial().get() : nullptr; }
    int GriglieAccese() const {
        int n = 0;
        for (auto* g : griglie) n += g->activeSelf() ? 1 : 0;
        return n;
    }
    // Each call also checks that filters and toggles agree, so a test that compares this list
    // covers both at once.
    std::vector<bool> Stili() const {
        std::vector<bool> s;
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(stili[k]->enabled(), toggleStili[k]->isOn()) << "filter and toggle agree, " << k;
            s.push_back(stili[k]->enabled());
        }
        return s;
    }

    Personalizzazione* p = nullptr;
    std::array<dx::SkinnedMeshRenderer*, 4> renderer{};
    std::array<dx::SceneObject*, 4> mani{};
    dx::MeshRenderer* sfondo = nullptr;
    std::array<dx::SceneObject*, 3> griglie{};
    std::array<dx::SceneObject*, 5> interruttori{};
    dx::ScreenFilter *antialias = nullptr, *edge = nullptr, *fishEye = nullptr;
    std::array<dx::ScreenFilter*, 6> stili{};
    dx::Toggle* toggleFisheye = nullptr;
    std::array<dx::Toggle*, 6> toggleStili{};
    dx::Slider* sliderFisheye = nullptr;
    dx::UiImage* foglia = nullptr;
    CameraNuova* cameraNuova = nullptr;
    CameraFlip* flip = nullptr;
    GestoreLuci* luci = nullptr;
    dx::SceneObject* rig = nullptr;
    std::array<dx::SceneObject*, 3> marcatori{};
};

TEST_F(PersonalizzazioneTest, StartAppliesTheScenesChoicesInOrder) {
    p->materiale = 2;
    p->cielo = 1;
    p->griglia = 2;
    p->luce = true;
    Avvia();
    // The scene asked for the light on, but start ends with it off; the hand therefore wears the
    // plain set's skin 2, not the light set's.
    EXPECT_FALSE(p->luce);
    EXPECT_EQ(Pelle(), p->materiali[2].get());
    EXPECT_EQ(sfondo->sharedMaterial(), p->cieli[1]);
    EXPECT_TRUE(griglie[2]->activeSelf());
    for (int k : {5, 6}) {
        // Both sets are checked because start writes the outline width to the toon skins of each,
        // whichever set is in use.
        EXPECT_FLOAT_EQ(p->materiali[k]->GetFloat("_Outline"), 0.017f);
        EXPECT_FLOAT_EQ(p->materialiLight[k]->GetFloat("_Outline"), 0.017f);
    }
    EXPECT_EQ(dx::Application::targetFrameRate(), 60);
}

TEST_F(PersonalizzazioneTest, StartWithSkin7OnModel3TakesThePlainSkin) {
    p->materiale = 7;
    p->numMano = 3;
    p->mano = renderer[3];
    Avvia();
    // Start puts on the skin at the stored index as it is. The alternative for this pair of skin
    // and model comes in with the later changes, as the test of hand model 3 shows.
    EXPECT_EQ(Pelle(), p->materiali[7].get());
}

TEST_F(PersonalizzazioneTest, SkinStepsWrapAround) {
    // Shortening the lists before Avvia() also removes skins 5 and 6, so start has to cope without
    // the toon skins.
    p->materiali.resize(5);
    p->materialiLight.resize(5);
    Avvia();
    struct Caso {
        int da, passo, atteso;
    } casi[] = {{4, 1, 0}, {0, -1, 4}, {3, 2, 0}, {2, 1, 3}, {-7, 0, 4}, {1000, 0, 0}, {2, 0, 2}};
    // A result below 0 goes to the last skin and one past the end goes to the first. This is no
    // remainder: -7 gives 4, where a modulo of 5 would give 3. A step of 0 still brings a stray
    // index back into range.
    for (const Caso& c : casi) {
        p->materiale = c.da;
        p->CambiaMateriale(c.passo);
        EXPECT_EQ(p->materiale, c.atteso) << c.da << " + " << c.passo;
        EXPECT_EQ(Pelle(), p->materiali[std::size_t(c.atteso)].get()) << c.da << " + " << c.passo;
    }
}

TEST_F(PersonalizzazioneTest, HandModel3ShowsTheAlternativeForSkin7InEitherSet) {
    Avvia();
    // Written directly, so nothing changes on the hand yet; the model change that follows has to
    // pick the material for skin 7 by itself.
    p->materiale = 7;
    p->CambiaMano(3);  // from model 0
    EXPECT_EQ(p->numMano, 3);
    EXPECT_FALSE(mani[0]->activeSelf());
    EXPECT_TRUE(mani[3]->activeSelf());
    EXPECT_EQ(p->mano.get(), renderer[3]);
    EXPECT_EQ(Pelle(), p->materialiAlternativi[0].get());
    p->TurnLight(true);
    EXPECT_EQ(Pelle(), p->materialiLightAlternativi[0].get());
    // Skin 8 has no alternative, so model 3 takes it from the light set by index.
    p->CambiaMateriale(1);
    EXPECT_EQ(Pelle(), p->materialiLight[8].get());
    // Back on model 2, stepping from skin 8 to 7 gives the ordinary light skin: the alternative
    // needs both skin 7 and model 3.
    p->CambiaMano(-1);  // model 2: skin 7 is skin 7 there
    p->CambiaMateriale(-1);
    EXPECT_EQ(Pelle(), p->materialiLight[7].get());
}

TEST_F(PersonalizzazioneTest, HandModelsWrapAndAModelLeftAndCameBackToIsShownAgain) {
    Avvia();
    p->CambiaMano(2);
    EXPECT_EQ(p->mano.get(), renderer[2]) << "the renderer below the model";
    p->CambiaMano(1);
    // For model 2, what gets hidden is the object that holds the renderer, one level below the
    // model.
    EXPECT_FALSE(renderer[2]->object().activeSelf());
    p->CambiaMano(-1);
    // activeInHierarchy needs the model and the object below it to be on. Switching on the model
    // alone would leave the hidden child, and the hand, out of sight.
    EXPECT_TRUE(renderer[2]->object().activeInHierarchy());
    // A stray index of 1000 lies past the end and goes to model 0, while model 2 is the one on
    // show and has to give way.
    p->numMano = 1000;
    p->CambiaMano(0);
    EXPECT_EQ(p->numMano, 0);
    EXPECT_EQ(p->mano.get(), renderer[0]);
    EXPECT_TRUE(mani[0]->activeSelf());
}

TEST_F(PersonalizzazioneTest, SkyAndGridStepsShowExactlyOne) {
    Avvia();
    EXPECT_EQ(GriglieAccese(), 1);
    // From grid 0, a step of -1 wraps to the last one, 2. The count matters as much as the index:
    // the old grid must go off when the new one comes on.
    p->CambiaGriglie(-1);
    EXPECT_EQ(p->griglia, 2);
    EXPECT_EQ(GriglieAccese(), 1);
    EXPECT_TRUE(griglie[2]->activeSelf());
    // The index no longer names the grid that is on. A step of 0 corrects -7 to 2 and must still
    // leave one grid visible.
    p->griglia = -7;
    p->CambiaGriglie(0);
    EXPECT_TRUE(griglie[2]->activeSelf());
    EXPECT_EQ(GriglieAccese(), 1);
    // Three steps over three skies go 1, 2 and back to 0.
    p->CambiaCielo(1);
    p->CambiaCielo(1);
    p->CambiaCielo(1);
    EXPECT_EQ(p->cielo, 0);
    EXPECT_EQ(sfondo->sharedMaterial(), p->cieli[0]);
}

TEST_F(PersonalizzazioneTest, EmptyListLeavesTheChoiceAlone) {
    Avvia();
    p->cieli.clear();
    // 4 would be out of range for the three skies the fixture set up. That it survives shows the
    // empty list is caught before any wrapping changes the index.
    p->cielo = 4;
    p->CambiaCielo(1);
    EXPECT_EQ(p->cielo, 4);
    EXPECT_TRUE(log.Contains(dx::LogLevel::Warning, "cieli is empty"));
}

TEST_F(PersonalizzazioneTest, MirrorValue2LoadsUnmirroredAndTheButtonThenGivesZero) {
    Avvia();
    p->mirror = 2;
    p->MirrorCarica();
    EXPECT_FALSE(cameraNuova->mirrorX);
    EXPECT_FALSE(flip->mirrorX);
    // The button takes 2 to 0, not to 1, so after such a load the first press changes nothing in
    // the view and the second one mirrors it.
    p->Mirror();
    EXPECT_EQ(p->mirror, 0);
    EXPECT_FALSE(cameraNuova->mirrorX || flip->mirrorX);
    p->Mirror();
    EXPECT_EQ(p->mirror, 1);
    EXPECT_TRUE(cameraNuova->mirrorX && flip->mirrorX);
    // Both views are mirrored already, so this shows that loading applies the value and does not
    // flip the current state.
    p->mirror = 1;
    p->MirrorCarica();
    EXPECT_TRUE(cameraNuova->mirrorX && flip->mirrorX);
}

TEST_F(PersonalizzazioneTest, LightSwitchSwapsSkinSetSwitchObjectsAndMarkers) {
    Avvia();
    p->materiale = 2;
    p->TurnLight(true);
    EXPECT_EQ(Pelle(), p->materialiLight[2].get());
    // On means objects 2 to 4 visible and 0 and 1 hidden; off, further down, is the exact reverse.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(interruttori[k]->activeSelf(), k >= 2) << k;
    for (auto* m : marcatori) EXPECT_FALSE(m->activeSelf()) << "lights menu closed";
    luci->lucchetto = false;  // the lights menu is open
    // Repeating the call with the same value is not skipped: it looks at the menu state again,
    // which is how the markers come into view.
    p->TurnLight(true);
    for (auto* m : marcatori) EXPECT_TRUE(m->activeSelf());
    // The menu is still open, so it is the switch alone that hides the markers here.
    p->TurnLight(false);
    EXPECT_EQ(Pelle(), p->materiali[2].get());
    for (int k = 0; k < 5; ++k) EXPECT_EQ(interruttori[k]->activeSelf(), k < 2) << k;
    for (auto* m : marcatori) EXPECT_FALSE(m->activeSelf());
}

TEST_F(PersonalizzazioneTest, LightSwitchFromAPoseShowsTheRigAndLeavesMarkers) {
    Avvia();
    // Unlike TurnLight, this call switches the whole rig object, so it is tried in both
    // directions.
    p->TurnLightOnLoad(false);
    EXPECT_FALSE(rig->activeSelf());
    EXPECT_FALSE(p->luce);
    p->TurnLightOnLoad(true);
    EXPECT_TRUE(rig->activeSelf());
    EXPECT_TRUE(interruttori[3]->activeSelf() && !interruttori[0]->activeSelf());
    // The rig is visible again, but each marker keeps its own hidden flag.
    for (auto* m : marcatori) EXPECT_FALSE(m->activeSelf());
    EXPECT_EQ(Pelle(), p->materialiLight[0].get());
}

TEST_F(PersonalizzazioneTest, StyleFiltersAreExclusiveAndLeaveTheFisheyeAlone) {
    Avvia();
    // The fisheye is set to a known state so that any style call that touches it shows up at the
    // end.
    fishEye->SetEnabled(true);
    fishEye->amount = 0.2f;
    using V = std::vector<bool>;
    p->CambiaPaper1Bool();
    EXPECT_EQ(Stili(), (V{false, false, true, false, false, false}));
    // Paper1 is on at this point. Turning on Manga3 must turn it off, and calling the same
    // operation again leaves no style at all.
    p->CambiaManga3Bool();
    EXPECT_EQ(Stili(), (V{true, false, false, false, false, false}));
    p->CambiaManga3Bool();
    EXPECT_EQ(Stili(), V(6, false));
    p->CambiaBluePrint3Bool();
    p->CambiaComicsBool();
    EXPECT_EQ(Stili(), (V{false, false, false, false, true, false}));
    // Crease shading is not one of the six styles, so clearing the effects has to leave it on,
    // along with the fisheye and antialiasing.
    edge->SetEnabled(true);
    p->DisattivaEffetti();
    EXPECT_EQ(Stili(), V(6, false));
    EXPECT_TRUE(fishEye->enabled());
    EXPECT_FLOAT_EQ(fishEye->amount, 0.2f);
    EXPECT_TRUE(edge->enabled());
    EXPECT_TRUE(antialias->enabled());
}

TEST_F(PersonalizzazioneTest, FisheyeSliderTurnsItOnAndTheToggleDecides) {
    Avvia();
    // The slider was put at 0.6 without an event, so the operation has to read the slider itself.
    // It also switches the filter on and brings the toggle into line.
    p->CambiaFishEye();
    EXPECT_TRUE(fishEye->enabled());
    EXPECT_TRUE(toggleFisheye->isOn());
    EXPECT_FLOAT_EQ(fishEye->amount, 0.6f);
    // The two widgets are changed silently, as if the user had already moved them, then the
    // handler is called by hand. It takes on or off from the toggle and still copies the slider's
    // amount.
    toggleFisheye->SetIsOnWithoutNotify(false);
    sliderFisheye->SetValueWithoutNotify(-0.3f);
    p->CambiaFishEyeBool();
    EXPECT_FALSE(fishEye->enabled());
    EXPECT_FLOAT_EQ(fishEye->amount, -0.3f);
}

TEST_F(PersonalizzazioneTest, LKeyHeldBendsTheFisheyeSlightlyBack) {
    Avvia();
    fishEye->amount = 0.5f;
    engine.input().QueueKey(dx::KeyCode::L, true);
    engine.Step();
    // The key replaces the amount and does not add to it: 0.5 becomes -0.01 after one frame.
    EXPECT_FLOAT_EQ(fishEye->amount, -0.01f);
}

TEST_F(PersonalizzazioneTest, CreaseShadingFlips) {
    Avvia();
    p->CambiaEdge();
    EXPECT_TRUE(edge->enabled());
    p->CambiaEdge();
    EXPECT_FALSE(edge->enabled());
}

TEST_F(PersonalizzazioneTest, BatterySavingOnThenOffLeavesAntialiasingOff) {
    Avvia();
    p->CambiaBatterySave();
    EXPECT_TRUE(p->batterySave);
    EXPECT_EQ(dx::Application::targetFrameRate(), 40);
    EXPECT_FALSE(antialias->enabled());
    // The default of -1 tells a missing key from a stored 0, which matters for the second check
    // below.
    EXPECT_EQ(prefs->GetInt("BatterySave", -1), 1);
    EXPECT_EQ(foglia->color(), (dx::Color{0, 0.8f, 0.3f, 1}));
    p->CambiaBatterySave();
    EXPECT_EQ(dx::Application::targetFrameRate(), 60);
    // Turning saving off brings back the frame rate, the stored value and the leaf's colour, but
    // not antialiasing, which stays as saving left it.
    EXPECT_FALSE(antialias->enabled());
    EXPECT_EQ(prefs->GetInt("BatterySave", -1), 0);
    EXPECT_EQ(foglia->color(), (dx::Color{0.9f, 0.9f, 0.9f, 1}));
}

TEST_F(PersonalizzazioneTest, FirstStartWithoutTheKeyKeepsTheScenesValueAndWritesNothing) {
    // The scene's value differs from off, so it is clear which value start used when no key is
    // stored.
    p->batterySave = true;
    Avvia();
    EXPECT_TRUE(p->batterySave);
    EXPECT_EQ(dx::Application::targetFrameRate(), 40);
    EXPECT_FALSE(prefs->HasKey("BatterySave"));
    // Start only reads the preferences. Writing the scene's value back would turn it into a stored
    // choice that wins over the scene from then on.
    EXPECT_FALSE(prefs->dirty());
}

TEST_F(PersonalizzazioneTest, StoredChoiceWinsOverTheScenesValue) {
    // Stored before Avvia() because start is where the key is read. The effects must follow as
    // well as the flag, hence the antialiasing check.
    prefs->SetInt("BatterySave", 1);
    Avvia();
    EXPECT_TRUE(p->batterySave);
    EXPECT_FALSE(antialias->enabled());
}

TEST_F(PersonalizzazioneTest, WidgetsReachTheOperationsByNameAndTheStateDumps) {
    Avvia();
    auto* interruttore = dx::SceneObject::Create("ToggleLuce")->AddComponent<dx::Toggle>();
    // The toggle must stand at off first, otherwise SetIsOn(true) would be no change and raise no
    // event.
    interruttore->SetIsOnWithoutNotify(false);
    interruttore->onValueChanged.Bind(p, "TurnLight");
    interruttore->SetIsOn(true);
    EXPECT_TRUE(p->luce);
    RegistraTipiScena();
    for (const char* tipo : {"GestoreLuci", "ChangeColor", "ColorPicker", "Personalizzazione"})
        EXPECT_NE(dx::TypeRegistry::Find(tipo), nullptr) << tipo;
    dx::Value passo = 1;
    // The true result shows that the method was found by its name; the skin then moves from 0 to 1
    // as in a direct call.
    EXPECT_TRUE(dx::InvokeMethod(p->GetType(), dx::ReflectPtr(p), "CambiaMateriale", &passo));
    EXPECT_EQ(p->materiale, 1);
    const dx::Json stato = p->GetType().ToJson(dx::ReflectPtr(p));
    EXPECT_EQ(stato["materiale"], 1);
    // The grids are object references, so their number is checked rather than how they are
    // written.
    EXPECT_EQ(stato["griglie"].size(), 3u);
    EXPECT_EQ(stato["luce"], true);
}
