// Draws triangles straight into a 32-bit surface in memory: colours interpolated across each
// triangle, optionally a texture modulated by them, blended over what is there. Positions keep a
// 256th of a pixel, a pixel is drawn when its centre lies inside, and triangles that share an edge
// never both draw a pixel on it, so a shape cut into a fan and a feathered band blends every pixel
// once. Spans are found row by row, so a thin triangle costs its own pixels, not its box.
#pragma once

#include <cstdint>
#include <vector>

#include <SDL.h>

namespace septet {

// A texture for the rasteriser: 32-bit pixels, alpha in the top byte, red, green, blue below.
struct RasterImage {
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // in pixels
};

class SoftRaster {
public:
    // The surface must be 32 bits a pixel with red, green and blue in bits 16-23, 8-15 and 0-7
    // (`Accepts`); its pixels must stay where they are while the rasteriser draws into them.
    explicit SoftRaster(SDL_Surface* target);
    static bool Accepts(const SDL_Surface* surface);

    int width() const { return width_; }
    int height() const { return height_; }
    // Nothing outside the clip is drawn; null clips to the whole surface.
    void SetClip(const SDL_Rect* clip);
    const SDL_Rect& clip() const { return clip_; }

    // Sets the pixels of a rectangle (inside the clip) to a colour, without blending.
    void Fill(const SDL_Rect& rect, SDL_Color color);
    // Triangles from consecutive vertices (or from `indices`), blended over the surface. With an
    // image, each pixel takes the texel nearest to its texture coordinate, times the vertex colour.
    void Triangles(const SDL_Vertex* vertices, int count, const int* indices = nullptr, int indexCount = 0,
                   const RasterImage* image = nullptr);

private:
    // Draws a closed convex fan of one colour starting at `v` as one polygon; returns the vertices it
    // took, or 0 when they do not make one.
    int Fan(const SDL_Vertex* v, int count);
    void Triangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const RasterImage* image);

    uint32_t* pixels_;
    int pitch_;  // in pixels
    int width_;
    int height_;
    SDL_Rect clip_;
    std::vector<int64_t> polygonX_, polygonY_;
};

}  // namespace septet
