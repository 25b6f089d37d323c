/*
 * Tests the lights controller: picking a light, opening and closing its menu, and turning the rig
 * or one light by finger drags. The fixture fills the controller's parallel lists, then runs the
 * start frames, so each test begins with a started controller, a closed menu and no selection.
 * Input is queued and takes effect at the next engine.Step(), so one queued move followed by one
 * step is one frame of finger travel. Expected rotations are built from pixels times degrees per
 * pixel and compared with Scarto, the distance between two rotations.
 */
#include "scene/GestoreLuci.h"

#include <array>

#include "ScenaArredo.h"
#include "platform/render/Light.h"
#include "platform/render/Renderers.h"
#include "platform/ui/UiFactory.h"
#include "scene/ChangeColor.h"
#include "scene/Personalizzazione.h"
#include "view/CameraNuova.h"

using arredo_test::Scarto;
using arredo_test::ScenaArredo;
using dx::Quaternion;
using dx::Vector2;
using dx::Vector3;

// The rig at (0, 1, 0) with three lights around it, their markers, colour panels, selection buttons,
// the selector and the halo; the orbit controller and the appearance settings for the light switch.
// damping 90 at 100 dpi: one pixel of finger travel per frame turns by 0.9 degrees.
class GestoreLuciTest : public ScenaArredo {
  protected:
    // This is 90 / 100. It holds for the fixture's density alone; the test with an unknown density
    // works out its own factor.
    static constexpr float kGradiPerPixel = 0.9f;

    GestoreLuciTest() {
        auto* go = dx::SceneObject::Create("GestoreLuci");
        g = go->AddComponent<GestoreLuci>();
        container = dx::SceneObject::Create("LuciContainer");
        container->node().SetPosition(centro);
        g->luciContainer = container;
        // Entry k of each list on g belongs to light k, so one turn of the loop pushes to all of
        // them. Leaving one out would shift or shorten that list against the others.
        for (int k = 0; k < 3; ++k) {
            std::string n = std::to_string(k);
            auto* lo = dx::SceneObject::Create("Luce" + n, container);
            lo->node().SetLocalPosition({float(k) - 1, 0, -2});
            auto* l = lo->AddComponent<dx::Light>();
            // Red runs 0, 0.3, 0.6, so a marker tinted with a neighbour's colour doesn't match.
            l->color = {0.3f * float(k), 0.5f, 1, 1};
            auto* mo = dx::SceneObject::Create("Marcatore" + n, lo);
            mo->node().SetLocalPosition({0, 0.2f, 0});
            auto* mr = mo->AddComponent<dx::MeshRenderer>();
            materiali[k] = Materiale("Lampadina" + n);
            mr->SetSharedMaterials({Materiale("Stelo"), materiali[k]});
            // Markers start hidden, so a visible one later is the work of the menu.
            mo->SetActive(false);
            auto* cc = lo->AddComponent<ChangeColor>();
            cc->luce = l;
            cc->r = mr;
            auto* pannello = dx::SceneObject::Create("Picker" + n);
            auto* pulsante = dx::SceneObject::Create("Pulsante" + n);
            // The buttons stand at x = 10, 11 and 12, far from the lights, so the selector's
            // position tells which button it was placed on.
            pulsante->node().SetPosition({10.0f + float(k), 20, 0});
            luci[k] = lo;
            marcatori[k] = mo;
            pannelli[k] = pannello;
            g->luci.push_back(l);
            g->luciObj.push_back(lo);
            g->luciMesh.push_back(mo);
            g->luciMaterial.push_back(materiali[k]);
            g->scriptMaterial.push_back(cc);
            g->colorPickers.push_back(pannello);
            g->pulsantiLuce.push_back(pulsante);
        }
        selettore = dx::SceneObject::Create("Selettore");
        selettore->SetActive(false);
        halo = dx::SceneObject::Create("Halo", container);
        halo->SetActive(false);
        g->selettore = selettore;
        g->Halo = halo;
        camScript = dx::SceneObject::Create("CameraNuova")->AddComponent<CameraNuova>();
        g->camScript = camScript;
        pers = dx::SceneObject::Create("Personalizzazione")->AddComponent<Personalizzazione>();
        g->pers = pers;
        engine.Run(2);  // start work, then frames of 1/60 s
    }

