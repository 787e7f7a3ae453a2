// Writes a 32-bit surface as an 8-bit RGBA PNG file, quickly: every row filtered against the row
// above (a flat picture becomes runs of zeros), the picture cut into strips of rows that are deflated
// side by side at zlib's fastest level and joined into one stream.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

namespace septet {

// The whole file in `png`. `strips` cuts the picture into that many strips (0: as many as suit its
// height); they are deflated on up to `threads` threads. False with a message when it fails.
bool EncodePng(SDL_Surface* surface, std::vector<unsigned char>& png, std::string& error, int strips = 0,
               int threads = 0);

// A PNG made strip by strip: each strip of rows is filtered and deflated on its own, on any thread,
// once its rows and the row above it are final (a screenshot deflates each band as soon as it is
// drawn); Join then makes the file. Rows [tops[i], tops[i + 1]) are strip i, the tops rising from 0
// to the height. The surface (4 bytes a pixel, its pixels at hand: no RLE lock) must outlive it.
class PngStrips {
public:
    PngStrips(SDL_Surface* surface, const std::vector<int>& tops);
    ~PngStrips();
    PngStrips(const PngStrips&) = delete;
    PngStrips& operator=(const PngStrips&) = delete;
    int count() const;
    // Each strip once; different strips may be deflated at the same time.
    void Deflate(int strip);
    // Every strip must have been deflated. False with a message when one failed.
    bool Join(std::vector<unsigned char>& png, std::string& error);
    // Whether a PNG can be made of the surface; false with a message.
    static bool Suits(SDL_Surface* surface, std::string& error);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Encodes and writes the file whole (WriteFileAtomically): a failed write leaves no half picture.
// False with a message naming the file when it cannot be written.
bool WritePng(SDL_Surface* surface, const std::string& path, std::string& error);

}  // namespace septet
