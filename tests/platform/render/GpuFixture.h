#pragma once
// Offscreen GPU fixture: an EGL context and a GLES device per test case; skips the case when this
// machine cannot make an OpenGL ES 3 context. Pictures go to $DEXILO_TEST_OUT for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/GlesDevice.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Image.h"

namespace dx::test {

class GpuTest : public ::testing::Test {
  public:
    // Saves a picture for inspection; returns the path ("" when no output folder is set).
    static std::string Save(const Image& img, const std::string& name) {
        const char* dir = std::getenv("DEXILO_TEST_OUT");
        if (!dir || !*dir) return "";
        std::filesystem::create_directories(std::string(dir) + "/render");
        std::string path = std::string(dir) + "/render/" + name + ".png";
        WritePng(img, path);
        return path;
    }

  protected:
    void SetUp() override {
        std::string err;
        context = OffscreenContext::Create(kW, kH, &err);
        if (!context) GTEST_SKIP() << "no offscreen OpenGL ES context: " << err;
        device = GlesDevice::Create(*context, &err, GlesDeviceOptions{1024});
        ASSERT_NE(device, nullptr) << err;
    }
    void TearDown() override {
        device.reset();
        context.reset();
    }

    static constexpr int kW = 320, kH = 240;
    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<GlesDevice> device;
};

// Mean colour of a pixel block centred at (x, y) from the top-left.
inline Color MeanColor(const Image& img, int x, int y, int r = 2) {
    float s[3] = {0, 0, 0};
    int n = 0;
    for (int yy = y - r; yy <= y + r; ++yy)
        for (int xx = x - r; xx <= x + r; ++xx) {
            if (xx < 0 || yy < 0 || xx >= img.width() || yy >= img.height()) continue;
            Color32 c = img.GetPixel(xx, yy);
            s[0] += c.r, s[1] += c.g, s[2] += c.b;
            ++n;
        }
    if (n == 0) return Color::black();
    return {s[0] / n / 255.0f, s[1] / n / 255.0f, s[2] / n / 255.0f, 1};
}

}  // namespace dx::test