    // A one-finger drag that has passed the threshold: down at (500, 500), then 10 pixels right.
    void DragAvviato() {
        engine.input().QueueFingerDown(0, {500, 500});
        engine.Step();
        // Ten pixels in one frame pass the threshold at once and count in full: with the menu
        // open, this helper alone turns the rig by 10 * 0.9 = 9 degrees. Tests that go on dragging
        // must add that to their expected angle.
        engine.input().QueueFingerMove(0, {510, 500});
        engine.Step();
    }
    // Turn about the main camera's up (+y) through the rig's centre by -h, as a drag of h degrees.
    static Quaternion Orizzontale(float h) { return Quaternion::AngleAxis(-h, Vector3::up()); }

    const Vector3 centro{0, 1, 0};
    GestoreLuci* g = nullptr;
    dx::SceneObject* container = nullptr;
    std::array<dx::SceneObject*, 3> luci{}, marcatori{}, pannelli{};
    std::array<dx::MaterialPtr, 3> materiali{};
    dx::SceneObject *selettore = nullptr, *halo = nullptr;
    CameraNuova* camScript = nullptr;
    Personalizzazione* pers = nullptr;
};

TEST_F(GestoreLuciTest, SelectingPlacesSelectorAndHaloAndShowsOnePanel) {
    // Button 1 stands at (11, 20, 0), where the selector must land.
    g->SelezionaLuce(1);
    EXPECT_EQ(g->luceSelezionata, 1);
    EXPECT_TRUE(selettore->activeSelf());
    EXPECT_NEAR((selettore->node().position() - Vector3(11, 20, 0)).magnitude(), 0, 1e-5f);
    // The menu is closed and the markers are hidden, so the halo isn't visible under its new
    // parent. activeSelf reads the halo's own flag and ignores that.
    EXPECT_TRUE(halo->activeSelf());
    EXPECT_EQ(halo->node().parent(), &marcatori[1]->node());
    EXPECT_NEAR((halo->node().position() - marcatori[1]->node().position()).magnitude(), 0, 1e-5f);
    // The panels are created active, so these checks show that selecting a light closes the other
    // panels as well as leaving its own open.
    EXPECT_FALSE(pannelli[0]->activeSelf());
    EXPECT_TRUE(pannelli[1]->activeSelf());
    EXPECT_FALSE(pannelli[2]->activeSelf());

    g->SelezionaLuce(2);  // another light moves the halo along
    EXPECT_EQ(halo->node().parent(), &marcatori[2]->node());
    EXPECT_TRUE(pannelli[2]->activeSelf() && !pannelli[1]->activeSelf());

    g->SelezionaLuce(2);  // the same one again deselects
    EXPECT_EQ(g->luceSelezionata, -1);
    EXPECT_FALSE(selettore->activeSelf());
    EXPECT_FALSE(halo->activeSelf());
    for (auto* p : pannelli) EXPECT_FALSE(p->activeSelf());
}

TEST_F(GestoreLuciTest, LightNumberOutsideTheListsIsIgnored) {
    g->SelezionaLuce(1);
    // With three lights, 3 is the first number past the end. A rejected number leaves the
    // selection at 1; it does not count as a deselection.
    for (int luc : {3, -7, 1000}) g->SelezionaLuce(luc);
    EXPECT_EQ(g->luceSelezionata, 1);
    EXPECT_TRUE(log.Contains(dx::LogLevel::Warning, "no light 1000"));
}

TEST_F(GestoreLuciTest, MenuOpensLightModeAndShowsTintedMarkersOnlyWithTheSwitchOn) {
    g->AttivaMenuLuci();
    EXPECT_TRUE(camScript->isInLightMode);
    // lucchetto blocks the drags while true, so opening the menu has to clear it and closing has
    // to set it again.
    EXPECT_FALSE(g->lucchetto);
    for (auto* m : marcatori) EXPECT_FALSE(m->activeSelf()) << "light switch off";

    pers->luce = true;
    // The switch was written directly, which tells the controller nothing, so the menu is opened a
    // second time to make it look at pers->luce again.
    g->AttivaMenuLuci();
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(marcatori[k]->activeSelf());
        EXPECT_EQ(materiali[k]->color(), g->luci[k]->color);
    }
    g->DisttivaMenuLuci();
    EXPECT_FALSE(camScript->isInLightMode);
    EXPECT_TRUE(g->lucchetto);
    for (auto* m : marcatori) EXPECT_FALSE(m->activeSelf());

    // The switch turned on with the menu closed tints the markers but keeps them out of the view.
    for (int k = 0; k < 3; ++k) g->luci[k]->color = {0.2f, 0.4f, 0.6f * float(k), 1};
    // The colours just set differ from those painted when the menu was opened, so a match can only
    // come from this call.
    g->AccendiLuci();
    for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(marcatori[k]->activeSelf());
        EXPECT_EQ(materiali[k]->color(), g->luci[k]->color);
    }
}

