#pragma once
// Marks the scene's editing-time screenshot helper; it has no operations and changes nothing at run time.
#include "platform/scene/Behaviour.h"

class EditorScreenshoot : public dx::Behaviour {
    DX_REFLECTED(EditorScreenshoot)
};
