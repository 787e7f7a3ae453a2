// The active view tree as JSON, for scripts and smoke tests: every active view's name, path, world
// bounding box in reference pixels (origin at the top left), text, and whether it takes the pointer.
#pragma once

#include <string>

#include "platform/world.h"

namespace septet {

std::string DumpViewTree(World& world);

}  // namespace septet
