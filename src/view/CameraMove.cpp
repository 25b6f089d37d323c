/*
 * Circles a camera around a target from touch and mouse-wheel input. Start seeds the two angles
 * from the object's present rotation. Each Update folds wheel and touch input into angles and
 * distance, limits the pitch, repairs non-finite values, and only then builds the pose, so the
 * placement at the end works from checked numbers.
 */
#include "view/CameraMove.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"

using dx::TouchPhase;
using dx::Vector3;
using dx::mathf::Clamp;

DX_REFLECT_BEGIN(CameraMove, dx::Behaviour)
DX_FIELD(target)
DX_FIELD(distance)
DX_FIELD(cameraSpeed)
DX_FIELD(xSpeed)
DX_FIELD(ySpeed)
DX_FIELD(pinchSpeed)
DX_FIELD(yMinLimit)
DX_FIELD(yMaxLimit)
DX_FIELD(minDistance)
DX_FIELD(maxDistance)
DX_FIELD(x)
DX_FIELD(y)
DX_FIELD(lastDist)
DX_FIELD(curDist)
DX_REFLECT_END()

void CameraMove::Start() {
    Vector3 angoli = node().eulerAngles();
    x = angoli.y;
    y = angoli.x;
    if (auto* corpo = object().GetComponent<dx::Rigidbody>()) corpo->freezeRotation = true;
}

void CameraMove::Update() {
    if (!target || !object().GetComponent<dx::Camera>()) return;
    // Taken before input is added, so a bad step this frame can be undone.
    const float xPrima = x, yPrima = y, distancePrima = distance;

    distance += dx::Input::mouseScrollDelta().y * kAsseRotella * distance;
    distance = Clamp(distance, minDistance, maxDistance);

    const auto& tocchi = dx::Input::touches();
    // Pixel steps are not scaled by frame time: at xSpeed 175, 10 pixels give 10 x 175 x 0.02 = 35
    // degrees.
    if (tocchi.size() == 1 && tocchi[0].phase == TouchPhase::Moved) {
        x += tocchi[0].deltaPosition.x * xSpeed * 0.02f;
        y -= tocchi[0].deltaPosition.y * ySpeed * 0.02f;
    } else if (tocchi.size() >= 2 &&
               (tocchi[0].phase == TouchPhase::Moved || tocchi[1].phase == TouchPhase::Moved)) {
        // The step's size is the fingers' relative motion, so two fingers moving alike give 0; the
        // change in their distance only picks the sign.
        curDist = dx::Vector2::Distance(tocchi[0].position, tocchi[1].position);
        float passo = (tocchi[0].deltaPosition - tocchi[1].deltaPosition).magnitude() * pinchSpeed / 10;
        // The first pinch step compares with 0, so it always moves out.
        distance += curDist > lastDist ? passo : -passo;
        lastDist = curDist;
    }

    if (y < -360) y += 360;
    if (y > 360) y -= 360;
    y = Clamp(y, float(yMinLimit), float(yMaxLimit));

    // A NaN (bad input, or written from outside) goes back to the last good value.
    auto sano = [this](float& v, float prima, float ripiego) {
        if (std::isfinite(v)) return;
        avvisi_.Una("nan", "ignored a non-finite orbit value");
        v = std::isfinite(prima) ? prima : ripiego;
    };
    sano(x, xPrima, 0);
    sano(y, yPrima, float(yMinLimit));
    sano(distance, distancePrima, maxDistance);

    const dx::Quaternion rotazione = dx::Quaternion::Euler(y, x, 0);
    const Vector3 meta = rotazione * Vector3(0, 0, -distance) + target->node().position();
    // Capped at 1 so that a long frame lands on the place instead of overshooting: at cameraSpeed
    // 5, any frame of 0.2 s or more arrives at once.
    const float t = Clamp(dx::Time::deltaTime() * float(cameraSpeed), 0, 1);
    node().SetPosition(Vector3::Lerp(node().position(), meta, t));
    node().SetRotation(rotazione);
}
