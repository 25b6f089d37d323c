/*
 * Tests the prop controller and the two handles that pose its container. Choosing a prop by number
 * shows one object, as many slider rows as that prop has free scale axes, and the panel. Sliders,
 * dropdown and resets feed the same scale and container, while the knob and the move handle are
 * created inside their own tests and act on the container directly. The constructor runs the start
 * frames, so the tests begin after the controller's start work.
 */
#include "scene/Oggetto.h"

#include <array>

#include "ScenaArredo.h"
#include "platform/core/Time.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "scene/MoverOggetto.h"
#include "scene/RotaterOggetto.h"
#include "scene/TipiScena.h"

using arredo_test::Scarto;
using arredo_test::ScenaArredo;
using dx::Quaternion;
using dx::Vector3;

// The container at the origin (the screen centre) with "no prop" and three props, the panel with
// three slider rows, each slider bound with its index.
class OggettoTest : public ScenaArredo {
  protected:
    OggettoTest() {
        o = dx::SceneObject::Create("Oggetto")->AddComponent<Oggetto>();
        container = dx::SceneObject::Create("ContainerOggetto");
        o->containerOggetto = container;
        for (int k = 0; k < 4; ++k) {
            props[k] = dx::SceneObject::Create("Prop" + std::to_string(k), container);
            // "No prop" is an object in the list like the others, and the one shown at the start.
            // Prop numbers are therefore plain indices from 0 to 3.
            props[k]->SetActive(k == 0);
            o->oggetti.push_back(props[k]);
        }
        pannello = dx::SceneObject::Create("InterfacciaOggetto");
        pannello->SetActive(false);
        o->interfacciaOggetto = pannello;
        for (int k = 0; k < 3; ++k) {
            righe[k] = dx::SceneObject::Create("Riga" + std::to_string(k), pannello);
            sliders[k] = righe[k]->AddComponent<dx::Slider>();
            // The tests move a slider to 2.5, so its range has to reach past that.
            sliders[k]->SetMaxValue(3);
            // The fixed argument k is the axis: SetScala is told which of x, y and z the slider's
            // value belongs to.
            sliders[k]->onValueChanged.Bind(o, "SetScala", k);
            // A second listener next to the bound handler counts change events, which shows
            // whether a slider was set silently.
            sliders[k]->onValueChanged.AddListener([this](float) { ++notifiche; });
            o->sliderScalaObj.push_back(righe[k]);
            o->sliderScala.push_back(sliders[k]);
        }
        engine.Run(2);
    }

    Vector3 Scala(int k) const { return props[k]->node().localScale(); }
    static bool Uguali(Vector3 a, Vector3 b) { return (a - b).magnitude() < 1e-6f; }

    Oggetto* o = nullptr;
    dx::SceneObject* container = nullptr;
    std::array<dx::SceneObject*, 4> props{};
    dx::SceneObject* pannello = nullptr;
    std::array<dx::SceneObject*, 3> righe{};
    std::array<dx::Slider*, 3> sliders{};
    int notifiche = 0;
};

