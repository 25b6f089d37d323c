#pragma once
// Where the renderer draws: a window with an OpenGL ES 3.0 context (SdlWindow.h) or an offscreen EGL
// context with no display at all (tests, `dexilo render`, headless scripted sessions).
//
// Both give a current GLES 3.0 context and a "screen" size in pixels; the renderer always draws into
// its own framebuffers and, for a window, copies the finished frame to the window at Present().
// Creation failures return nullptr and fill `error` with a line naming what failed.
#include <memory>
#include <string>

namespace dx {

class GraphicsContext {
  public:
    virtual ~GraphicsContext() = default;
    // Size of the drawable in pixels (for a high-DPI window, larger than its size in points).
    virtual int width() const = 0;
    virtual int height() const = 0;
    // True when the context has a visible default framebuffer to present to.
    virtual bool hasWindow() const = 0;
    virtual bool MakeCurrent() = 0;
    // Shows the default framebuffer (window) or waits for the GPU (offscreen).
    virtual void Present() = 0;
    // Human-readable GL renderer and version, for logs.
    virtual std::string description() const = 0;
};

// Offscreen context through EGL: Mesa's surfaceless platform, else an EGL device, else the default
// display. `width` x `height` is the screen size the renderer reports (changeable with Resize).
class OffscreenContext : public GraphicsContext {
  public:
    static std::unique_ptr<OffscreenContext> Create(int width, int height, std::string* error = nullptr);
    ~OffscreenContext() override;

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool hasWindow() const override { return false; }
    bool MakeCurrent() override;
    void Present() override;
    std::string description() const override;
    // Non-positive sizes are kept at 1 so the renderer always has a frame to draw.
    void Resize(int width, int height);

  private:
    OffscreenContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;  // a 1x1 pbuffer where surfaceless contexts are not supported
    int width_ = 1, height_ = 1;
};

}  // namespace dx
