// Draws a draw list into a surface in memory with the program's own rasteriser, or through an
// accelerated SDL_Renderer: antialiased shapes as triangle geometry, text and icon glyphs as cached
// images, every item through its own transform into the canvas fitted in the output.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "backends/sdl/soft_raster.h"
#include "platform/canvas_mapping.h"
#include "platform/world.h"

namespace septet {

struct FontFiles {
    std::string sans;      // DejaVu Sans
    std::string sansBold;  // DejaVu Sans Bold
    std::string icons;     // Font Awesome 4.7
};

// The three font files read into memory and opened, for a renderer to take. Made on any thread (a
// screenshot's fonts are opened while the world starts); TTF_Init must have run.
class OpenedFonts {
public:
    // Null with a message naming the file when one cannot be read or used.
    static std::unique_ptr<OpenedFonts> Open(const FontFiles& files, std::string& error);
    ~OpenedFonts();
    OpenedFonts(const OpenedFonts&) = delete;
    OpenedFonts& operator=(const OpenedFonts&) = delete;

private:
    friend class Renderer;
    OpenedFonts() = default;
    static constexpr int kOpenSize = 32;
    std::vector<unsigned char> bytes_[3];  // the fonts read them from here
    TTF_Font* fonts_[3] = {nullptr, nullptr, nullptr};
};

class Renderer {
public:
    // The blended band along every shape edge, in output pixels inside and outside the true edge: a
    // one-pixel ramp from the colour to nothing, which reads as antialiasing at any scale.
    struct Feather {
        float in = 0.5f;
        float out = 0.5f;
    };

