/*
 * Turns camera settings and the node's placement into view and projection matrices, and uses them
 * to convert points and rays between world, viewport and screen. Conversions that need a matrix go
 * through matrices(), which rebuilds its cache when CurrentInputs() differs from the last
 * snapshot. World to screen applies view, projection and the divide by w, then scales to the pixel
 * rectangle; the way back unprojects a line and picks the point at the wanted depth. The culling
 * switch and the ambient light are single values shared by all cameras.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/app/Application.h"
#include "platform/render/Graphics.h"
#include "platform/scene/Engine.h"

namespace dx {

namespace {
bool g_invertCulling = false;
Color g_ambient{0.25f, 0.25f, 0.28f, 1};
}  // namespace

bool Graphics::invertCulling() {
    return g_invertCulling;
}
void Graphics::SetInvertCulling(bool on) {
    g_invertCulling = on;
}
Color RenderSettings::ambientLight() {
    return g_ambient;
}
void RenderSettings::SetAmbientLight(Color c) {
    g_ambient = c;
}

Camera* Camera::main() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    // The list holds the active and enabled cameras as they are now, in scene order.
    const FoundObjects<Camera> cameras = e->ObjectsOfType<Camera>();
    for (Camera* c : cameras)
        if (c->isMainCamera) return c;
    return cameras.empty() ? nullptr : cameras[0];
}

Rect Camera::pixelRect() const {
    float sw = float(Screen::width()), sh = float(Screen::height());
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    // Both edges are clamped, not the width, so a rectangle that sticks out is cut. On an 800
    // pixel wide screen, x = 0.75 with width 0.5 gives edges 0.75 and 1: 200 pixels starting at
    // 600.
    float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return Rect(x0 * sw, y0 * sh, std::max(0.0f, x1 - x0) * sw, std::max(0.0f, y1 - y0) * sh);
}

int Camera::pixelWidth() const {
    return int(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
    return int(std::lround(pixelRect().height));
}

float Camera::aspect() const {
    Rect r = pixelRect();
    // An empty rectangle counts as square, which keeps a zero or a division by zero out of the
    // projection.
    return r.height > 0 && r.width > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::ComputedWorldToCameraMatrix() const {
    const SceneNode& n = node();
    // The node looks along its +z axis but camera space looks down -z, hence the flip: a point 5
    // units ahead ends at z = -5. The node's scale is left out, so a scaled parent does not
    // stretch the view.
    return Matrix4x4::Scale({1, 1, -1}) *
           Matrix4x4::TRS(n.position(), n.rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::ComputedProjectionMatrix() const {
    // A far plane equal to the near one would make the projection's depth terms divide by zero,
    // and a perspective near plane of 0 is no use either, hence the two lower limits.
    float nearP = std::max(nearClipPlane, 1e-5f);
    float farP = std::max(farClipPlane, nearP + 1e-4f);
    float a = aspect();
    if (orthographic) {
        // Only sizes close to zero are replaced. A negative size passes through and mirrors the
        // picture on both axes.
        float h = std::fabs(orthographicSize) > 1e-6f ? orthographicSize : 1e-6f;
        return Matrix4x4::Ortho(-h * a, h * a, -h, h, nearP, farP);
    }
    float fov = std::clamp(fieldOfView, 1e-3f, 179.0f);
    return Matrix4x4::Perspective(fov, a, nearP, farP);
}

// Takes the snapshot that decides whether the cached matrices still hold. A new setting that feeds
// either matrix must be added here and to Inputs, or matrices() goes on returning the old result
// after it changes.
Camera::Inputs Camera::CurrentInputs() const {
    Inputs in{};
    in.fieldOfView = fieldOfView;
    in.orthographicSize = orthographicSize;
    in.nearClipPlane = nearClipPlane;
    in.farClipPlane = farClipPlane;
    in.rectX = rect.x;
    in.rectY = rect.y;
    in.rectWidth = rect.width;
    in.rectHeight = rect.height;
    in.orthographic = orthographic ? 1 : 0;
    in.screenWidth = Screen::width();
    in.screenHeight = Screen::height();
    in.nodeChanges = node().changeCount();
    in.overrides = overrides_;
    return in;
}

// The result refers to the cache itself: a later call made after an input has changed overwrites
// it.
const Camera::Matrices& Camera::matrices() const {
    const Inputs now = CurrentInputs();
    if (cached_ && std::memcmp(&now, &cachedFor_, sizeof now) == 0) return cache_;
    cache_.view = viewOverride_ ? *viewOverride_ : ComputedWorldToCameraMatrix();
    cache_.projection = projOverride_ ? *projOverride_ : ComputedProjectionMatrix();
    cache_.cameraToWorld = cache_.view.inverse();
    cache_.inverseProjection = cache_.projection.inverse();
    cachedFor_ = now;
    cached_ = true;
    return cache_;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return matrices().view;
}

Matrix4x4 Camera::projectionMatrix() const {
    return matrices().projection;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Matrices& m = matrices();
    Vector3 v = m.view.MultiplyPoint3x4(world);
    Vector4 clip = m.projection * Vector4{v.x, v.y, v.z, 1};
    // Keeps the sign of w, so a point behind a perspective camera still gets an x and y, though
    // mirrored. Callers tell such points by the negative z in the result.
    float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

void Camera::ViewLine(const Matrices& m, float vx, float vy, Vector3& nearPoint, Vector3& farPoint) {
    // Unproject the near and far points of this viewport position; walking the view-space line
    // between them to a depth works for perspective, orthographic and mirrored projections alike.
    float nx = vx * 2 - 1, ny = vy * 2 - 1;
    auto unproject = [&](float nz) {
        Vector4 p = m.inverseProjection * Vector4{nx, ny, nz, 1};
        float w = std::fabs(p.w) > 1e-12f ? p.w : 1e-12f;
        return Vector3{p.x / w, p.y / w, p.z / w};
    };
    // In OpenGL clip space the near plane lies at z = -1 and the far plane at 1.
    nearPoint = unproject(-1);
    farPoint = unproject(1);
}

Vector3 Camera::AtDepth(const Matrices& m, Vector3 a, Vector3 b, float depth) {
    float da = -a.z, db = -b.z;
    // Depths outside the near and far points extend the line. With the ends at depths 1 and 5,
    // depth 2 gives t = 0.25. If both ends have the same depth the near point is used.
    float t = std::fabs(db - da) > 1e-12f ? (depth - da) / (db - da) : 0.0f;
    Vector3 v = a + (b - a) * t;
    return m.cameraToWorld.MultiplyPoint3x4(v);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    const Matrices& m = matrices();
    Vector3 a, b;
    ViewLine(m, vp.x, vp.y, a, b);
    return AtDepth(m, a, b, vp.z);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    float w = r.width > 0 ? r.width : 1, h = r.height > 0 ? r.height : 1;
    return {(s.x - r.x) / w, (s.y - r.y) / h, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Ray Camera::ViewportPointToRay(Vector3 vp) const {
    float nearP = std::max(nearClipPlane, 1e-5f);
    const Matrices& m = matrices();
    Vector3 n, f;
    ViewLine(m, vp.x, vp.y, n, f);
    // Two points one unit of depth apart give the direction. Taking them by depth rather than
    // using n and f directly keeps the ray pointing away from the camera even if an overridden
    // projection swaps the two ends.
    Vector3 a = AtDepth(m, n, f, nearP);
    Vector3 b = AtDepth(m, n, f, nearP + 1);
    return Ray(a, b - a);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

DX_REFLECT_BEGIN(Camera, dx::Behaviour)
DX_FIELD(fieldOfView)
DX_FIELD(orthographic)
DX_FIELD(orthographicSize)
DX_FIELD(nearClipPlane)
DX_FIELD(farClipPlane)
DX_FIELD(depth)
DX_FIELD(backgroundColor)
DX_FIELD(cullingMask)
DX_FIELD(isMainCamera)
DX_REFLECT_END()

}  // namespace dx
