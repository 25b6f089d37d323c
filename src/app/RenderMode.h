#pragma once
// `dexilo render`: one frame of the main scene, offscreen, to a PNG.
#include <string>
#include <vector>

namespace dexilo::app {

// Exit codes: 0 written, 1 unknown pose / unreadable file / no GPU, 2 bad arguments (usage printed).
int RunRender(const std::vector<std::string>& args, const char* usage);

}  // namespace dexilo::app
