// The program's display, pictures and sound through SDL: the window and its frame loop, screenshots
// drawn offscreen, the audio device.
#pragma once

#include <memory>

#include "backends/sdl/program.h"

namespace septet {

// SDL is shut down when the object goes, after the program's world.
std::unique_ptr<ProgramVideo> MakeSdlVideo();

}  // namespace septet
