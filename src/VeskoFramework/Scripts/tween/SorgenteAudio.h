#pragma once
// What an Audio tween drives: a component with a volume from 0 to 1. The platform has no sound
// output of its own, so a sound backend (or a test) provides the component; the tween engine only
// reads and writes the volume.
#include "platform/scene/SceneObject.h"

class SorgenteAudio : public dx::Component {
  public:
    virtual float volume() const = 0;
    virtual void SetVolume(float volume) = 0;
};
