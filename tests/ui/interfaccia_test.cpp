/*
 * Drives the menu shell through its operations on a wired scene and checks what they move, scale,
 * switch on or off and leave alone. Buttons, markers and panels are registered by name, so tables
 * can state their cases in names and a snapshot can compare the scene before and after. Operations
 * return at once while their tweens run on the manual clock: a test checks the immediate effects,
 * steps frames to look midway, then steps past the end. The stored orientation is checked across
 * two engines sharing one preferences store, and the last case goes through the type registry.
 */
#include "ui/Interfaccia.h"

#include <functional>
#include <map>
#include <set>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "ui/ShellFixture.h"

namespace ui_test {
namespace {

using dx::SceneObject;
using dx::Vector3;

// The menu shell with every reference wired: buttons carry a Button, panels start off-screen at their
// start markers, markers stand at distinct places.
class InterfacciaTest : public ShellTest {
  protected:
    // The order matters: the canvas comes first because the helpers parent their objects to it,
    // and the markers come before the panels because Panel reads a marker's position.
    void SetUp() override {
        ShellTest::SetUp();
        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<dx::CanvasScaler>();
        SceneObject* shell = SceneObject::Create("Interfaccia");
        shell->SetActive(false);  // wired before it wakes
        ui = shell->AddComponent<Interfaccia>();
        ui->canvasVera = canvas;
        ui->lucchetto = Bottone("lucchetto")->GetComponent<dx::Button>();
        ui->freePose = Bottone("freePose");
        ui->pose = Bottone("pose");
        ui->setting = Bottone("setting");
        // Scale 0 is how a hidden button looks, so the two close buttons start as they are while
        // no menu is open.
        ui->confermaSetting = Bottone("confermaSetting", 0)->GetComponent<dx::Button>();
        ui->confermaPose = Bottone("confermaPose", 0)->GetComponent<dx::Button>();
        // Each entry pairs a member pointer with a name, so one loop creates the object, assigns
        // the field and registers it under the field's own name. They start switched off.
        for (auto [field, name] :
             std::initializer_list<std::pair<dx::Ref<SceneObject> Interfaccia::*, const char*>>{
                 {&Interfaccia::apriChiudiMano, "apriChiudiMano"},
                 {&Interfaccia::testoSelect, "testoSelect"},
                 {&Interfaccia::iconaFree, "iconaFree"},
                 {&Interfaccia::iconaFreeConferma, "iconaFreeConferma"},
                 {&Interfaccia::colliderSlider, "colliderSlider"},
                 {&Interfaccia::scatto, "scatto"},
                 {&Interfaccia::creditMenu, "creditMenu"},
                 {&Interfaccia::interceptor, "interceptor"},
                 {&Interfaccia::screenSalvato, "screenSalvato"}})
            ui->*field = Oggetto(name, false);
        // The one object of the loop that starts on: it shows while free pose mode is not active,
        // and MenuFreePose must switch it off.
        ui->iconaFree->SetActive(true);
        // The four settings panels share the first pair of markers, and the save and load panels
        // share the last. The trips are 1000, 1100 and 800 units long, so a panel sent to another
        // pair's marker ends in a visibly wrong place.
        ui->menuSettingStart = Marker("menuSettingStart", {-1000, 0, 0});
        ui->menuSettingFine = Marker("menuSettingFine", {0, 0, 0});
        ui->menuPoseStart = Marker("menuPoseStart", {0, -1000, 0});
        ui->menuPoseFine = Marker("menuPoseFine", {0, 100, 0});
        ui->menuSalvataggioStart = Marker("menuSalvataggioStart", {1000, 0, 0});
        ui->menuSalvataggioFine = Marker("menuSalvataggioFine", {200, 0, 0});
        ui->menuSetting = Panel("menuSetting", ui->menuSettingStart);
        ui->menuLuci = Panel("menuLuci", ui->menuSettingStart);
        ui->menuFx = Panel("menuFx", ui->menuSettingStart);
        ui->menuOggetto = Panel("menuOggetto", ui->menuSettingStart);
        ui->menuPose = Panel("menuPose", ui->menuPoseStart);
        ui->menuSalvataggio = Panel("menuSalvataggio", ui->menuSalvataggioStart);
        ui->menuCarica = Panel("menuCarica", ui->menuSalvataggioStart);
        // Waking the shell only now means its start-up code finds the references already set.
        shell->SetActive(true);
        engine->Step();  // Start: applies the stored orientation
    }

