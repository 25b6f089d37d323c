#pragma once
// Free-text notes attached to a scene object for whoever edits the scene; nothing reads them.
#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"

class Note : public dx::Behaviour {
    DX_REFLECTED(Note)
  public:
    std::vector<std::string> note;
};
