// The widget gallery drawn offscreen; the pictures go to $DEXILO_TEST_OUT/ui for a person to look
// at. Skips when this machine cannot make an OpenGL ES 3 context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/Application.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/GlesDevice.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Image.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/WidgetGallery.h"

using namespace dx;

namespace {
std::string Save(const Image& img, const std::string& name) {
    const char* dir = std::getenv("DEXILO_TEST_OUT");
    if (!dir || !*dir) return "";
    std::filesystem::create_directories(std::string(dir) + "/ui");
    std::string path = std::string(dir) + "/ui/" + name + ".png";
    WritePng(img, path);
    return path;
}

int Luma(Color32 c) {
    return (c.r * 3 + c.g * 6 + c.b) / 10;
}
}  // namespace

TEST(GalleryRender, EveryWidgetIsDrawn) {
    constexpr int kW = 720, kH = 1280;
    std::string err;
    auto context = OffscreenContext::Create(kW, kH, &err);
    if (!context) GTEST_SKIP() << "no offscreen OpenGL ES context: " << err;
    auto device = GlesDevice::Create(*context, &err);
    ASSERT_NE(device, nullptr) << err;
    {
        Engine engine;
        Screen::SetSize(kW, kH);
        FrameRenderer frames(engine, *device, context.get());
        UiRenderer::Install(frames);
        RegisterWidgetGallery();
        ASSERT_TRUE(SceneManager::LoadScene(kWidgetGalleryScene));
        engine.Run(2);
        Image shot = frames.Capture(true);
        ASSERT_EQ(shot.width(), kW);
        std::string path = Save(shot, "widget_gallery");
        if (!path.empty()) std::printf("gallery: %s\n", path.c_str());

        // The disabled button is dimmer than the enabled one; the panel is darker than the backdrop.
        auto* ok = RectOf(*engine.FindObjectByName("Button OK"));
        auto* off = RectOf(*engine.FindObjectByName("Button Disabled"));
        auto pixel = [&](const Image& img, Vector2 p) { return img.GetPixel(int(p.x), kH - 1 - int(p.y)); };
        auto at = [&](Vector2 p) { return pixel(shot, p); };
        const Vector2 okEdge = ok->worldRect().min() + Vector2(12, 12),
                      offEdge = off->worldRect().min() + Vector2(12, 12);
        EXPECT_NE(Luma(at(okEdge)), Luma(at(offEdge)));
        EXPECT_LT(Luma(at({40, 40})), Luma(at({8, 8})));

        // Second picture: the dropdown open over the widgets below it and a text field being edited.
        auto* dropdown = engine.FindObjectByName("Dropdown")->GetComponent<Dropdown>();
        dropdown->Show();
        auto* field = engine.FindObjectByName("Field Filled")->GetComponent<TextField>();
        field->SetInteractable(true);
        field->ActivateInputField();
        engine.Run(1);
        Image open = frames.Capture(true);
        Save(open, "widget_gallery_open");
        Canvas::ForceUpdateCanvases();
        auto items = dropdown->listItems();
        ASSERT_EQ(items.size(), 4u);
        const Vector2 last = RectOf(*items[3])->worldCenter();  // lies over the text fields
        EXPECT_NE(Luma(pixel(shot, last)), Luma(pixel(open, last)));
    }
}
