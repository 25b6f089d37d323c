#pragma once
// The rating button: opens the app's store page (a setting, see platform/services/Endpoints.h) in
// the system browser.
#include "platform/scene/Behaviour.h"

class RateApp : public dx::Behaviour {
    DX_REFLECTED(RateApp)
  public:
    void ApriLink();
};
