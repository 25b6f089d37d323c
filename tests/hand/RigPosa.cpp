/*
 * Adds cameras, lights, appearance settings and a prop to the hand rig, and wires them into
 * Movimento so that whole poses can be saved and loaded. Tests typically call CambiaTutto to move
 * the scene away from its starting state, take a snapshot with Stato, act, and take another.
 * Vicini compares two such snapshots with a tolerance and reports where they part.
 */
#include "hand/RigPosa.h"

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "scene/ColorPicker.h"
#include "scene/GestoreLuci.h"
#include "scene/Oggetto.h"
#include "scene/Personalizzazione.h"
#include "view/CameraMia.h"
#include "view/CameraNuova.h"

using namespace dx;

// The base call must come first, because the code below uses the camera, perno and mov that it
// creates.
void RigPosa::SetUp() {
    RigMano::SetUp();
    SceneObject* camObj = &camera->object();
    mov->telecamera = camObj;
    camObj->node().SetLocalPosition({0.1f, 0.2f, -0.5f});

    auto* dragObj = SceneObject::Create("Drag Camera");
    cameraDrag = dragObj->AddComponent<Camera>();
    auto* controllo = SceneObject::Create("CameraNuova");
    cameraNuova = controllo->AddComponent<CameraNuova>();
    cameraNuova->cameraMain = camera;
    cameraNuova->cameraDrag = cameraDrag;
    cameraNuova->pernoMani = perno;
    mov->scriptCameraNuova = cameraNuova;
    cameraMia = SceneObject::Create("CameraMia")->AddComponent<CameraMia>();
    cameraMia->SetEnabled(false);  // present for the fixed poses to write, as in the main scene
    mov->cam = cameraMia;

    pers = SceneObject::Create("Personalizzazione")->AddComponent<Personalizzazione>();
    pers->scriptCamera = cameraNuova;
    mov->scriptPersonalizzazione = pers;

    auto* rig = SceneObject::Create("Luci");
    luci = rig->AddComponent<GestoreLuci>();
    luci->luciContainer = SceneObject::Create("luciContainer");
    // Movimento's light manager keeps four parallel lists, so the object, light, picker and picker
    // panel of light k must all be pushed in the same round. Tilts of 0, 10 and 20 degrees keep
    // the lights distinguishable.
    for (int k = 0; k < 3; ++k) {
        auto* o = SceneObject::Create("luce" + std::to_string(k), luci->luciContainer.get());
        o->node().SetLocalEulerAngles({10.0f * k, 20, 0});
        luce[k] = o->AddComponent<Light>();
        luci->luciObj.push_back(o);
        luci->luci.push_back(luce[k]);
        auto* pannello = SceneObject::Create("picker" + std::to_string(k));
        picker[k] = pannello->AddComponent<ColorPicker>();
        luci->pickers.push_back(picker[k]);
        luci->colorPickers.push_back(pannello);
    }
    pers->scriptLuci = luci;
    mov->scriptLuci = luci;

    auto* propObj = SceneObject::Create("Oggetto");
    oggetto = propObj->AddComponent<Oggetto>();
    auto* container = SceneObject::Create("containerOggetto");
    oggetto->containerOggetto = container;
    // Four props for the four dropdown entries. They hang under the container, so moving or
    // turning it carries them along.
    for (int k = 0; k < 4; ++k)
        oggetto->oggetti.push_back(SceneObject::Create("prop" + std::to_string(k), container));
    oggetto->interfacciaOggetto = SceneObject::Create("interfacciaOggetto");
    dropdown = SceneObject::Create("dropdown")->AddComponent<Dropdown>();
    dropdown->AddOptions({"Niente", "Cubo", "Cilindro", "Parallelepipedo"});
    oggetto->dropdown = dropdown;
    for (int k = 0; k < 3; ++k) {
        auto* riga = SceneObject::Create("riga" + std::to_string(k));
        auto* s = riga->AddComponent<Slider>();
        s->SetMaxValue(3);
        s->SetMinValue(0.1f);
        oggetto->sliderScalaObj.push_back(riga);
        oggetto->sliderScala.push_back(s);
    }
    oggetto->scala = {1, 1, 1};
    mov->oggetto = oggetto;

    scrittaSalva = SceneObject::Create("scrittaSalva");
    scrittaSalva->SetActive(false);
    mov->scrittaSalva = scrittaSalva;
}

