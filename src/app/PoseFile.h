#pragma once
// Applies a pose record given as JSON text (a pose file) to the open main scene.
#include <string>

namespace dexilo::app {

// False with `why` when the text is not a valid pose record; the scene is then left as it was.
bool ApplyPoseText(const std::string& text, std::string* why);

}  // namespace dexilo::app
