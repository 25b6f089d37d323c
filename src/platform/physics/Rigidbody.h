#pragma once
// A minimal rigid body: it carries velocities and moves its node by them in every fixed step.
// There are no forces, gravity or collisions; code sets the velocities, or zeroes them to stop it.
// A kinematic body is not moved. `freezeRotation` keeps the angular velocity from turning the node.
#include "platform/scene/Behaviour.h"

namespace dx {

class Rigidbody : public Behaviour {
    DX_REFLECTED(Rigidbody)
  public:
    Vector3 velocity;         // world units per second
    Vector3 angularVelocity;  // world axis scaled by degrees per second
    bool freezeRotation = false;
    bool isKinematic = false;

    void FixedUpdate() override;
};

}  // namespace dx