// Converts through the reflected type, which gives JSON keyed by field name, so a test can erase
// the parts it expects to change. It sees only what SalvaPosa records.
Json RigPosa::Stato() {
    const Posa p = mov->SalvaPosa(-1);
    return Posa::StaticType().ToJson(&p);
}

::testing::AssertionResult Vicini(const Json& a, const Json& b, double tol) {
    // Numbers are handled before the type check because JSON may hold an integer 1 on one side and
    // a floating 1.0 on the other, which differ in type but not in value.
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        if (std::fabs(x - y) <= tol) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << x << " vs " << y;
    }
    // Equal sizes also let the object loop below walk only a's keys: if each is in b and the
    // counts agree, b has no extra ones.
    if (a.type() != b.type() || a.size() != b.size())
        return ::testing::AssertionFailure() << a.dump() << " vs " << b.dump();
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key())) return ::testing::AssertionFailure() << "no " << it.key();
            // Each level appends its own key as the recursion unwinds, so the path in the message
            // reads from the innermost element outwards.
            if (auto r = Vicini(*it, b[it.key()], tol); !r) return r << " at " << it.key();
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (auto r = Vicini(a[i], b[i], tol); !r) return r << " at [" << i << "]";
        return ::testing::AssertionSuccess();
    }
    if (a == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.dump() << " vs " << b.dump();
}

// Projection, mirror and luce are flipped from their current value, while the rest gets fixed
// numbers. Calling it repeatedly therefore alternates those three, and a loop over poses meets
// both settings.
void RigPosa::CambiaTutto() {
    cameraNuova->ImpostaZoomCamera(41, true);
    cameraNuova->ImpostaZoomOrthoCamera(2.5f, true);
    cameraNuova->SetOrtho(!camera->orthographic);
    camera->node().SetLocalPosition({-1, 0.7f, -3});
    pers->materiale = 4;
    pers->cielo = 2;
    pers->griglia = 1;
    pers->mirror = 1 - pers->mirror;
    pers->numMano = 3;
    pers->luce = !pers->luce;
    // The container turns before its lights. They are its children, so turning it afterwards would
    // swing them away from the angles set below.
    luci->luciContainer->node().SetEulerAngles({0, 77, 0});
    for (int k = 0; k < 3; ++k) {
        luci->luciObj[k]->node().SetEulerAngles({5, 100.0f + k, 3});
        luce[k]->color = Color(0.1f * k, 0.5f, 0.9f, 1);
    }
    oggetto->AttivaOggetto(2);
    // Assigned after the prop is activated, so these values stand whatever activation does to the
    // scale.
    oggetto->scala = {0.5f, 2.5f, 1.5f};
    oggetto->containerOggetto->node().SetLocalPosition({0.3f, -0.2f, 0.1f});
    oggetto->containerOggetto->node().SetEulerAngles({0, 0, 33});
    perno->node().SetEulerAngles({12, 34, 56});
    // Each wrist node is turned away from its rest angle: 150 instead of 200, 20 instead of 45 and
    // 210 instead of 180.
    catena[0]->node().SetLocalEulerAngles({0, 150, 0});
    catena[1]->node().SetLocalEulerAngles({20, 180, 180});
    catena[2]->node().SetLocalEulerAngles({45, 0, 210});
    // Goes through the sliders, whose change event is bound to AggiornaTotale. The offset grows
    // from 1 to 10.5, so the first slider gets -29 and the last -19.5, and all stay inside ranges
    // that are at least 50 wide.
    for (int i = 0; i < kAngoli; ++i) slider[i]->SetValue(kIntervalli[i].minimo + 1 + 0.5f * i);
}
