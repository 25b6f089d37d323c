// The backdrop: picking through a stand-in zenity, loading, scaling, the toggle and dropped files.
#include "ui/ImmagineSfondo.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/render/Texture.h"
#include "platform/services/ImagePicker.h"
#include "platform/ui/Toggle.h"
#include "ui/ShellFixture.h"

namespace ui_test {
namespace {

using dx::SceneObject;

// Puts a shell script named zenity at the front of the picking path: PATH points only at a
// temporary directory, so the component's own search finds the script and no dialog opens. The
// quad serves as both sfondo and sfondoObj, and Scale() reads its local scale, which carries the
// picture's aspect.
class SfondoTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        bin = tmp.path / "bin";
        fs::create_directories(bin);
        oldPath = getenv("PATH") ? getenv("PATH") : "";
        // With PATH cut down to this directory, an installed zenity cannot be found, which is why
        // the script calls sleep by its full path.
        setenv("PATH", bin.c_str(), 1);
        dx::ImagePick::SetChoosers({dx::ChooserKind::Zenity});

        quad = SceneObject::Create("Backdrop");
        quad->SetActive(false);
        SceneObject* t = SceneObject::Create("Toggle");
        toggle = t->AddComponent<dx::Toggle>();
        toggle->SetIsOnWithoutNotify(false);
        sfondo = SceneObject::Create("Sfondo")->AddComponent<ImmagineSfondo>();
        sfondo->toggle = toggle;
        sfondo->sfondoMat = dx::Material::Create("Dexilo/Backdrop");
        sfondo->sfondo = quad;
        sfondo->sfondoObj = quad;
        // The binding is by method name. It comes after SetIsOnWithoutNotify, so setting the
        // starting state does not call CheckMark.
        toggle->onValueChanged.Bind(sfondo, "CheckMark");
        engine->Step();
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        dx::ImagePick::SetChoosers({});
        ShellTest::TearDown();
    }
    fs::path Photo(const char* name, int w, int h) {
        dx::Image img(w, h, dx::PixelFormat::RGB8);
        img.Fill({30, 120, 200, 255});
        fs::path p = tmp.path / name;
        dx::WritePng(img, p.string());
        return p;
    }
    // The stand-in chooser answers `answer` (exit 0), or cancels when it is empty, after `delay`.
    void Chooser(const std::string& answer, const char* delay = "0") {
        // Each call truncates and rewrites the script. The temporary stream closes at the end of
        // the statement, so the file is complete before it is made executable and run.
        std::ofstream(bin / "zenity") << "#!/bin/sh\n/bin/sleep " << delay << "\n"
                                      << (answer.empty() ? "exit 1\n" : "printf '%s\\n' '" + answer + "'\n");
        fs::permissions(bin / "zenity", fs::perms::owner_all);
    }
    // Steps frames until the path line is logged, for 1500 rounds of at least 2 ms, so about three
    // seconds or more. The log must be cleared before a second pick in the same test, or the
    // earlier line ends the wait at once.
    void WaitForPick() {
        for (int i = 0; i < 1500 && !log.Contains("Image path: "); ++i) {
            engine->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One more frame lets the component update after the line was logged, before a test reads
        // the scale.
        engine->Step();
    }
    dx::Vector3 Scale() const { return quad->node().localScale(); }

    fs::path bin;
    std::string oldPath;
    SceneObject* quad = nullptr;
    dx::Toggle* toggle = nullptr;
    ImmagineSfondo* sfondo = nullptr;
};

TEST_F(SfondoTest, APickedPhotoIsCappedAndScaledToItsAspect) {
    struct Case {
        const char* name;
        int w, h, loadedW, loadedH;
        float scaleX;
    };
    // The longer side is capped at 1024 and the other follows: 1080 x 1024 / 1920 = 576. The
    // height of the quad stays 10, so its width is 10 x 1024 / 576 = 17.78 for the wide photo and
    // 10 x 576 / 1024 = 5.625 for the tall one.
    for (const Case& c : {Case{"wide.png", 1920, 1080, 1024, 576, 17.7777786f},
                          Case{"tall.png", 1080, 1920, 576, 1024, 5.625f}}) {
        SCOPED_TRACE(c.name);
        log.Clear();
        Chooser(Photo(c.name, c.w, c.h).string());
        sfondo->PickImage(ImmagineSfondo::kMaxSize);
        // Read before any frame is stepped, so the permission line has to be logged inside
        // PickImage itself.
        EXPECT_TRUE(log.Contains("Permission result: Granted"));
        WaitForPick();
        EXPECT_TRUE(log.Contains("Image path: " + (tmp.path / c.name).string()));
        ASSERT_TRUE(sfondo->immagine);
        EXPECT_EQ(sfondo->immagine->width(), c.loadedW);
        EXPECT_EQ(sfondo->immagine->height(), c.loadedH);
        EXPECT_FLOAT_EQ(Scale().x, c.scaleX);
        EXPECT_EQ(Scale().y, 10.0f);
        EXPECT_EQ(Scale().z, 1.0f);
        EXPECT_TRUE(quad->activeSelf());
        EXPECT_TRUE(toggle->isOn());
        EXPECT_EQ(sfondo->sfondoMat->mainTexture(), sfondo->immagine);
    }
}

TEST_F(SfondoTest, ThePickButtonShowsTheCurrentPictureAtOnceAndTheToggleHidesIt) {
    auto first = dx::Texture::Create(dx::Image(40, 20, dx::PixelFormat::RGB8), "first");
    sfondo->immagine = first;
    // The 0.3 s delay keeps the chooser unanswered while the checks on the old picture run. That
    // one is 40 x 20, giving width 20; the new one is 300 x 600, giving 5.
    Chooser(Photo("next.png", 300, 600).string(), "0.3");
    sfondo->Bottone();
    EXPECT_TRUE(quad->activeSelf());  // before the chooser has answered
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(Scale().x, 20.0f);
    WaitForPick();
    EXPECT_NE(sfondo->immagine, first);
    EXPECT_EQ(Scale().x, 5.0f);

    toggle->SetIsOn(false);
    EXPECT_FALSE(quad->activeSelf());
    toggle->SetIsOn(true);
    EXPECT_TRUE(quad->activeSelf());
    EXPECT_EQ(Scale().x, 5.0f);

    // The quad is put back if anything else rescales it.
    quad->node().SetLocalScale({1, 1, 1});
    engine->Step();
    EXPECT_EQ(Scale(), dx::Vector3(5, 10, 1));
}

TEST_F(SfondoTest, CancelBadFilesAndNoChooserLeaveTheBackdropAsItWas) {
    Chooser(Photo("ok.png", 200, 100).string());
    sfondo->PickImage(1024);
    WaitForPick();
    auto shown = sfondo->immagine;
    ASSERT_TRUE(shown);

    log.Clear();
    Chooser("");
    sfondo->PickImage(1024);
    WaitForPick();
    // A cancelled pick logs the path line as well, and that is what ends WaitForPick here.
    EXPECT_TRUE(log.Contains(dx::LogLevel::Log, "Image path: "));

    std::vector<std::uint8_t> png = dx::EncodePng(dx::Image(64, 64, dx::PixelFormat::RGB8));
    std::ofstream(tmp.path / "notes.png") << "not a picture";
    // Forty bytes cover the 8-byte PNG signature and the 25-byte header chunk, so the file starts
    // like a real picture but has no pixel data to decode.
    std::ofstream(tmp.path / "cut.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), 40);
    for (const char* bad : {"notes.png", "cut.png", "missing.png"}) {
        SCOPED_TRACE(bad);
        log.Clear();
        Chooser((tmp.path / bad).string());
        sfondo->PickImage(1024);
        WaitForPick();
        EXPECT_TRUE(log.Contains("Couldn't load texture from " + (tmp.path / bad).string()));
    }
    EXPECT_EQ(sfondo->immagine, shown);
    EXPECT_EQ(Scale().x, 20.0f);
    EXPECT_TRUE(quad->activeSelf());

    // With the script gone the search path holds no chooser. The refusal is logged inside the
    // call, so there is nothing to wait for.
    fs::remove(bin / "zenity");
    log.Clear();
    sfondo->PickImage(1024);
    EXPECT_TRUE(log.Contains("Permission result: Denied"));
    EXPECT_EQ(sfondo->immagine, shown);
}

TEST_F(SfondoTest, ADroppedPictureBecomesTheBackdrop) {
    dx::FileDrop::Dropped(Photo("dropped.png", 100, 400));
    EXPECT_TRUE(log.Contains("Image path: " + (tmp.path / "dropped.png").string()));
    ASSERT_TRUE(sfondo->immagine);
    EXPECT_EQ(Scale().x, 2.5f);
    EXPECT_TRUE(quad->activeSelf());

    // Switched off, the backdrop takes no drops.
    sfondo->SetEnabled(false);
    // This 4:1 picture would give a width of 40, so an unchanged 2.5 shows that the drop was
    // ignored.
    dx::FileDrop::Dropped(Photo("other.png", 400, 100));
    EXPECT_EQ(Scale().x, 2.5f);
}

TEST_F(SfondoTest, WithoutAnyPictureThePickButtonOnlyOpensTheChooser) {
    Chooser("", "0.2");
    sfondo->Bottone();
    EXPECT_FALSE(quad->activeSelf());
    EXPECT_FALSE(toggle->isOn());
    WaitForPick();
}

}  // namespace
}  // namespace ui_test
