#pragma once
// What the entry points run on: the engine, a graphics target (window or offscreen), the renderer,
// the UI event system and the app's scenes. One frame = input, logic, drawing.
#include <memory>
#include <string>

#include "platform/render/Image.h"
#include "platform/scene/Engine.h"

namespace dexilo::app {

struct HostOptions {
    int width = 1280, height = 720;
    bool window = false;       // a real window; otherwise offscreen
    bool manualClock = false;  // fixed frame time (scripted sessions)
    double dt = 1.0 / 60.0;
    std::string dataDir;       // preferences and gallery root; empty: the user's data folder
    bool transparent = false;  // render with a transparent background (dexilo render)
    bool firstScene = true;    // start in the first scene (loading screen), else straight in the main one
};

// Where one frame's time went, in seconds of wall time.
struct FrameTimes {
    double logic = 0;   // input, fixed steps, updates, routines, tweens, late updates
    double render = 0;  // culling, drawing, filters, UI, presenting
};

class Host {
  public:
    virtual ~Host() = default;
    virtual dx::Engine& engine() = 0;
    // Runs one frame: input, fixed steps, updates, drawing, presenting.
    virtual void Frame() = 0;
    // The displayed frame (after filters, with the UI as it is on screen) as RGB8 of the screen size.
    // False when nothing can be read (no GPU context); `error` says why.
    virtual bool Capture(dx::Image& out, std::string* error) = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // False once the user closed the window (or the app asked to quit).
    virtual bool running() const = 0;
    // Runs frames until the window closes, at the target frame rate; returns the exit code.
    virtual int RunLoop() = 0;
    // The last frame's split between logic and drawing.
    virtual const FrameTimes& lastFrameTimes() const = 0;
};

// Creates the host; nullptr with `error` filled when no graphics target can be made.
std::unique_ptr<Host> CreateHost(const HostOptions& options, std::string* error);

}  // namespace dexilo::app
