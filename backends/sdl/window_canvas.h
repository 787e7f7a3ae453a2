// The window's picture. Normally the program's own rasteriser drawing into the window's surface: only
// the places that changed are redrawn and sent to the display, and no GL driver is loaded (no
// compiler, no GL heap, no thread per core). Where the window's pixels outnumber its points (a HiDPI
// display that would scale the surface up), an accelerated renderer at full pixel size keeps text
// sharp instead, redrawing the whole picture when it changes.
#pragma once

#include <memory>
#include <string>

#include <SDL.h>

#include "backends/sdl/renderer.h"

namespace septet {

class WindowCanvas {
public:
    // Null with a message when the window cannot be drawn in.
    static std::unique_ptr<WindowCanvas> Create(SDL_Window* window, const FontFiles& fonts, std::string& error);
    ~WindowCanvas();
    WindowCanvas(const WindowCanvas&) = delete;
    WindowCanvas& operator=(const WindowCanvas&) = delete;

    // Draws the list and shows it. `previous` is the list shown last, or null after something outside
    // the list changed (the window was exposed or resized): then everything is drawn.
    bool Show(const DrawList& list, const DrawList* previous, std::string& error);
    // Shows the hidden window with the picture of `list`, already drawn by Show: a hidden window's
    // picture never reaches the display, so it is sent again once the window is mapped.
    bool Reveal(const DrawList& list, std::string& error);
    // The window's surface went with a resize; the next Show fetches the new one.
    void Resized() { stale_ = true; }
    // Output size in pixels.
    Vec2 OutputSize() const;
    // "software, 540x960 pixels, partial updates" and the like, for the log.
    std::string Describe() const;

private:
    WindowCanvas(SDL_Window* window, const FontFiles& fonts) : window_(window), fonts_(fonts) {}
    bool OpenSoftware(std::string& error);
    void CloseRenderer();

    SDL_Window* window_;
    FontFiles fonts_;
    bool accelerated_ = false;
    bool stale_ = false;
    SDL_Surface* surface_ = nullptr;  // the window's, while software
    // Drawn into instead when the window's pixels are in a layout the rasteriser does not write, and
    // copied over the changed places.
    SDL_Surface* shadow_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;  // while accelerated
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace septet
