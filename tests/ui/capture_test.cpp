// The capture sequence headless: a null render device gives frames of the screen's size.
#include <fstream>

#include "platform/render/FrameRenderer.h"
#include "platform/render/NullDevice.h"
#include "ui/Interfaccia.h"
#include "ui/ShellFixture.h"

namespace ui_test {
namespace {

using dx::SceneObject;

class CaptureTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        frames = std::make_unique<dx::FrameRenderer>(*engine, device);
        ui = SceneObject::Create("Interfaccia")->AddComponent<Interfaccia>();
        ui->canvasVera = SceneObject::Create("Canvas");
        ui->interceptor = SceneObject::Create("Interceptor");
        ui->scatto = SceneObject::Create("Flash");
        ui->screenSalvato = SceneObject::Create("Saved");
        // These three start off and the canvas on, so that each switch made by the sequence shows.
        ui->interceptor->SetActive(false);
        ui->scatto->SetActive(false);
        ui->screenSalvato->SetActive(false);
        engine->Step();
    }
    void TearDown() override {
        frames.reset();
        ShellTest::TearDown();
    }
    bool Saved(int n) const { return fs::exists(Album() / ("Dexilo" + std::to_string(n) + ".png")); }
    // Presses and runs 30 frames, past the restore at 0.4 s, so consecutive calls do not overlap.
    void Capture() {
        ui->CatturaImmagine();
        Seconds(0.5f);
    }

    dx::NullDevice device;
    std::unique_ptr<dx::FrameRenderer> frames;
    Interfaccia* ui = nullptr;
};

TEST_F(CaptureTest, HidesTheUiCapturesAt0_1AndRestoresAt0_4) {
    ui->CatturaImmagine();
    EXPECT_FALSE(ui->canvasVera->activeSelf());
    EXPECT_TRUE(ui->interceptor->activeSelf());
    // 3 frames, then 6, then 18: the checks fall at 0.05 s, 0.15 s and 0.45 s, on either side of
    // the capture at 0.1 s and the restore at 0.4 s.
    Seconds(0.05f);
    EXPECT_FALSE(fs::exists(Album()));
    Seconds(0.1f);
    EXPECT_TRUE(Saved(1));
    EXPECT_TRUE(log.Contains(dx::LogLevel::Log, "Permission result: Granted"));
    EXPECT_FALSE(ui->canvasVera->activeSelf());  // still hidden between the capture and 0.4 s
    Seconds(0.3f);
    EXPECT_TRUE(ui->canvasVera->activeSelf());
    EXPECT_FALSE(ui->interceptor->activeSelf());
    EXPECT_TRUE(ui->scatto->activeSelf());
    EXPECT_TRUE(ui->screenSalvato->activeSelf());

    // The picture is the frame at the screen's size, RGB.
    dx::Image shot = dx::LoadImageFile((Album() / "Dexilo1.png").string());
    EXPECT_EQ(shot.width(), 160);
    EXPECT_EQ(shot.height(), 120);
    EXPECT_EQ(shot.format(), dx::PixelFormat::RGB8);
}

// A number counts as taken when a file of that name exists, whatever it contains: the text file
// holds 1, so three captures get 2, 3 and 4, and once 3 is removed the next capture gets 3 and not
// 5.
TEST_F(CaptureTest, NumbersFollowTheAlbumAndReuseAFreedOne) {
    fs::create_directories(Album());
    std::ofstream(Album() / "Dexilo1.png") << "already here";
    for (int i = 0; i < 3; ++i) Capture();
    EXPECT_TRUE(Saved(2) && Saved(3) && Saved(4));
    EXPECT_FALSE(Saved(5));
    fs::remove(Album() / "Dexilo3.png");
    Capture();
    EXPECT_TRUE(Saved(3));
    EXPECT_FALSE(Saved(5));
    EXPECT_EQ(log.Count("Permission result: Granted"), 4);
}

TEST_F(CaptureTest, PortraitPicturesAreTallerThanWide) {
    // Changed after the renderer was made, so the picture must follow the screen's size at the
    // time of the capture.
    dx::Screen::SetSize(90, 160);
    Capture();
    dx::Image shot = dx::LoadImageFile((Album() / "Dexilo1.png").string());
    EXPECT_EQ(shot.width(), 90);
    EXPECT_EQ(shot.height(), 160);
}

TEST_F(CaptureTest, ARefusedAlbumIsOnlyLoggedAndTheUiStillComesBack) {
    // A plain file on the gallery root's path keeps the album folder from being created below it.
    std::ofstream(tmp.path / "Pictures") << "a file where the folder should be";
    ui->CatturaImmagine();
    Seconds(0.2f);
    EXPECT_TRUE(log.Contains("Permission result: Denied"));
    EXPECT_FALSE(ui->canvasVera->activeSelf());
    Seconds(0.25f);
    EXPECT_TRUE(ui->canvasVera->activeSelf());
    EXPECT_TRUE(ui->screenSalvato->activeSelf());
}

TEST_F(CaptureTest, TwoPressesGiveTwoCapturesAndTwoRestores) {
    // Presses at 0 s and 0.2 s give captures at 0.1 s and 0.3 s and restores at 0.4 s and 0.6 s,
    // each press on its own timing.
    ui->CatturaImmagine();
    Seconds(0.2f);
    ui->CatturaImmagine();
    Seconds(0.25f);  // 0.45 s: the first restore has run, the second capture too
    EXPECT_TRUE(Saved(1) && Saved(2));
    EXPECT_TRUE(ui->canvasVera->activeSelf());
    // Hidden by hand because the first restore has already shown it; only the second can bring it
    // back.
    ui->canvasVera->SetActive(false);
    Seconds(0.2f);  // 0.65 s: the second restore shows the UI again at its own time
    EXPECT_TRUE(ui->canvasVera->activeSelf());
}

TEST_F(CaptureTest, WithoutARendererNothingIsSaved) {
    // The restore does not depend on a successful capture, so the UI must return though no picture
    // was made.
    frames.reset();
    Capture();
    EXPECT_FALSE(fs::exists(Album()));
    EXPECT_TRUE(log.Contains("there is no frame to capture"));
    EXPECT_TRUE(ui->canvasVera->activeSelf());
}

}  // namespace
}  // namespace ui_test