    // Names must be unique, since a second object of the same name would replace the first in the
    // map. The canvas and the shell are not made here, so they stay outside Snapshot.
    SceneObject* Oggetto(const char* name, bool active) {
        SceneObject* o = SceneObject::Create(name, canvas);
        o->SetActive(active);
        objects[name] = o;
        return o;
    }
    // A scale of 0 gives a button that is hidden but still active as an object, which is the state
    // the shrink leaves behind.
    SceneObject* Bottone(const char* name, float scale = 1) {
        SceneObject* o = Oggetto(name, true);
        o->AddComponent<dx::Button>();
        o->node().SetLocalScale(Vector3::one() * scale);
        return o;
    }
    SceneObject* Marker(const char* name, Vector3 at) {
        SceneObject* o = Oggetto(name, true);
        o->node().SetPosition(at);
        return o;
    }
    // Copies the marker's position once; the panel does not follow the marker if that moves later.
    SceneObject* Panel(const char* name, const dx::Ref<SceneObject>& at) {
        SceneObject* o = Oggetto(name, false);
        o->node().SetPosition(at->node().position());
        return o;
    }
    // A name that was never registered makes at() throw, so a typing error in a table fails the
    // test instead of yielding a null object.
    SceneObject* O(const std::string& name) { return objects.at(name); }
    bool Interactable(const std::string& name) { return O(name)->GetComponent<dx::Button>()->interactable(); }
    // Reading x is enough because the fixture and the table reset scale buttons uniformly.
    float Scale(const std::string& name) { return O(name)->node().localScale().x; }
    Vector3 Pos(const std::string& name) { return O(name)->node().position(); }

    // Every object's active flag, scale and position, to check what an operation left alone.
    std::map<std::string, std::tuple<bool, Vector3, Vector3>> Snapshot() {
        // A button's interactable flag is not part of the state, so tests that care about it check
        // it through Interactable.
        std::map<std::string, std::tuple<bool, Vector3, Vector3>> s;
        for (auto& [n, o] : objects) s[n] = {o->activeSelf(), o->node().localScale(), o->node().position()};
        return s;
    }

