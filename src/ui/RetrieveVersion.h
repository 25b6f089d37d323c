#pragma once
// Version label: on creation its own text label reads "Version " and the build's version string.
#include "platform/scene/Behaviour.h"

class RetrieveVersion : public dx::Behaviour {
    DX_REFLECTED(RetrieveVersion)
  public:
    void Awake() override;
};