TEST_F(GestoreLuciTest, AggiornaLuciGivesEveryMarkerItsLightsColour) {
    // Alpha is 0.4 here, so the tint must copy all four channels. The menu stays closed:
    // refreshing the colours does not depend on it.
    for (int k = 0; k < 3; ++k) g->luci[k]->color = {0.1f * float(k), 0.2f, 0.3f, 0.4f};
    g->AggiornaLuci();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(materiali[k]->color(), g->luci[k]->color);
}

TEST_F(GestoreLuciTest, DragsTurnNothingWhileTheMenuIsClosed) {
    const Quaternion prima = container->node().rotation();
    DragAvviato();
    // A second move follows the one in DragAvviato, so a drag already past the threshold is
    // covered too. The comparison is exact because nothing should write the rotation.
    engine.input().QueueFingerMove(0, {520, 500});
    engine.Step();
    EXPECT_EQ(container->node().rotation(), prima);
}

TEST_F(GestoreLuciTest, DragThresholdThenSmallMovesTurnTheRig) {
    g->AttivaMenuLuci();
    engine.input().QueueFingerDown(0, {500, 500});
    engine.Step();
    engine.input().QueueFingerMove(0, {504, 500});
    engine.Step();
    EXPECT_LT(Scarto(container->node().rotation(), Quaternion::identity()), 1e-6f) << "4 px: nothing";

    engine.input().QueueFingerMove(0, {506, 500});
    engine.Step();
    // The drag is now 6 px from its start, but only this frame's step from 504 to 506 turns the
    // rig: 2 * 0.9 = 1.8 degrees. The 4 px spent below the threshold are not made up.
    float h = 2 * kGradiPerPixel;
    EXPECT_LT(Scarto(container->node().rotation(), Orizzontale(h)), 1e-5f) << "past 5 px it turns";

    engine.input().QueueFingerMove(0, {502, 500});  // back near the start: still turns
    engine.Step();
    // The finger is 2 px from its start, less than the threshold, yet the step of -4 px counts:
    // once passed, the threshold stays passed for that touch. The total is 1.8 - 3.6 = -1.8
    // degrees.
    h -= 4 * kGradiPerPixel;
    EXPECT_LT(Scarto(container->node().rotation(), Orizzontale(h)), 1e-5f);
    EXPECT_NEAR((container->node().position() - centro).magnitude(), 0, 1e-5f) << "the rig turns in place";
}

TEST_F(GestoreLuciTest, StepsAreClampedTo15PixelsAndAZeroTouchIntervalCountsAsOneHundredth) {
    g->AttivaMenuLuci();
    DragAvviato();
    const float dopoAvvio = 10 * kGradiPerPixel;
    engine.input().QueueFingerMove(0, {550, 500});  // a 40 px jump counts as 15
    engine.Step();
    // The start gave 9 degrees and the clamped step gives 15 * 0.9 = 13.5, so the total is 22.5.
    float h = dopoAvvio + 15 * kGradiPerPixel;
    EXPECT_LT(Scarto(container->node().rotation(), Orizzontale(h)), 1e-5f);

    // Two moves in one frame: the touch's own interval reads 0 for the step of 4 px.
    engine.input().QueueFingerMove(0, {552, 500});
    engine.input().QueueFingerMove(0, {554, 500});
    engine.Step();
    // A step is scaled by frame time over touch interval, a ratio of 1 for one move per frame.
    // With the interval reading 0, 0.01 s takes its place and avoids a division by zero: 3.6
    // degrees * (1/60) / 0.01 = 6 degrees.
    h += 4 * kGradiPerPixel * (kPasso / 0.01f);
    EXPECT_LT(Scarto(container->node().rotation(), Orizzontale(h)), 1e-5f);
}

