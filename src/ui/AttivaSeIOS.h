#pragma once
// Marks a scene object to be switched on on iOS; it has no operations and changes nothing.
#include "platform/scene/Behaviour.h"

class AttivaSeIOS : public dx::Behaviour {
    DX_REFLECTED(AttivaSeIOS)
};
