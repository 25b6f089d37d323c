#pragma once
// Marks a scene object to be switched off on iOS; it has no operations and changes nothing.
#include "platform/scene/Behaviour.h"

class DisattivaSeIOS : public dx::Behaviour {
    DX_REFLECTED(DisattivaSeIOS)
};
