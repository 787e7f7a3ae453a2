// The application's content as the desktop program runs it.
#pragma once

#include "backends/sdl/program.h"

namespace septet {

ProgramContent SeptetContent();

}  // namespace septet