TEST_F(OggettoTest, PropTwoShowsTwoRowsAndEveryPropTakesItsScaleShape) {
    // Prop 1 has one free axis and takes x for all three: (2, 2, 2). Prop 2 has two and uses x for
    // z as well: (2, 0.5, 2). Prop 3 takes the values as they are. Three different numbers make a
    // mixed-up axis visible.
    o->scala = {2, 0.5f, 3};
    o->AttivaOggetto(2);
    EXPECT_EQ(o->numeroOggetto, 2);
    EXPECT_TRUE(Uguali(Scala(1), {2, 2, 2}));
    EXPECT_TRUE(Uguali(Scala(2), {2, 0.5f, 2}));
    EXPECT_TRUE(Uguali(Scala(3), {2, 0.5f, 3})) << "hidden, still scaled";
    for (int k = 0; k < 4; ++k) EXPECT_EQ(props[k]->activeSelf(), k == 2) << k;
    EXPECT_TRUE(righe[0]->activeSelf() && righe[1]->activeSelf() && !righe[2]->activeSelf());
    EXPECT_TRUE(pannello->activeSelf());

    // Choice 0 shows its own object but has nothing to scale, so its rows and the panel go away.
    o->AttivaOggetto(0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(props[k]->activeSelf(), k == 0) << k;
    for (auto* r : righe) EXPECT_FALSE(r->activeSelf());
    EXPECT_FALSE(pannello->activeSelf());
}

TEST_F(OggettoTest, PropNumbersOutsideTheChoicesHideThePropsAndTouchNothingElse) {
    // Prop 3 comes first because it turns on the panel and all three rows, which makes it visible
    // if a bad number switches any of them off. The number 4 is the first past the list.
    o->AttivaOggetto(3);
    for (int num : {4, -1, 1000}) {
        o->AttivaOggetto(num);
        for (auto* p : props) EXPECT_FALSE(p->activeSelf()) << num;
        EXPECT_TRUE(pannello->activeSelf()) << num;
        for (auto* r : righe) EXPECT_TRUE(r->activeSelf()) << num;
    }
    EXPECT_TRUE(log.Contains(dx::LogLevel::Warning, "no prop 1000"));
}

TEST_F(OggettoTest, SliderMovesScaleThePropAndResetsDoNotNotify) {
    o->scala = {1, 1, 1};
    o->AttivaOggetto(3);
    // SetValue raises the change event, so this goes through the binding with index 2 and changes
    // z alone.
    sliders[2]->SetValue(2.5f);
    EXPECT_FLOAT_EQ(o->scala[2], 2.5f);
    EXPECT_TRUE(Uguali(Scala(3), {1, 1, 2.5f}));
    // Cleared because the move above has already been counted.
    notifiche = 0;
    o->ResetScala();
    for (auto* s : sliders) EXPECT_FLOAT_EQ(s->value(), 1);
    // ResetScala writes the scale itself and moves the sliders silently. With events, each slider
    // would call SetScala again in the middle of the reset.
    EXPECT_EQ(notifiche, 0);
    EXPECT_TRUE(Uguali(Scala(3), {1, 1, 1}));

    container->node().SetLocalPosition({1, 2, 3});
    container->node().SetLocalEulerAngles({10, 20, 30});
    o->ResetPosizione();
    o->ResetRotazione();
    EXPECT_TRUE(Uguali(container->node().localPosition(), {0, 0, 0}));
    EXPECT_LT(Scarto(container->node().localRotation(), Quaternion::identity()), 1e-6f);
}

TEST_F(OggettoTest, PanelAtStartOnlyWhenAPropIsShown) {
    o->SetActiveInterfacciaOggettoInizio();
    EXPECT_FALSE(pannello->activeSelf());
    // Only the active flags are changed here, not the prop number, so the answer must come from
    // which object is shown.
    props[0]->SetActive(false);
    props[1]->SetActive(true);
    o->SetActiveInterfacciaOggettoInizio();
    EXPECT_TRUE(pannello->activeSelf());
}

TEST_F(OggettoTest, KnobAnglesFromScreenUpCounterclockwise) {
    auto* knob = dx::SceneObject::Create("Pomello")->AddComponent<RotaterOggetto>();
    auto* immagine = dx::SceneObject::Create("Maniglia");
    knob->target = container;
    knob->immagineCheRuota = immagine;
    // The knob was given no camera; its start work finds one, so this step has to come before the
    // first drag.
    engine.Step();
    EXPECT_EQ(knob->telecamera.get(), camera);
    struct Caso {
        const char* nome;
        dx::Vector2 pointer;
        float angolo;
    } casi[] = {
        {"left", {400, 500}, 90}, {"below", {500, 400}, 180},     {"right", {600, 500}, 270},
        {"above", {500, 600}, 0}, {"upper left", {400, 600}, 45},
    };
    // The cases run in turn on one knob, so the target reaches each angle from the previous one:
    // 90, 180, 270, 0, 45. An error in a single turn would carry over into the next case.
    for (const Caso& c : casi) {
        // The container sits at screen point (500, 500). A pointer at (400, 500) is straight left
        // of it, a quarter turn counterclockwise from up, hence 90; at (400, 600) it is halfway
        // there, hence 45.
        dx::PointerEvent e;
        e.position = c.pointer;
        knob->OnDrag(e);
        EXPECT_NEAR(knob->angoloVecchio, c.angolo, 1e-3f) << c.nome;
        EXPECT_LT(Scarto(immagine->node().rotation(), Quaternion::Euler(0, 0, c.angolo)), 1e-5f) << c.nome;
        // The target follows: its turn about the view direction is the knob's angle.
        EXPECT_LT(Scarto(container->node().rotation(), Quaternion::AngleAxis(c.angolo, Vector3::forward())),
                  1e-4f)
            << c.nome;
    }
}

TEST_F(OggettoTest, HandleMovesThePropInTheScreenPlaneAtItsDepth) {
    auto* mover = dx::SceneObject::Create("Maniglia")->AddComponent<MoverOggetto>();
    mover->target = container;
    // Moved off the origin so that keeping the depth is a real condition. The expected screen z of
    // 15 is its distance in front of the camera, and the drag must leave it unchanged.
    container->node().SetPosition({0, 0, 5});
    dx::PointerEvent e;
    e.position = {750, 250};
    mover->OnDrag(e);
    const Vector3 schermo = camera->WorldToScreenPoint(container->node().position());
    EXPECT_NEAR(schermo.x, 750, 1e-2f);
    EXPECT_NEAR(schermo.y, 250, 1e-2f);
    EXPECT_NEAR(schermo.z, 15, 1e-4f);
}

TEST_F(OggettoTest, SpinButtonsTurnAboutTheViewAndCancelTogether) {
    auto* mover = dx::SceneObject::Create("Maniglia")->AddComponent<MoverOggetto>();
    mover->target = container;
    // Were 5 taken for a spin, the angle after six frames would no longer match the clockwise turn
    // alone.
    mover->RuotaOggetto(5);  // not a spin
    mover->RuotaOggetto(0);
    // Six frames of 1/60 s at 20 degrees per second make 2 degrees, negative about +z for a
    // clockwise turn.
    engine.Run(6);
    EXPECT_LT(
        Scarto(container->node().rotation(), Quaternion::AngleAxis(-20 * 6 * kPasso, Vector3::forward())),
        1e-5f)
        << "clockwise on the picture";
    const Quaternion prima = container->node().rotation();
    // The clockwise spin is still on, as nothing has stopped it. The opposite one is added to it,
    // and the two cancel in each frame.
    mover->RuotaOggetto(1);
    engine.Run(6);
    EXPECT_LT(Scarto(container->node().rotation(), prima), 1e-6f) << "both held: still";
    // Both spins must be cleared before starting the second one alone. Its 2 degrees then undo the
    // first 2, which brings the container back to no rotation.
    mover->Ferma();
    mover->RuotaOggetto(1);
    engine.Run(6);
    EXPECT_LT(Scarto(container->node().rotation(), Quaternion::identity()), 1e-5f) << "counterclockwise back";
    mover->Ferma();
    EXPECT_FALSE(mover->ruotaOrario || mover->ruotaAntiorario);
}

TEST_F(OggettoTest, DropdownBindingAndTheStateDump) {
    auto* dropdown = dx::SceneObject::Create("Dropdown")->AddComponent<dx::Dropdown>();
    // Four options match the four props, so the dropdown's index can serve as the prop number.
    // They must exist before value 3 is chosen.
    dropdown->AddOptions({"None", "Ball", "Cylinder", "Box"});
    // No fixed argument is given, unlike the sliders: the handler receives the dropdown's own
    // value.
    dropdown->onValueChanged.Bind(o, "AttivaOggetto");
    o->dropdown = dropdown;
    dropdown->SetValue(3);
    EXPECT_EQ(o->numeroOggetto, 3);
    EXPECT_TRUE(props[3]->activeSelf());
    o->scala = {1, 2, 3};
    const dx::Json stato = o->GetType().ToJson(dx::ReflectPtr(o));
    // 1, 2 and 3 are exact in both float and double, so the dump can be compared with ==.
    EXPECT_EQ(stato["scala"], (dx::Json{1.0, 2.0, 3.0}));
    EXPECT_EQ(stato["numeroOggetto"], 3);
    // The types are looked up by name, so they have to be registered first.
    RegistraTipiScena();
    for (const char* tipo : {"Oggetto", "MoverOggetto", "RotaterOggetto"})
        EXPECT_NE(dx::TypeRegistry::Find(tipo), nullptr) << tipo;
}
