/*
 * Opens an OpenGL ES 3 context through EGL without a window. Create walks the candidate displays
 * and takes each through initialisation, API binding, config choice, context creation and making
 * it current; the first display to pass every step wins. A failed step undoes what was built on
 * that display, notes the reason and moves on. The surface is absent or a single pixel, so the
 * picture itself has to be drawn into a framebuffer object, and width_ and height_ only record its
 * intended size.
 */
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/render/GraphicsContext.h"

namespace dx {

namespace {

// Accepts whole names only, bounded by spaces or the ends of the list. Looking for
// "EGL_EXT_platform" in "EGL_EXT_platform_device" hits at 0, but the next character is '_', so the
// search goes on from 16.
bool HasExtension(const char* list, std::string_view name) {
    if (!list) return false;
    std::string_view all(list);
    std::size_t pos = 0;
    while ((pos = all.find(name, pos)) != std::string_view::npos) {
        bool startOk = pos == 0 || all[pos - 1] == ' ';
        bool endOk = pos + name.size() == all.size() || all[pos + name.size()] == ' ';
        if (startOk && endOk) return true;
        pos += name.size();
    }
    return false;
}

std::string EglErrorName(EGLint e) {
    switch (e) {
        case EGL_NOT_INITIALIZED:
            return "EGL_NOT_INITIALIZED";
        case EGL_BAD_ALLOC:
            return "EGL_BAD_ALLOC";
        case EGL_BAD_CONFIG:
            return "EGL_BAD_CONFIG";
        case EGL_BAD_CONTEXT:
            return "EGL_BAD_CONTEXT";
        case EGL_BAD_DISPLAY:
            return "EGL_BAD_DISPLAY";
        case EGL_BAD_MATCH:
            return "EGL_BAD_MATCH";
        case EGL_BAD_ATTRIBUTE:
            return "EGL_BAD_ATTRIBUTE";
        case EGL_BAD_SURFACE:
            return "EGL_BAD_SURFACE";
        default:
            // Codes not listed above are printed in decimal, so EGL_CONTEXT_LOST (0x300E) reads
            // "EGL error 12302".
            return "EGL error " + std::to_string(e);
    }
}

// Displays to try, best first.
std::vector<EGLDisplay> CandidateDisplays() {
    std::vector<EGLDisplay> out;
    // Asking without a display returns the client extensions, or null where EGL does not support
    // that query; HasExtension takes null as an empty list.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Surfaceless comes first as it needs neither a window system nor a chosen device; then up to
    // eight devices, and the default display last. None is initialised yet.
    if (getPlatformDisplay && HasExtension(client, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY) out.push_back(d);
    }
    if (getPlatformDisplay && HasExtension(client, "EGL_EXT_platform_device")) {
        auto queryDevices =
            reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
        EGLDeviceEXT devices[8];
        EGLint n = 0;
        if (queryDevices && queryDevices(8, devices, &n))
            for (EGLint i = 0; i < n; ++i) {
                EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
                if (d != EGL_NO_DISPLAY) out.push_back(d);
            }
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY) out.push_back(d);
    return out;
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(int width, int height, std::string* error) {
    // Holds only the latest failure, as each display overwrites it. This first text survives only
    // when there is no candidate at all.
    std::string why = "no EGL display could be opened";
    for (EGLDisplay d : CandidateDisplays()) {
        EGLint major = 0, minor = 0;
        if (!eglInitialize(d, &major, &minor)) {
            why = "eglInitialize failed: " + EglErrorName(eglGetError());
            continue;
        }
        // The bound API decides which kind of context eglCreateContext makes, so this has to come
        // before it.
        if (!eglBindAPI(EGL_OPENGL_ES_API)) {
            why = "eglBindAPI(OpenGL ES) failed";
            eglTerminate(d);
            continue;
        }
        const char* ext = eglQueryString(d, EGL_EXTENSIONS);
        bool surfaceless = HasExtension(ext, "EGL_KHR_surfaceless_context");
        // EGL_SURFACE_TYPE is given even when nothing is needed: left out, it defaults to window
        // support, and configs without that would be refused.
        const EGLint configAttrs[] = {EGL_RENDERABLE_TYPE,
                                      EGL_OPENGL_ES3_BIT,
                                      EGL_SURFACE_TYPE,
                                      surfaceless ? 0 : EGL_PBUFFER_BIT,
                                      EGL_RED_SIZE,
                                      8,
                                      EGL_GREEN_SIZE,
                                      8,
                                      EGL_BLUE_SIZE,
                                      8,
                                      EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(d, configAttrs, &config, 1, &count) || count == 0) {
            why = "no EGL config with OpenGL ES 3 support";
            eglTerminate(d);
            continue;
        }
        const EGLint ctxAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        EGLContext ctx = eglCreateContext(d, config, EGL_NO_CONTEXT, ctxAttrs);
        if (ctx == EGL_NO_CONTEXT) {
            why = "eglCreateContext(OpenGL ES 3.0) failed: " + EglErrorName(eglGetError());
            eglTerminate(d);
            continue;
        }
        EGLSurface surface = EGL_NO_SURFACE;
        if (!surfaceless) {
            // One pixel is enough, since this surface only serves to make the context current.
            const EGLint pbAttrs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
            surface = eglCreatePbufferSurface(d, config, pbAttrs);
        }
        if (!eglMakeCurrent(d, surface, surface, ctx)) {
            why = "eglMakeCurrent failed: " + EglErrorName(eglGetError());
            // From here on a failure has to undo the surface and context as well as the display.
            if (surface != EGL_NO_SURFACE) eglDestroySurface(d, surface);
            eglDestroyContext(d, ctx);
            eglTerminate(d);
            continue;
        }
        std::unique_ptr<OffscreenContext> c(new OffscreenContext());
        c->display_ = d;
        c->context_ = ctx;
        c->surface_ = surface;
        // The context is already current on the calling thread when the caller receives it.
        c->Resize(width, height);
        return c;
    }
    if (error) *error = "Offscreen OpenGL ES context: " + why;
    return nullptr;
}

OffscreenContext::~OffscreenContext() {
    if (!display_) return;
    // Released first, because EGL puts off destroying a surface or context while it is still
    // current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(display_, surface_);
    if (context_) eglDestroyContext(display_, context_);
    // The display is left initialised: Mesa shares it per process, and terminating it under another
    // live context of the same process would pull that one down too.
}

bool OffscreenContext::MakeCurrent() {
    // surface_ may be EGL_NO_SURFACE here, which the surfaceless extension permits. Needed again
    // whenever another context has become current on this thread.
    return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
}

void OffscreenContext::Present() {
    // There is no window to swap, so this waits until the GL commands issued so far have finished.
    glFinish();
}

std::string OffscreenContext::description() const {
    // glGetString returns null when no context is current, and "?" then stands in.
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(r ? r : "?") + " | " + (v ? v : "?") + " (offscreen)";
}

void OffscreenContext::Resize(int width, int height) {
    // Clamped so the size is never empty: 0 by -5 becomes 1 by 1. No EGL or GL object is resized
    // here.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

}  // namespace dx
