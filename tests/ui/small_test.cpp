/*
 * Checks small interface components one by one, each test building only the scene objects its
 * component needs. A test sets the component's fields, advances the engine by single frames with
 * Step or by a stretch of app time with Seconds, then reads back text, colour, position or the
 * active flag. The time scale, the URL opener and the endpoint override are static settings, so
 * the tests that change them put them back before they end.
 */
#include "platform/render/Camera.h"
#include "platform/services/Endpoints.h"
#include "platform/ui/Graphic.h"
#include "ui/BulletinBoard.h"
#include "ui/CanvasSeguiObject.h"
#include "ui/Note.h"
#include "ui/PrimaScena.h"
#include "ui/RateApp.h"
#include "ui/RetrieveVersion.h"
#include "ui/ScattoFX.h"
#include "ui/ScompariScritta.h"
#include "ui/ShellFixture.h"
#include "ui/TipiUI.h"

namespace ui_test {
namespace {

using dx::SceneObject;

using SmallTest = ShellTest;

TEST_F(SmallTest, BulletinBoardShowsOnceAfterAVersionChange) {
    // The string has to outlive the loop, because the last case keeps a pointer into it.
    const std::string now = dx::Application::version();
    struct Case {
        const char* name;
        const char* stored;  // nullptr: fresh install
        bool shows;
    };
    // Only a stored version that differs from the current one shows the board. With nothing stored
    // there is no earlier version to compare, so a fresh install stays quiet.
    for (const Case& c : {Case{"fresh install", nullptr, false}, Case{"after an update", "0.9.0", true},
                          Case{"same version", now.c_str(), false}}) {
        SCOPED_TRACE(c.name);
        // The old engine is destroyed before the new one is built; assigning directly would have
        // both alive for a moment.
        engine.reset();
        engine = std::make_unique<dx::Engine>();
        prefs->DeleteAll();
        if (c.stored) prefs->SetString("CurrentVersion", c.stored);
        SceneObject* board = SceneObject::Create("Bulletin");
        board->SetActive(false);
        SceneObject::Create("Board")->AddComponent<BulletinBoard>()->bulletin = board;
        engine->Step();
        EXPECT_EQ(board->activeSelf(), c.shows);
        // The current version is stored in all three cases, so the same board does not show again
        // on the next start.
        EXPECT_EQ(prefs->GetString("CurrentVersion"), now);
    }
}

TEST_F(SmallTest, FadingTextGoesAwayAtItsSpeedAndComesBackGrey) {
    SceneObject* o = SceneObject::Create("Notice");
    auto* text = o->AddComponent<dx::Text>();
    auto* fade = o->AddComponent<ScompariScritta>();
    fade->velocita = 2;  // gone in 0.5 s
    engine->Step();
    EXPECT_EQ(text->color(), dx::Color(0.8f, 0.8f, 0.8f, 1));
    Seconds(0.25f);
    // At speed 2 the alpha after a quarter second is 1 - 2 x 0.25 = 0.5. One frame at 60 per
    // second changes it by about 0.033, which the tolerance covers.
    EXPECT_NEAR(text->color().a, 0.5f, 0.05f);
    EXPECT_TRUE(o->activeSelf());
    Seconds(0.3f);
    EXPECT_FALSE(o->activeSelf());

    o->SetActive(true);
    // No frame has run since the object was switched on, so the colour must be restored by the
    // activation itself.
    EXPECT_EQ(text->color(), dx::Color(0.8f, 0.8f, 0.8f, 1));
    // A speed of zero means the text stays: five seconds later it is still fully opaque.
    fade->velocita = 0;
    Seconds(5);
    EXPECT_TRUE(o->activeSelf());
    EXPECT_EQ(text->color().a, 1.0f);
}

TEST_F(SmallTest, FlashFadesInRealTimeAndSwitchesItselfOff) {
    SceneObject* o = SceneObject::Create("Flash");
    // Kept inactive while it is assembled, so that img is already set when the flash component
    // wakes.
    o->SetActive(false);
    dx::RectOf(*o);  // the rect a graphic needs, before it wakes
    auto* img = o->AddComponent<dx::UiImage>();
    img->SetColor({0, 0, 0, 0});
    o->AddComponent<ScattoFX>()->img = img;
    o->SetActive(true);
    EXPECT_EQ(img->color(), dx::Color(1, 1, 1, 1));
    Seconds(0.2f);
    EXPECT_GT(img->color().a, 0.2f);
    EXPECT_LT(img->color().a, 0.8f);
    Seconds(0.25f);
    EXPECT_FALSE(o->activeSelf());
    // The timer has to be back at zero, or the next activation would start partway through the
    // fade.
    EXPECT_EQ(o->GetComponent<ScattoFX>()->timer, 0.0f);

    // Paused game time: the fade still runs, the switch-off waits for frame time.
    dx::Time::SetTimeScale(0);
    o->SetActive(true);
    Seconds(0.5f);
    EXPECT_LT(img->color().a, 0.05f);
    EXPECT_TRUE(o->activeSelf());
    dx::Time::SetTimeScale(1);
}

TEST_F(SmallTest, VersionLabel) {
    SceneObject* o = SceneObject::Create("Version");
    auto* text = o->AddComponent<dx::Text>();
    o->AddComponent<RetrieveVersion>();
    engine->Step();
    EXPECT_EQ(text->text(), "Version " + dx::Application::version());
}

TEST_F(SmallTest, FollowerSitsOnTheTargetsScreenPoint) {
    SceneObject* cam = SceneObject::Create("Camera");
    cam->AddComponent<dx::Camera>();
    SceneObject* target = SceneObject::Create("Target");
    target->node().SetPosition({0, 0, 10});
    SceneObject* label = SceneObject::Create("Label");
    label->AddComponent<CanvasSeguiObject>()->target = target;
    engine->Step();
    dx::Vector3 p = label->node().position();
    // A target on the view axis lands at the centre of the screen, and z carries its distance of
    // 10 from the camera.
    EXPECT_NEAR(p.x, 80, 1e-3f);
    EXPECT_NEAR(p.y, 60, 1e-3f);
    EXPECT_NEAR(p.z, 10, 1e-3f);
    target->node().SetPosition({1, 0, 10});
    engine->Step();
    EXPECT_GT(label->node().position().x, 80);
}

TEST_F(SmallTest, FirstSceneLoadsProvaAfterOneSecond) {
    // The builder leaves a marker object, so finding it by name shows that the scene was really
    // built. The two waits bracket the delay: 0.9 s is too early, 1.2 s is past it.
    dx::SceneManager::Register("Prova", [](dx::Scene&) { SceneObject::Create("ProvaContent"); });
    SceneObject::Create("Prima")->AddComponent<PrimaScena>();
    engine->Step();
    Seconds(0.9f);
    EXPECT_EQ(engine->FindObjectByName("ProvaContent"), nullptr);
    Seconds(0.3f);
    EXPECT_NE(engine->FindObjectByName("ProvaContent"), nullptr);
    EXPECT_EQ(dx::SceneManager::GetActiveScene()->name(), "Prova");
}

TEST_F(SmallTest, RateButtonOpensTheStorePageSetting) {
    std::vector<std::string> opened;
    // The opener captures a local vector by reference, so it must be removed before the test
    // returns.
    dx::Application::SetUrlOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    dx::Endpoints::SetOverride(dx::Endpoint::StorePage, "https://store.example/dexilo");
    SceneObject::Create("Rate")->AddComponent<RateApp>()->ApriLink();
    dx::Endpoints::SetOverride(dx::Endpoint::StorePage, "");
    dx::Application::SetUrlOpener(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/dexilo"});
}

TEST_F(SmallTest, EveryBehaviourIsReflected) {
    // Registration is explicit; the lookups by name below depend on it.
    RegistraTipiUI();
    for (const char* name : {"Interfaccia", "ScattoFX", "ImmagineSfondo", "Suggestion", "RateApp",
                             "RetrieveVersion", "BulletinBoard", "ScompariScritta", "CanvasSeguiObject",
                             "PrimaScena", "Note", "AttivaSeIOS", "DisattivaSeIOS", "EditorScreenshoot"})
        EXPECT_NE(dx::TypeRegistry::Find(name), nullptr) << name;
    auto* note = SceneObject::Create("N")->AddComponent<Note>();
    note->note = {"pose the thumb last"};
    dx::Json j = note->GetType().ToJson(dx::ReflectPtr(note));
    EXPECT_EQ(j["note"][0], "pose the thumb last");
    EXPECT_EQ(RateApp::StaticType().FindMethod("ApriLink")->arity, 0);
    EXPECT_NE(BulletinBoard::StaticType().FindMethod("ShowBoard"), nullptr);
    EXPECT_NE(PrimaScena::StaticType().FindMethod("CaricaProva"), nullptr);
}

}  // namespace
}  // namespace ui_test
