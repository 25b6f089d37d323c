// The capture sequence of the menu shell: hide the UI, capture the finished frame, save it to the
// gallery, bring the UI back with the flash and the notice.
#include "ui/Interfaccia.h"

#include "platform/core/Log.h"
#include "platform/render/FrameRenderer.h"
#include "platform/services/Gallery.h"

void Interfaccia::CatturaImmagine() {
    Attiva(canvasVera, false, "canvasVera");
    Attiva(interceptor, true, "interceptor");
    // Both counted from the press, so the UI comes back at 0.4 s whatever the capture does.
    InvokeAfter(kRitardoScatto, [this] { Scatta(); });
    InvokeAfter(kRitardoRimetti, [this] { RimettiTutto(); });
}

void Interfaccia::Scatta() {
    StartRoutine(TakeScreenshotAndSave());
}

dx::Routine Interfaccia::TakeScreenshotAndSave() {
    co_await dx::EndOfFrame{};
    dx::FrameRenderer* frames = dx::FrameRenderer::Current();
    if (!frames) {
        dx::Log::Warning("Interfaccia: nothing is being rendered, there is no frame to capture");
        co_return;
    }
    // The finished frame at the screen's size; the UI is not in it because canvasVera is off.
    dx::Image shot = frames->Capture(true);
    if (shot.empty()) co_return;  // the renderer said why
    if (shot.format() != dx::PixelFormat::RGB8) shot = shot.ConvertTo(dx::PixelFormat::RGB8);
    dx::GallerySave saved = dx::Gallery::SaveImage(shot, kAlbum, kSchemaFile);
    dx::Log::Info(std::string("Permission result: ") + dx::PermissionName(saved.permission));
}

void Interfaccia::RimettiTutto() {
    Attiva(scatto, true, "scatto");
    Attiva(canvasVera, true, "canvasVera");
    Attiva(interceptor, false, "interceptor");
    Attiva(screenSalvato, true, "screenSalvato");
}
