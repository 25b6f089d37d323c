// The capture on a real GPU frame (offscreen): the UI drawn over the scene is not in the saved picture.
#include <cstdlib>

#include "platform/render/Camera.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/GlesDevice.h"
#include "platform/render/GraphicsContext.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiRenderer.h"
#include "ui/Interfaccia.h"
#include "ui/ShellFixture.h"

namespace ui_test {
namespace {

using dx::SceneObject;

// A red image stretched over the canvas hides a camera that clears to blue, so the colour of one
// pixel tells whether the UI was drawn into a frame.
class CaptureGpuTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        std::string err;
        context = dx::OffscreenContext::Create(160, 120, &err);
        // Skipping here leaves SetUp before the rest is built and the test body does not run, but
        // TearDown still does, on empty pointers that reset accepts.
        if (!context) GTEST_SKIP() << "no offscreen OpenGL ES context: " << err;
        device = dx::GlesDevice::Create(*context, &err);
        ASSERT_NE(device, nullptr) << err;
        frames = std::make_unique<dx::FrameRenderer>(*engine, *device, context.get());
        dx::UiRenderer::Install(*frames);

        auto* cam = SceneObject::Create("Camera")->AddComponent<dx::Camera>();
        cam->backgroundColor = {0, 0, 1, 1};
        dx::Canvas* canvas = dx::UiFactory::CreateCanvas("Canvas", {160, 120}, 0);
        dx::UiImage* cover = dx::UiFactory::CreateImage(&canvas->object(), "Cover", {160, 120}, {1, 0, 0, 1});
        cover->rect()->Stretch();
        ui = SceneObject::Create("Interfaccia")->AddComponent<Interfaccia>();
        // The capture switches off this whole object, which takes the red cover with it; it is set
        // before the first step.
        ui->canvasVera = &canvas->object();
        engine->Step();
    }
    void TearDown() override {
        // Released in the reverse order of creation, because the renderer was built on the device,
        // the context and the engine, which the base fixture still holds.
        frames.reset();
        device.reset();
        context.reset();
        ShellTest::TearDown();
    }
    // Samples the centre pixel, (80, 60) in a 160 x 120 frame; the margins on red and blue allow
    // for small rounding differences.
    static bool Red(const dx::Image& img) {
        dx::Color32 c = img.GetPixel(img.width() / 2, img.height() / 2);
        return c.r > 200 && c.b < 50;
    }

    std::unique_ptr<dx::OffscreenContext> context;
    std::unique_ptr<dx::GlesDevice> device;
    std::unique_ptr<dx::FrameRenderer> frames;
    Interfaccia* ui = nullptr;
};

TEST_F(CaptureGpuTest, TheSavedFrameHasNoUi) {
    ASSERT_TRUE(Red(frames->Capture(true)));  // the UI covers the screen in an ordinary frame
    ui->CatturaImmagine();
    // 30 frames, enough for the capture at 0.1 s and the restore at 0.4 s.
    Seconds(0.5f);
    dx::Image shot = dx::LoadImageFile((Album() / "Dexilo1.png").string());
    ASSERT_FALSE(shot.empty());
    if (const char* out = std::getenv("DEXILO_TEST_OUT"); out && *out) {
        fs::create_directories(fs::path(out) / "ui");
        dx::WritePng(shot, (fs::path(out) / "ui" / "capture_without_ui.png").string());
    }
    EXPECT_EQ(shot.width(), 160);
    EXPECT_EQ(shot.height(), 120);
    dx::Color32 c = shot.GetPixel(80, 60);
    EXPECT_LT(c.r, 50);
    EXPECT_GT(c.b, 200);                      // the camera's background, not the red UI
    EXPECT_TRUE(Red(frames->Capture(true)));  // and the UI is back afterwards
}

}  // namespace
}  // namespace ui_test
