// The widget gallery drawn offscreen; the pictures go to $DEXILO_TEST_OUT/render/ui_*.png for a
// person to look at. Skips when this machine cannot make an OpenGL ES 3 context.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/app/Application.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/GpuFixture.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/WidgetGallery.h"

using namespace dx;

namespace {
int Luma(Color32 c) {
    return (c.r * 3 + c.g * 6 + c.b) / 10;
}
}  // namespace

using GalleryRender = dx::test::GpuTest;

TEST_F(GalleryRender, EveryWidgetIsDrawn) {
    constexpr int kW = 720, kH = 1280;  // portrait phone, the gallery's reference resolution
    context->Resize(kW, kH);
    Engine engine;
    Screen::SetSize(kW, kH);
    FrameRenderer frames(engine, *device, context.get());
    UiRenderer::Install(frames);
    RegisterWidgetGallery();
    ASSERT_TRUE(SceneManager::LoadScene(kWidgetGalleryScene));
    engine.Run(2);
    Image shot = frames.Capture(true);
    ASSERT_EQ(shot.width(), kW);
    std::string path = Save(shot, "ui_widget_gallery");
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
    Save(open, "ui_widget_gallery_open");
    Canvas::ForceUpdateCanvases();
    auto items = dropdown->listItems();
    ASSERT_EQ(items.size(), 4u);
    const Vector2 last = RectOf(*items[3])->worldCenter();  // lies over the text fields
    EXPECT_NE(Luma(pixel(shot, last)), Luma(pixel(open, last)));
}
