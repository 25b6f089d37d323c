#pragma once
// A camera: draws the scene from its node into a rectangle of the screen.
//
// Perspective cameras use a vertical field of view (degrees); orthographic ones a half-height in world
// units (orthographicSize). Aspect comes from the camera's pixel rectangle. The world-to-camera and
// projection matrices are computed from the node and these settings every time they are read, unless
// overridden with Set*Matrix; Reset*Matrix goes back to computing them. Camera space looks down -z
// (OpenGL convention) and projections map to OpenGL clip space.
//
// The matrices are kept between reads while the node, the settings above, the overrides and the
// screen size stay as they were, so conversions in a frame share one computation.
//
// Points: screen points are pixels with the origin at the bottom-left of the screen; viewport points
// run 0..1 over the camera's rectangle; in both, z is the distance in world units in front of the
// camera (along its forward axis). Conversions use the current (possibly overridden) matrices.
//
// Drawing: cameras draw in increasing `depth`. Before a camera culls, the OnPreCull of every enabled
// behaviour on its object is called, then OnPreRender, then the camera draws (honouring
// Graphics::invertCulling as it is at that moment), then OnPostRender.
#include <optional>

#include "platform/math/Math.h"
#include "platform/math/Ray.h"
#include "platform/scene/Behaviour.h"

namespace dx {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Behaviour {
    DX_REFLECTED(Camera)
  public:
    float fieldOfView = 60;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5;  // half-height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Rect rect{0, 0, 1, 1};  // viewport rectangle in 0..1 of the screen
    float depth = 0;        // drawing order
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    int cullingMask = ~0;       // layers drawn
    bool isMainCamera = false;  // see main()

    // The main camera: the first active and enabled camera marked isMainCamera, else the first active
    // and enabled camera; nullptr when there is none.
    static Camera* main();

    // Pixel rectangle on the screen (origin bottom-left) and its size.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Matrix4x4 worldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4& m) {
        viewOverride_ = m;
        ++overrides_;
    }
    void ResetWorldToCameraMatrix() {
        viewOverride_.reset();
        ++overrides_;
    }
    Matrix4x4 projectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& m) {
        projOverride_ = m;
        ++overrides_;
    }
    void ResetProjectionMatrix() {
        projOverride_.reset();
        ++overrides_;
    }
    bool hasProjectionOverride() const { return projOverride_.has_value(); }
    // The matrices from the node and settings, ignoring any override.
    Matrix4x4 ComputedWorldToCameraMatrix() const;
    Matrix4x4 ComputedProjectionMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const { return matrices().cameraToWorld; }

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // Rays start on the near plane and point away from the camera (parallel when orthographic).
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

  private:
    // Everything the matrices are computed from, compared bit for bit (the settings are plain
    // fields, so a change is only seen by looking). Four-byte members only: no padding.
    struct Inputs {
        float fieldOfView, orthographicSize, nearClipPlane, farClipPlane;
        float rectX, rectY, rectWidth, rectHeight;
        int orthographic, screenWidth, screenHeight;
        unsigned nodeChanges, overrides;
    };
    struct Matrices {
        Matrix4x4 view, projection, cameraToWorld, inverseProjection;
    };
    Inputs CurrentInputs() const;
    const Matrices& matrices() const;
    // The near and far points of a viewport position in camera space, and the point at `depth`
    // along the line through them.
    static void ViewLine(const Matrices& m, float vx, float vy, Vector3& nearPoint, Vector3& farPoint);
    static Vector3 AtDepth(const Matrices& m, Vector3 nearPoint, Vector3 farPoint, float depth);

    std::optional<Matrix4x4> viewOverride_, projOverride_;
    unsigned overrides_ = 0;  // counts Set/Reset of either matrix
    mutable bool cached_ = false;
    mutable Inputs cachedFor_{};
    mutable Matrices cache_{};
};

}  // namespace dx
