/*
 * Builds and runs the application around one engine, drawing either to a window or to an offscreen
 * target. CreateHost calls Init, which sets up data folder, preferences, clock, graphics context,
 * device, frame renderer and first scene in that order, since later steps use earlier ones. Each
 * Frame steps the engine once, and hooks registered in Init time the drawing part. Process-wide
 * services hold pointers into this object, so the destructor detaches them and then tears down in
 * nearly the reverse order.
 */
#include "app/Host.h"

#include <chrono>
#include <filesystem>

#include "content/Scenes.h"
#include "platform/app/Application.h"
#include "platform/core/DataDir.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/GlesDevice.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/SdlWindow.h"
#include "platform/services/Gallery.h"
#include "platform/services/Http.h"
#include "platform/services/ImagePicker.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UiRenderer.h"
#include "scene/TipiScena.h"
#include "ui/TipiUI.h"

namespace dexilo::app {

namespace {

class AppHost final : public Host {
  public:
    // Stops at the first failure and returns false, filling error only if the caller passed one.
    // Members built so far stay in place, so the destructor has to cope with a partly built host.
    bool Init(const HostOptions& o, std::string* error) {
        options_ = o;
        // Must come before the preferences are created, as their path is taken from dx::DataDir().
        // An empty option leaves the default folder.
        if (!o.dataDir.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(o.dataDir, ec);
            dx::SetDataDir(o.dataDir);
            // Captures go under the data folder too, so a test run never touches the user's pictures.
            dx::Gallery::SetRoot(std::filesystem::path(o.dataDir) / "Pictures");
        }
        // Types findable by name before any instance exists (scripted calls, member paths).
        RegistraTipiUI();
        RegistraTipiScena();
        prefs_ = std::make_unique<dx::Prefs>(dx::DataDir() / dx::Prefs::kFileName);
        // The global holds a plain pointer to an object owned here; the destructor clears it
        // before prefs_ is freed.
        dx::Prefs::SetCurrent(prefs_.get());

        // The manual clock is built from o.dt rather than real time, for runs that must not depend
        // on the machine's speed.
        if (o.manualClock)
            engine_ = std::make_unique<dx::Engine>(std::make_unique<dx::ManualClock>(o.dt));
        else
            engine_ = std::make_unique<dx::Engine>(std::make_unique<dx::RealClock>());

        std::string err;
        if (o.window) {
            dx::WindowOptions wo;
            wo.width = o.width;
            wo.height = o.height;
            auto w = dx::SdlWindow::Create(wo, &err);
            if (!w) {
                if (error)
                    *error = "cannot open a window: " + err +
                             " (on a machine without a display, use `dexilo play` or `dexilo render`)";
                return false;
            }
            // Keeps a plain pointer for window-only calls, taken before ownership moves into
            // context_ below.
            window_ = w.get();
            window_->onFileDropped = [](const std::string& f) { dx::FileDrop::Dropped(f); };
            engine_->AddInputSource(window_);
            dx::SdlWindow* win = window_;
            // The handler captures the window pointer, so it must be removed before the window is
            // destroyed.
            dx::TextInputService::SetHandler(
                [win](bool on, dx::Rect r) { win->SetTextInput(on, r.x, r.y, r.width, r.height); });
            context_ = std::move(w);
        } else {
            auto ctx = dx::OffscreenContext::Create(o.width, o.height, &err);
            if (!ctx) {
                if (error) *error = "no offscreen graphics context: " + err;
                return false;
            }
            offscreen_ = ctx.get();
            context_ = std::move(ctx);
        }
        // Asking for portrait or landscape turns the window (or the offscreen target) to match.
        dx::Screen::SetOrientationHandler([this](dx::ScreenOrientation orientation) {
            // Both portrait variants count as portrait; every other value is treated as landscape.
            bool portrait = orientation == dx::ScreenOrientation::Portrait ||
                            orientation == dx::ScreenOrientation::PortraitUpsideDown;
            int w = context_->width(), h = context_->height();
            // Swaps only when the shape is wrong: 1920x1080 asked for portrait becomes 1080x1920,
            // while a square or an already matching size stays.
            if ((portrait && w > h) || (!portrait && h > w)) std::swap(w, h);
            if (window_) window_->SetSize(w, h);
            if (offscreen_) offscreen_->Resize(w, h);
            // Reads the size back from the context, so Screen reports what was really obtained.
            dx::Screen::SetSize(context_->width(), context_->height());
        });
        device_ = dx::GlesDevice::Create(*context_, &err);
        if (!device_) {
            if (error) *error = "cannot start the renderer: " + err;
            return false;
        }
        // Done before the first scene loads, so its objects already see the real size.
        dx::Screen::SetSize(context_->width(), context_->height());
        // Registered before the frame renderer's hook, so it marks the start of drawing.
        engine_->AddHook(dx::FramePhase::Render, [this] { renderStart_ = Clock::now(); });
        frames_ = std::make_unique<dx::FrameRenderer>(*engine_, *device_, context_.get());
        engine_->AddHook(dx::FramePhase::EndOfFrame, [this] { renderEnd_ = Clock::now(); });
        dx::UiRenderer::Install(*frames_);
        // HTTP transfers advance once a frame, before behaviours look at their results.
        engine_->AddHook(dx::FramePhase::Input, [] { dx::Http::Pump(); });
        // One event system for every scene.
        dx::SceneObject* es = dx::SceneObject::Create("EventSystem");
        es->AddComponent<dx::EventSystem>();
        // Keeps the event system alive through the LoadScene below and later scene changes.
        dx::DontDestroyOnLoad(es);
        // Scenes must be registered before LoadScene can find one by name.
        content::RegisterScenes();
        if (!dx::SceneManager::LoadScene(o.firstScene ? content::kFirstScene : content::kMainScene)) {
            if (error) *error = "the main scene is missing";
            return false;
        }
        return true;
    }

