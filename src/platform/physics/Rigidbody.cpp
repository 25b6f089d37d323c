/*
 * Moves and turns a node by its set velocities, one fixed time step at a time.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Time.h"

namespace dx {

DX_REFLECT_BEGIN(Rigidbody, Behaviour)
DX_FIELD(velocity)
DX_FIELD(angularVelocity)
DX_FIELD(freezeRotation)
DX_FIELD(isKinematic)
DX_REFLECT_END()

void Rigidbody::FixedUpdate() {
    if (isKinematic) return;
    const float dt = Time::fixedDeltaTime();
    SceneNode& n = node();
    if (velocity.sqrMagnitude() > 0) n.SetPosition(n.position() + velocity * dt);
    if (!freezeRotation) {
        const float degrees = angularVelocity.magnitude() * dt;
        // Multiplying on the left turns about world axes. The test also keeps a zero vector from
        // serving as axis.
        if (degrees > 0) n.SetRotation(Quaternion::AngleAxis(degrees, angularVelocity) * n.rotation());
    }
}

}  // namespace dx
