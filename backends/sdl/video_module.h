// Finding and running the video module (septet-video.so): the program again, with SDL linked, for
// the runs that draw. The executable itself links no SDL, so a headless run loads none of it.
#pragma once

#include <string>
#include <vector>

namespace septet {

constexpr const char* kVideoModuleName = "septet-video.so";

// Where the module is looked for, in order: beside the executable, the install prefix's library
// folder beside the executable's bin folder, then the folders compiled in (the build's, the
// configured install folder). No environment variable can name another.
std::vector<std::string> VideoModuleCandidates(const std::string& executableFolder);

// Loads the first module found and runs the program in it; its exit status, or 1 after saying why
// none could be run.
int RunVideoModule(int argc, char** argv, const std::string& name);

}  // namespace septet
