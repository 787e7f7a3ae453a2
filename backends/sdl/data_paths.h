// Where the program finds its data (fonts and JSON assets) and keeps the player's settings.
#pragma once

#include <string>
#include <vector>

namespace septet {

// The folders tried for the program's data, in order: "data" next to the executable, the install
// prefix's share/septet beside the executable's bin folder, then the folders compiled in (the build's
// data folder, the configured install folder). A folder counts when it holds fonts/DejaVuSans-Bold.ttf.
std::vector<std::string> DataFolderCandidates(const std::string& executableFolder);
std::string FindDataFolder(const std::string& executableFolder);

// $XDG_DATA_HOME/septet when XDG_DATA_HOME is an absolute path, else ~/.local/share/septet.
std::string DefaultSettingsFolder();

// Creates the folder and any missing parents with mode 0700; an existing folder is left as it is.
// False with a message when it cannot be created or is not a folder.
bool EnsurePrivateFolder(const std::string& path, std::string& error);

}  // namespace septet