    ~AppHost() override {
        // Both handlers capture pointers into this host, so they go before anything they point to.
        dx::Screen::SetOrientationHandler(nullptr);
        dx::TextInputService::SetHandler(nullptr);
        // Scenes (and the GPU resources their renderers hold) go before the device.
        frames_.reset();
        // Goes after frames_, which was built on a reference to it, and before the device and then
        // the context that the device was created from.
        engine_.reset();
        device_.reset();
        context_.reset();
        if (prefs_) {
            // Saved after the engine is gone, so values written while scenes shut down are
            // included.
            prefs_->Save();
            dx::Prefs::SetCurrent(nullptr);
        }
    }

    dx::Engine& engine() override { return *engine_; }
    // Drawing time is the span between the two render hooks, and logic is whatever remains of the
    // step: a 16 ms step with 5 ms of drawing reports 11 ms of logic.
    void Frame() override {
        auto start = Clock::now();
        engine_->Step();
        auto end = Clock::now();
        times_.render = std::chrono::duration<double>(renderEnd_ - renderStart_).count();
        times_.logic = std::chrono::duration<double>(end - start).count() - times_.render;
    }
    const FrameTimes& lastFrameTimes() const override { return times_; }
    // Overwrites out even on failure; an empty image is what signals that nothing was drawn.
    bool Capture(dx::Image& out, std::string* error) override {
        out = frames_->Capture(frames_->drawUi);
        if (out.empty()) {
            if (error) *error = "no frame has been drawn";
            return false;
        }
        return true;
    }
    int width() const override { return context_->width(); }
    int height() const override { return context_->height(); }
    // Offscreen runs end only by a quit request; a window can also be closed.
    bool running() const override {
        return !dx::Application::quitRequested() && !(window_ && window_->closeRequested());
    }
    int RunLoop() override {
        // The window loop drives the engine directly, so only the offscreen loop passes through
        // Frame and updates times_.
        if (window_) return dx::RunWindowLoop(*engine_, *window_);
        while (running()) Frame();
        return 0;
    }

  private:
    using Clock = std::chrono::steady_clock;
    HostOptions options_;
    FrameTimes times_;
    Clock::time_point renderStart_{}, renderEnd_{};
    std::unique_ptr<dx::Prefs> prefs_;
    std::unique_ptr<dx::Engine> engine_;
    std::unique_ptr<dx::GraphicsContext> context_;
    // This and offscreen_ are non-owning views of context_. At most one is set, and a null test on
    // them tells the two modes apart.
    dx::SdlWindow* window_ = nullptr;
    dx::OffscreenContext* offscreen_ = nullptr;
    std::unique_ptr<dx::RenderDevice> device_;
    std::unique_ptr<dx::FrameRenderer> frames_;
};

}  // namespace

// On failure the half-built host is destroyed here and the caller gets nullptr.
std::unique_ptr<Host> CreateHost(const HostOptions& options, std::string* error) {
    auto h = std::make_unique<AppHost>();
    if (!h->Init(options, error)) return nullptr;
    return h;
}

}  // namespace dexilo::app