    SceneObject* canvas = nullptr;
    Interfaccia* ui = nullptr;
    std::map<std::string, SceneObject*> objects;
};

// The buttons that leave together when the settings or pose menu opens and come back when it
// closes.
const std::set<std::string> kMain = {"lucchetto", "freePose", "pose", "setting"};

// One expected movement. Only the destination is named; the start is wherever the panel stands
// when the operation is called.
struct Slide {
    std::string panel, marker;
    bool easeOut;  // else ease-in quadratic
    bool off;      // switched off when it arrives
};
// One row of the panel table. Registered objects that a row does not name in hide, show, activate
// or slides must come out of the operation unchanged, so a row also states what the operation may
// touch.
struct PanelCase {
    const char* op;
    void (Interfaccia::*fn)();
    std::set<std::string> hide, show, activate;
    std::vector<Slide> slides;
    std::set<std::string> openBefore;  // panels on (at their end marker) before the operation
};

// The rows share one engine and one shell. Each is reset first and run until its tweens have
// ended, so no row depends on the one before it.
TEST_F(InterfacciaTest, PanelTable) {
    const std::vector<PanelCase> table = {
        {"EntraMenuSetting",
         &Interfaccia::EntraMenuSetting,
         kMain,
         {"confermaSetting"},
         {"menuSetting"},
         {{"menuSetting", "menuSettingFine", true, false}},
         {}},
        {"EsciMenuSetting",
         &Interfaccia::EsciMenuSetting,
         {"confermaSetting"},
         kMain,
         {},
         {{"menuSetting", "menuSettingStart", false, true}, {"menuLuci", "menuSettingStart", false, true}},
         {"menuSetting", "menuLuci"}},
        {"EntraMenuLuci",
         &Interfaccia::EntraMenuLuci,
         {},
         {},
         {"menuLuci"},
         {{"menuLuci", "menuSettingFine", true, false}, {"menuSetting", "menuSettingStart", true, true}},
         {"menuSetting"}},
        {"EntraMenuFx",
         &Interfaccia::EntraMenuFx,
         {},
         {},
         {"menuFx"},
         {{"menuFx", "menuSettingFine", true, false}, {"menuSetting", "menuSettingStart", true, true}},
         {"menuSetting"}},
        {"EsciMenuFx",
         &Interfaccia::EsciMenuFx,
         {},
         {},
         {"menuFx"},
         {{"menuFx", "menuSettingStart", true, true}},
         {"menuFx"}},
        {"EntraMenuOggetto",
         &Interfaccia::EntraMenuOggetto,
         {},
         {},
         {"menuOggetto"},
         {{"menuOggetto", "menuSettingFine", true, false}, {"menuSetting", "menuSettingStart", true, true}},
         {"menuSetting"}},
        {"EsciMenuOggetto",
         &Interfaccia::EsciMenuOggetto,
         {},
         {},
         {"menuOggetto"},
         {{"menuOggetto", "menuSettingStart", true, true}},
         {"menuOggetto"}},
        {"EntraMenuPose",
         &Interfaccia::EntraMenuPose,
         kMain,
         {"confermaPose"},
         {"menuPose"},
         {{"menuPose", "menuPoseFine", true, false}},
         {}},
        {"EsciMenuPose",
         &Interfaccia::EsciMenuPose,
         {"confermaPose"},
         kMain,
         {},
         {{"menuPose", "menuPoseStart", false, true}},
         {"menuPose"}},
        {"EntraMenuSalvataggio",
         &Interfaccia::EntraMenuSalvataggio,
         {},
         {},
         {"menuSalvataggio"},
         {{"menuSalvataggio", "menuSalvataggioFine", true, false}},
         {}},
        {"EsciMenuSalvataggio",
         &Interfaccia::EsciMenuSalvataggio,
         {},
         {},
         {},
         {{"menuSalvataggio", "menuSalvataggioStart", true, true}},
         {"menuSalvataggio"}},
        {"EntraMenuCarica",
         &Interfaccia::EntraMenuCarica,
         {},
         {},
         {"menuCarica"},
         {{"menuCarica", "menuSalvataggioFine", true, false}},
         {}},
        {"EsciMenuCarica",
         &Interfaccia::EsciMenuCarica,
         {},
         {},
         {},
         {{"menuCarica", "menuSalvataggioStart", true, true}},
         {"menuCarica"}},
    };
    // Where a panel stands when open, used to place the panels of openBefore.
    const std::map<std::string, std::string> endOf = {
        {"menuSetting", "menuSettingFine"},   {"menuLuci", "menuSettingFine"},
        {"menuFx", "menuSettingFine"},        {"menuOggetto", "menuSettingFine"},
        {"menuPose", "menuPoseFine"},         {"menuSalvataggio", "menuSalvataggioFine"},
        {"menuCarica", "menuSalvataggioFine"}};
    // Where a panel stands when closed, used by the reset of each row.
    const std::map<std::string, std::string> startOf = {
        {"menuSetting", "menuSettingStart"},   {"menuLuci", "menuSettingStart"},
        {"menuFx", "menuSettingStart"},        {"menuOggetto", "menuSettingStart"},
        {"menuPose", "menuPoseStart"},         {"menuSalvataggio", "menuSalvataggioStart"},
        {"menuCarica", "menuSalvataggioStart"}};

    for (const PanelCase& c : table) {
        SCOPED_TRACE(c.op);
        // Reset: main buttons up, close buttons down, every panel off at its start marker.
        for (auto& n : kMain)
            O(n)->node().SetLocalScale(Vector3::one()),
                O(n)->GetComponent<dx::Button>()->SetInteractable(true);
        for (auto* n : {"confermaSetting", "confermaPose"})
            O(n)->node().SetLocalScale(Vector3::zero()),
                O(n)->GetComponent<dx::Button>()->SetInteractable(false);
        for (auto& [p, m] : startOf) O(p)->SetActive(false), O(p)->node().SetPosition(Pos(m));
        // Runs after the general reset and overrides it for the panels this operation expects to
        // find open. Closing EsciMenuSetting, for example, starts with menuSetting and menuLuci on
        // at menuSettingFine.
        for (auto& p : c.openBefore) O(p)->SetActive(true), O(p)->node().SetPosition(Pos(endOf.at(p)));
        // Start positions are kept so that progress can be measured as a fraction of the trip,
        // whatever its length.
        std::map<std::string, Vector3> from;
        for (auto& s : c.slides) from[s.panel] = Pos(s.panel);
        // Taken after the reset and before the call, so the differences found later come from the
        // operation alone.
        auto before = Snapshot();

        // The checks up to the next Run see the state before any frame has passed, so they cover
        // only what the operation does synchronously.
        std::invoke(c.fn, ui);
        // Buttons stop or start taking presses at once; panels are on at once.
        for (auto& n : c.hide) EXPECT_FALSE(Interactable(n)) << n;
        for (auto& n : c.show) EXPECT_TRUE(Interactable(n)) << n;
        for (auto& p : c.activate) EXPECT_TRUE(O(p)->activeSelf()) << p;

        engine->Run(10);  // about half of 0.35 s: ease-out is past halfway, ease-in short of it
        for (auto& s : c.slides) {
            // The panel must not already stand on its destination, or the fraction would divide by
            // zero; openBefore ensures this for closing rows. After 10 frames, 0.167 s of 0.35 s,
            // the time fraction is about 0.48: a quadratic ease-in has covered 0.48 squared, about
            // 0.23, and a quadratic ease-out about 0.73. The bounds 0.4 and 0.6 separate the two
            // with room for a frame of difference.
            float total = (Pos(s.marker) - from[s.panel]).magnitude();
            float done = (Pos(s.panel) - from[s.panel]).magnitude() / total;
            if (s.easeOut)
                EXPECT_GT(done, 0.6f) << s.panel;
            else
                EXPECT_LT(done, 0.4f) << s.panel;
        }
        // A loose bound that only shows the shrink is under way and not put off until the panel
        // arrives.
        for (auto& n : c.hide) EXPECT_LT(Scale(n), 0.95f) << n;

        // 18 more frames make 28, about 0.47 s, so the 0.35 s tweens have ended and their closing
        // actions have run.
        Seconds(0.3f);
        std::set<std::string> touched;
        // A panel that slides away must be off by now, and one that slides in must still be on.
        for (auto& s : c.slides) {
            touched.insert(s.panel);
            EXPECT_LT((Pos(s.panel) - Pos(s.marker)).magnitude(), 1e-3f) << s.panel << " at " << s.marker;
            EXPECT_EQ(O(s.panel)->activeSelf(), !s.off) << s.panel;
        }
        // Compared exactly: a finished tween has to land on its end value, since a remainder would
        // leave a speck of the button on screen.
        for (auto& n : c.hide) {
            touched.insert(n);
            EXPECT_EQ(Scale(n), 0.0f) << n;
        }
        for (auto& n : c.show) {
            touched.insert(n);
            EXPECT_EQ(Scale(n), 1.0f) << n;
        }
        for (auto& p : c.activate) touched.insert(p);
        auto after = Snapshot();
        // In the EntraMenuLuci row, for instance, the main buttons are not named, so they must
        // keep their scale, position and active flag. Both snapshots have the same keys, so the
        // lookup in after inserts nothing.
        for (auto& [n, state] : before) {
            if (!touched.count(n)) {
                EXPECT_EQ(after[n], state) << n << " changed";
            }
        }
    }
    // With the references wired, none of the rows may have produced a warning about a missing one.
    EXPECT_FALSE(log.Contains(dx::LogLevel::Warning, "Interfaccia"));
}

TEST_F(InterfacciaTest, EsciMenuFxSlidesAPanelThatWasOffFromWhereItStands) {
    // Neither marker's position, and the panel is off, so a slide that began from menuSettingFine
    // or jumped to the end would show.
    O("menuFx")->node().SetPosition({-300, 50, 0});
    ui->EsciMenuFx();
    EXPECT_TRUE(O("menuFx")->activeSelf());
    // 3 frames are 0.05 s, a seventh of the trip's time. A quadratic ease-out has then covered
    // about 0.27 of the 700 units in x, which puts the panel near -486.
    engine->Run(3);
    EXPECT_GT(Pos("menuFx").x, -1000.0f);  // on its way, not jumped
    Seconds(0.4f);
    EXPECT_EQ(Pos("menuFx"), Pos("menuSettingStart"));
    EXPECT_FALSE(O("menuFx")->activeSelf());
}

TEST_F(InterfacciaTest, CreditsChangeNothingElse) {
    auto before = Snapshot();
    ui->EntraCredit();
    EXPECT_TRUE(O("creditMenu")->activeSelf());
    // The wait lets a tween started by mistake move something, so that the final comparison would
    // catch it.
    Seconds(0.5f);
    ui->EsciCredit();
    EXPECT_FALSE(O("creditMenu")->activeSelf());
    EXPECT_EQ(Snapshot(), before);
}

// One row of the mode table: hide and show are buttons, checked by scale and interactable flag,
// while on and off are objects switched by their active flag.
struct ModeCase {
    const char* op;
    void (Interfaccia::*fn)();
    std::set<std::string> hide, show, on, off;
};

// Unlike the panel table, nothing is reset between rows. Each leaving operation starts from the
// state its entering operation left, so the order of the rows must be kept.
TEST_F(InterfacciaTest, ModesHideAndShowTheirButtonsAndControls) {
    const std::vector<ModeCase> table = {
        {"MenuFreePose",
         &Interfaccia::MenuFreePose,
         {"lucchetto", "pose", "setting"},
         {},
         {"colliderSlider", "testoSelect", "iconaFreeConferma", "apriChiudiMano"},
         {"iconaFree"}},
        {"TogliMenuFreePose",
         &Interfaccia::TogliMenuFreePose,
         {},
         {"lucchetto", "pose", "setting"},
         {"iconaFree"},
         {"colliderSlider", "testoSelect", "iconaFreeConferma", "apriChiudiMano"}},
        {"MenuLucchetto", &Interfaccia::MenuLucchetto, {"freePose", "pose", "setting"}, {}, {}, {}},
        {"TogliMenuLucchetto", &Interfaccia::TogliMenuLucchetto, {}, {"freePose", "pose", "setting"}, {}, {}},
    };
    for (const ModeCase& c : table) {
        SCOPED_TRACE(c.op);
        auto before = Snapshot();
        std::invoke(c.fn, ui);
        // 24 frames, longer than the 0.35 s of the button tweens.
        Seconds(0.4f);
        for (auto& n : c.hide) EXPECT_TRUE(Scale(n) == 0 && !Interactable(n)) << n;
        for (auto& n : c.show) EXPECT_TRUE(Scale(n) == 1 && Interactable(n)) << n;
        for (auto& n : c.on) EXPECT_TRUE(O(n)->activeSelf()) << n;
        for (auto& n : c.off) EXPECT_FALSE(O(n)->activeSelf()) << n;
        // The button that stays (select mode / lock) is left as it was.
        const char* stays =
            std::string(c.op).find("FreePose") != std::string::npos ? "freePose" : "lucchetto";
        // The operation's name selects the button: rows containing FreePose keep freePose, the
        // others keep lucchetto. The comparison covers its active flag, scale and position.
        EXPECT_EQ(Snapshot()[stays], before[stays]);
    }
}

TEST_F(InterfacciaTest, AHiddenButtonTakesNoPressDuringItsShrinkAndGrowsBackWithEaseIn) {
    int clicks = 0;
    auto* lock = O("lucchetto")->GetComponent<dx::Button>();
    lock->onClick.AddListener([&] { ++clicks; });
    ui->Scompari(O("lucchetto"));
    // Clicks once before each of 25 frames, about 0.42 s, so presses are tried at full size,
    // during the shrink and after it.
    for (int frame = 0; frame < 25; ++frame) {
        lock->Click();
        engine->Step();
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Scale("lucchetto"), 0.0f);

    ui->Appari(O("lucchetto"));
    // No frame has passed, so the button is still at scale 0, yet the press counts: Appari makes
    // it interactable before it has grown.
    lock->Click();
    EXPECT_EQ(clicks, 1);
    // At 10 frames a quadratic ease-in over 0.35 s gives a scale of about 0.23, inside the two
    // bounds; a linear growth would be near 0.48 and fail the upper one.
    engine->Run(10);
    EXPECT_GT(Scale("lucchetto"), 0.1f);
    EXPECT_LT(Scale("lucchetto"), 0.4f);  // ease-in: slow start
    Seconds(0.25f);
    EXPECT_EQ(O("lucchetto")->node().localScale(), Vector3::one());
}

TEST_F(InterfacciaTest, MissingReferencesAreSkippedAndReportedOnce) {
    // One missing panel and one missing button, so both the slide and the shrink of EntraMenuPose
    // meet an empty reference. The call is made twice to show that the report is kept to one per
    // field.
    ui->menuPose = nullptr;
    ui->pose = nullptr;
    ui->EntraMenuPose();
    ui->EntraMenuPose();
    Seconds(0.4f);
    EXPECT_EQ(log.Count("Interfaccia: menuPose is not set"), 1);
    EXPECT_EQ(log.Count("Interfaccia: pose is not set"), 1);
    EXPECT_EQ(Scale("setting"), 0.0f);  // the rest still ran

    // An object that exists but has no Button gets its own message, which names the object.
    SceneObject* bare = SceneObject::Create("bare");
    ui->Scompari(bare);
    EXPECT_TRUE(log.Contains("Scompari on bare, which has no button"));
    // Has no expectation of its own: the test passes if the call returns.
    ui->Scompari(nullptr);
}

TEST_F(InterfacciaTest, OrientationStartsLandscapeAndIsRememberedAfterCheckOrientation) {
    auto* scaler = canvas->GetComponent<dx::CanvasScaler>();
    // First launch: nothing stored.
    EXPECT_EQ(dx::Screen::orientation(), dx::ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(scaler->referenceResolution, dx::Vector2(800, 600));
    // The default of -1 tells a missing key from a stored 0, so this shows that the first start
    // writes the landscape value.
    EXPECT_EQ(prefs->GetInt("orientationVertical", -1), 0);

    ui->CheckOrientation();
    EXPECT_EQ(dx::Screen::orientation(), dx::ScreenOrientation::Portrait);
    EXPECT_EQ(scaler->referenceResolution, dx::Vector2(720, 1280));
    EXPECT_EQ(prefs->GetInt("orientationVertical", -1), 1);
    EXPECT_TRUE(prefs->dirty());  // set, not saved: the store writes itself out when the app quits

    // Next launch reads it back.
    engine.reset();
    // The old engine is gone before the new one exists, and from here on only objects made in the
    // new one are used. The store stays the same object in memory, so the value is read back
    // without going through the file.
    engine = std::make_unique<dx::Engine>();
    // Put back to landscape by hand, so that portrait after the step can only come from the stored
    // value.
    dx::Screen::SetOrientation(dx::ScreenOrientation::LandscapeLeft);
    SceneObject* c2 = SceneObject::Create("Canvas");
    auto* s2 = c2->AddComponent<dx::CanvasScaler>();
    auto* ui2 = SceneObject::Create("Interfaccia")->AddComponent<Interfaccia>();
    ui2->canvasVera = c2;
    engine->Step();
    EXPECT_EQ(dx::Screen::orientation(), dx::ScreenOrientation::Portrait);
    EXPECT_EQ(s2->referenceResolution, dx::Vector2(720, 1280));

    // The second switch goes back to landscape and stores 0, which shows that CheckOrientation
    // toggles from the restored state too.
    ui2->CheckOrientation();
    EXPECT_EQ(dx::Screen::orientation(), dx::ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(prefs->GetInt("orientationVertical", -1), 0);
}

TEST_F(InterfacciaTest, OperationsAndFieldsAreReachableByName) {
    // The lookup must succeed before the rest runs, because the following lines dereference the
    // result.
    const dx::TypeInfo* t = dx::TypeRegistry::Find("Interfaccia");
    ASSERT_NE(t, nullptr);
    for (const char* m :
         {"Scompari", "Appari", "EntraMenuSetting", "DisattivaMenuCarica", "MenuFreePose",
          "TogliMenuLucchetto", "CheckOrientation", "CatturaImmagine", "Scatta", "RimettiTutto"})
        EXPECT_NE(t->FindMethodInHierarchy(m), nullptr) << m;
    // Also sets up the next call: it makes pose non-interactable, so finding it interactable after
    // Appari proves that the argument reached the method.
    EXPECT_TRUE(dx::InvokeMethod(*t, dx::ReflectPtr(ui), "MenuFreePose"));
    EXPECT_TRUE(O("testoSelect")->activeSelf());
    dx::Value arg = dx::ToValue(O("pose"));
    EXPECT_TRUE(dx::InvokeMethod(*t, dx::ReflectPtr(ui), "Appari", &arg));
    EXPECT_TRUE(Interactable("pose"));
    // References are written as scene paths. One to an object ends with the object's name, while
    // one to a component adds the component's type, as in lucchetto, which holds a Button.
    dx::Json j = t->ToJson(dx::ReflectPtr(ui));
    EXPECT_EQ(j["lucchetto"], "Canvas/lucchetto/Button");
    EXPECT_EQ(j["menuSettingFine"], "Canvas/menuSettingFine");
}

}  // namespace
}  // namespace ui_test