TEST_F(GestoreLuciTest, VerticalDragRollsTheSelectedLightAboutTheRigCentre) {
    g->AttivaMenuLuci();
    g->SelezionaLuce(0);
    const Vector3 prima = luci[0]->node().position();
    engine.input().QueueFingerDown(0, {500, 500});
    engine.Step();
    engine.input().QueueFingerMove(0, {500, 510});
    engine.Step();
    // Ten pixels up are 9 degrees about +z. Light 0 starts at (-1, 1, -2), an offset of (-1, 0,
    // -2) from the centre; the turn makes that about (-0.988, -0.156, -2), so the light ends near
    // (-0.988, 0.844, -2).
    const Quaternion giro = Quaternion::AngleAxis(10 * kGradiPerPixel, Vector3::forward());
    const Vector3 attesa = centro + giro * (prima - centro);
    EXPECT_NEAR((luci[0]->node().position() - attesa).magnitude(), 0, 1e-4f);
    EXPECT_LT(Scarto(container->node().rotation(), Quaternion::identity()), 1e-6f) << "the rig stays";
    EXPECT_LT(Scarto(luci[1]->node().rotation(), Quaternion::identity()), 1e-6f) << "other lights stay";
}

TEST_F(GestoreLuciTest, TwoFingersTurnNothing) {
    g->AttivaMenuLuci();
    DragAvviato();
    // Taken after the 9 degrees of the one-finger start, so the check covers what happens once the
    // second finger is down. Both fingers then travel well past the threshold.
    const Quaternion prima = container->node().rotation();
    engine.input().QueueFingerDown(1, {300, 300});
    engine.Step();
    engine.input().QueueFingerMove(0, {530, 500});
    engine.input().QueueFingerMove(1, {330, 300});
    engine.Step();
    EXPECT_EQ(container->node().rotation(), prima);
}

TEST_F(GestoreLuciTest, TouchOnTheUiKeepsDragsOffUntilATouchEnds) {
    auto* canvas = dx::UiFactory::CreateCanvas("Canvas", {1000, 1000}, 0.5f);
    dx::UiFactory::CreateEventSystem();
    dx::UiFactory::CreateImage(&canvas->object(), "Pannello", {200, 200}, dx::Color::white());  // centred
    engine.Step();
    // The menu is open, so the panel under the finger is the one thing left to hold the drag back.
    g->AttivaMenuLuci();
    DragAvviato();                                  // starts on the panel
    engine.input().QueueFingerMove(0, {800, 500});  // well off the panel now
    engine.Step();
    // What counts is where the touch began. Moving off the panel does not free the drag while the
    // same finger stays down.
    EXPECT_LT(Scarto(container->node().rotation(), Quaternion::identity()), 1e-6f);

    engine.input().QueueFingerUp(0);
    engine.Step();
    // A new touch off the panel turns the rig again. The blocked one added nothing, so the total
    // is exactly 10 px, or 9 degrees.
    engine.input().QueueFingerDown(0, {800, 800});
    engine.Step();
    engine.input().QueueFingerMove(0, {810, 800});
    engine.Step();
    EXPECT_LT(Scarto(container->node().rotation(), Orizzontale(10 * kGradiPerPixel)), 1e-5f);
}

TEST_F(GestoreLuciTest, UnknownDensityFallsBackTo160) {
    dx::Screen::SetDpi(0);
    auto* go = dx::SceneObject::Create("Altro");
    // A new controller is needed because g did its start work at the usual density. It shares g's
    // rig, so g is disabled below; otherwise both would turn the rig for the same drag.
    auto* altro = go->AddComponent<GestoreLuci>();
    altro->luciContainer = container;
    // Cleared by hand in place of opening the menu, since this controller has none of the lists
    // filled.
    altro->lucchetto = false;
    g->SetEnabled(false);
    engine.Step();
    DragAvviato();
    // 90 * 10 / 160 = 5.625 degrees, against 9 at the fixture's 100 dpi.
    EXPECT_LT(Scarto(container->node().rotation(), Orizzontale(90.0f * 10 / 160)), 1e-5f);
}
