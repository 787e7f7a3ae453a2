// A small screen for developing and testing the desktop backend on its own: rounded cells with
// numbers, text, icons, shapes, and a button and keys that change what is shown.
#pragma once

namespace septet {

class World;

inline const char* kDemoScreen = "Main";

void RegisterDemoContent(World& world);

}  // namespace septet
