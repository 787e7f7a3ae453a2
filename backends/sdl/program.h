// The desktop program: command line, services, and the frame loop in a window or headless.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backends/sdl/options.h"
#include "platform/world.h"

namespace septet {

struct ProgramContent {
    std::string name = "septet";  // in messages and the usage line
    std::function<void(World&)> registerContent;
    std::string mainScreen;
    // Writes everything the player would miss if the process stopped now.
    std::function<void(World&)> saveAll;
    // The keys while playing, for --help.
    std::vector<HelpKey> playKeys;
};

// Returns the process's exit status: 0 done, 1 failed while running, 2 bad command line or script.
int RunProgram(int argc, char** argv, const ProgramContent& content);

}  // namespace septet
