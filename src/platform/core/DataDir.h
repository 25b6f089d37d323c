#pragma once
// Where the app keeps what outlives it: the preferences file and the gallery root.
//
// Default: $XDG_DATA_HOME/dexilo when XDG_DATA_HOME is an absolute path, else ~/.local/share/dexilo.
// `--data-dir DIR` sets it with SetDataDir before anything opens a file there. The directory is not
// created here; writers create it when they first save.
#include <filesystem>

namespace dx {

std::filesystem::path DataDir();
// An empty path goes back to the default.
void SetDataDir(std::filesystem::path dir);

}  // namespace dx