    // Reads the font files (or takes them opened); null with a message naming the file when one cannot
    // be used. TTF_Init must have run. Into a surface (which `SoftRaster::Accepts`, and whose pixels
    // stay put), or through an accelerated renderer.
    static std::unique_ptr<Renderer> Create(SDL_Surface* target, const FontFiles& fonts, std::string& error);
    static std::unique_ptr<Renderer> Create(SDL_Renderer* target, const FontFiles& fonts, std::string& error);
    static std::unique_ptr<Renderer> Create(SDL_Surface* target, std::unique_ptr<OpenedFonts> fonts, std::string& error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the whole output with the list's clear colour and draws the items, the canvas scaled to fit
    // the output and centred. Presenting is the caller's part.
    void Draw(const DrawList& list);
    // Draws only what differs from `previous`, which must be the list this renderer drew last (null
    // draws everything): the places the changed items covered before and cover now are cleared and
    // every item over them is drawn again, clipped to them. Returns the output rectangles that
    // changed, for the caller to present; empty when nothing did.
    std::vector<SDL_Rect> DrawChanges(const DrawList& list, const DrawList* previous);
    // Into a surface: whole redraws are cut into bands of rows drawn side by side on up to that many
    // threads, made for the redraw and joined before it returns (1, the default: on the calling
    // thread). The pixels are the same either way.
    void SetBandThreads(int threads) { bandThreads_ = std::max(1, threads); }
    // The rows a whole redraw's bands start at, and the output's height last: band i is rows
    // [tops[i], tops[i + 1]). One band when there are no threads for more.
    std::vector<int> BandTops() const;
    // Called on the thread that drew it with each band of a whole redraw in bands, as soon as the band
    // is final; null for none.
    void SetBandDrawn(std::function<void(int band)> drawn) { bandDrawn_ = std::move(drawn); }
    const CanvasMapping& mapping() const { return mapping_; }
    // Output size in pixels.
    void OutputSize(int& width, int& height) const;
    size_t CachedTextCount() const { return texts_.size(); }

private:
    enum class Face { Sans, SansBold, Icons };
    struct TextTexture {
        SDL_Texture* texture = nullptr;  // on an SDL renderer
        SDL_Surface* image = nullptr;    // on the rasteriser
        int width = 0;
        int height = 0;
        long long lastUsed = 0;
    };
    struct GlyphBox {
        float top = 0;     // above the baseline, pixels
        float bottom = 0;  // negative below the baseline
        float left = 0;
        float right = 0;
    };

    Renderer(SDL_Renderer* target, SDL_Surface* surface);
    int TextPixelSize(float pixelSize) const;
    void Submit(const TextTexture* texture, const SDL_Vertex* vertices, int count, const int* indices, int indexCount);
    // Null clips to the whole output.
    void SetClip(const SDL_Rect* clip);
    // Sets the pixels of a rectangle (null: the whole output) to an opaque colour.
    void FillOpaque(const SDL_Rect* rect, SDL_Color color);
    TTF_Font* Font(Face face, int pixelSize);
    TextTexture* Texture(Face face, int pixelSize, const std::string& text);
    float MeasureWidth(Face face, int pixelSize, const std::string& text);
    GlyphBox Box(Face face, int pixelSize, const std::string& text);

    // Draws one item (or, while measuring, only finds where it would draw); returns the output pixels
    // it may touch, inside the canvas.
    SDL_Rect DrawItemAt(const DrawItem& item, const Affine2& canvasToOutput);
    void Cover(const SDL_Vertex* vertices, size_t count);
    void BeginFrame(const DrawList& list);
    void DrawShape(const DrawItem& item, const Affine2& toOutput);
    void DrawText(const DrawItem& item, const Affine2& toOutput);
    void DrawIcon(const DrawItem& item, const Affine2& toOutput, uint32_t codePoint);
    // One line of text whose texture's top-left corner lands on a local point, at a local size.
    void DrawTextTexture(TextTexture& tex, Vec2 localTopLeft, float localPerPixel, const Affine2& toOutput,
                         SDL_Color color);
    void Flush();
    void TrimCaches();
    // The items of a whole redraw as triangles, then drawn band by band.
    void DrawInBands(const DrawList& list);

    SDL_Renderer* target_;
    // The rasteriser samples images without filtering, so text is rendered at its exact size for it.
    std::unique_ptr<SoftRaster> raster_;
    Feather feather_;
    CanvasMapping mapping_;
    // Each face's one font object, at the size it was last asked for (TTF_SetFontSize).
    std::unique_ptr<OpenedFonts> fonts_;
    int fontSizes_[3] = {OpenedFonts::kOpenSize, OpenedFonts::kOpenSize, OpenedFonts::kOpenSize};
    std::map<std::tuple<int, int, std::string>, TextTexture> texts_;
    std::map<std::tuple<int, int, std::string>, float> widths_;
    std::vector<SDL_Vertex> batch_;
    long long frame_ = 0;
    // Where the canvas lies in the output, and the output pixels each item of the last list may
    // have touched.
    SDL_Rect canvasRect_{};
    std::vector<SDL_Rect> bounds_;
    CanvasMapping boundsMapping_;
    bool measuring_ = false;
    float coverMin_[2] = {0, 0}, coverMax_[2] = {0, 0};
    bool covered_ = false;
    // While a whole redraw is recorded for its bands: what the rasteriser would have been handed.
    struct Recorded {
        RasterImage image;  // no pixels: untextured
        size_t firstVertex, vertexCount, firstIndex, indexCount;
    };
    int bandThreads_ = 1;
    std::function<void(int)> bandDrawn_;
    bool recording_ = false;
    std::vector<Recorded> recorded_;
    std::vector<SDL_Vertex> recordedVertices_;
    std::vector<int> recordedIndices_;
};

// The rounded sizes text textures are rendered at on filtering renderers: whole pixels up to 24, then
// steps of about 4 %, so that text scaling in an animation reuses a few textures and is never drawn
// more than 4 % smaller than rendered.
int TextLadderSize(float pixelSize);

// Renders draw lists into a surface in memory; needs no display. The picture is the one a window of
// that size shows.
class OffscreenCanvas {
public:
    static std::unique_ptr<OffscreenCanvas> Create(int width, int height, const FontFiles& fonts, std::string& error);
    static std::unique_ptr<OffscreenCanvas> Create(int width, int height, std::unique_ptr<OpenedFonts> fonts,
                                                   std::string& error);
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    // Draws the list; after the first, only what changed since the list drawn before.
    void Draw(const DrawList& list);
    // False with a message when the file cannot be written.
    bool SavePng(const std::string& path, std::string& error);
    // Draws the list (as Draw) and makes its PNG file in `png`: a whole redraw deflates each band of
    // rows as soon as it is drawn, on the thread that drew it. False with a message.
    bool Capture(const DrawList& list, std::vector<unsigned char>& png, std::string& error);
    SDL_Surface* surface() const { return surface_; }
    // 0xRRGGBB at a surface pixel (top-left origin).
    uint32_t PixelAt(int x, int y);

private:
    OffscreenCanvas() = default;
    std::unique_ptr<DrawList> last_;
    SDL_Surface* surface_ = nullptr;
    // The surface's own pixel mapping, where it has one.
    void* surfaceMapping_ = nullptr;
    size_t surfaceMapped_ = 0;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace septet
