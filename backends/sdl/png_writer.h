// Writes a 32-bit surface as an 8-bit RGBA PNG file, quickly: every row filtered against the row
// above (a flat picture becomes runs of zeros), the picture cut into strips of rows that are deflated
// side by side at zlib's fastest level and joined into one stream.
#pragma once

#include <string>
#include <vector>

#include <SDL.h>

namespace septet {

// The whole file in `png`. `strips` cuts the picture into that many strips (0: as many as suit its
// height); they are deflated on up to `threads` threads. False with a message when it fails.
bool EncodePng(SDL_Surface* surface, std::vector<unsigned char>& png, std::string& error, int strips = 0,
               int threads = 0);

// Encodes and writes the file whole (WriteFileAtomically): a failed write leaves no half picture.
// False with a message naming the file when it cannot be written.
bool WritePng(SDL_Surface* surface, const std::string& path, std::string& error);

}  // namespace septet
