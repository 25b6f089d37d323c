#pragma once
// The state of a running app as JSON, for scripted sessions and their tests: every scene object by
// hierarchy path (active flags, local and world placement), every behaviour's reflected fields, the
// cameras, the lights, the preferences store and the development log lines of the run.
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace dexilo::app {

dx::Json DumpState(const std::vector<dx::LogLine>& log);

}  // namespace dexilo::app
