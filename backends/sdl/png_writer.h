// Writes a 32-bit surface as an 8-bit RGBA PNG file, quickly: every row filtered against the row
// above (a flat picture becomes runs of zeros) and deflated at zlib's fastest level.
#pragma once

#include <string>

#include <SDL.h>

namespace septet {

// False with a message naming the file when it cannot be written.
bool WritePng(SDL_Surface* surface, const std::string& path, std::string& error);

}  // namespace septet
