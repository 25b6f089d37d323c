#pragma once
// Where the framework lives in the developers' source tree; no run-time code reads these.
#include <string>

class VeskoImporter {
  public:
    static const std::string percorsoFramework;  // "src/VeskoFramework/"
    static const std::string cartellaScripts;    // "Scripts"
    static const std::string cartellaSprite;     // "Sprite"
};
