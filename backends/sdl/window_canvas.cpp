/*
 * Chooses between an accelerated SDL renderer and software drawing when the canvas is created, and
 * keeps that choice for its lifetime. In software, Show redraws what differs from the previous
 * list and sends just those rectangles to the window. A stale flag or a changed surface pointer
 * makes it reopen the surface and draw everything. Reveal relies on an earlier Show having drawn
 * the picture.
 */
#include "backends/sdl/window_canvas.h"

namespace septet {

std::unique_ptr<WindowCanvas> WindowCanvas::Create(SDL_Window* window, const FontFiles& fonts, std::string& error) {
    std::unique_ptr<WindowCanvas> c(new WindowCanvas(window, fonts));
    int points = 0, pixels = 0, h = 0;
    SDL_GetWindowSize(window, &points, &h);
    SDL_GetWindowSizeInPixels(window, &pixels, &h);
    // Widths alone decide: 540 points over 1080 pixels tries the accelerated path, 540 over 540
    // goes straight to software.
    if (pixels > points) {
        c->accelerated_ = true;
        c->sdlRenderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        SDL_RendererInfo info{};
        if (c->sdlRenderer_ && SDL_GetRendererInfo(c->sdlRenderer_, &info) == 0 &&
            (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
            // SDL's own software renderer would be slower than ours and no sharper.
            SDL_DestroyRenderer(c->sdlRenderer_);
            c->sdlRenderer_ = nullptr;
        }
        if (c->sdlRenderer_) {
            // A failure here is final and does not fall back to software; the SDL renderer is
            // released when `c` is destroyed.
            c->renderer_ = Renderer::Create(c->sdlRenderer_, fonts, error);
            return c->renderer_ ? std::move(c) : nullptr;
        }
        // No accelerated renderer: a software picture scaled by the system beats none.
        c->accelerated_ = false;
    }
    if (!c->OpenSoftware(error)) return nullptr;
    return c;
}

WindowCanvas::~WindowCanvas() { CloseRenderer(); }

// The drawing object goes first, since it was built on the SDL renderer or surface released after
// it. The window's surface belongs to SDL and is only forgotten, not freed. Clearing the pointers
// lets this run again from the destructor after a reopen.
void WindowCanvas::CloseRenderer() {
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    sdlRenderer_ = nullptr;
    if (shadow_) SDL_FreeSurface(shadow_);
    shadow_ = nullptr;
    surface_ = nullptr;
}

bool WindowCanvas::OpenSoftware(std::string& error) {
    CloseRenderer();
    stale_ = false;
    // The window's own framebuffer (shared memory on X11), not a texture of a GL renderer behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    surface_ = SDL_GetWindowSurface(window_);
    if (!surface_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    if (!SoftRaster::Accepts(surface_)) {
        // Same size as the window's surface, so a changed rectangle has the same coordinates in
        // both.
        shadow_ = SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32, SDL_PIXELFORMAT_ARGB8888);
        // SDL blends surfaces that have an alpha channel by default; the blit in Show must
        // overwrite instead.
        if (shadow_) SDL_SetSurfaceBlendMode(shadow_, SDL_BLENDMODE_NONE);
        if (!shadow_) {
            error = std::string("cannot draw in the window: ") + SDL_GetError();
            return false;
        }
    }
    renderer_ = Renderer::Create(shadow_ ? shadow_ : surface_, fonts_, error);
    return renderer_ != nullptr;
}

bool WindowCanvas::Show(const DrawList& list, const DrawList* previous, std::string& error) {
    // The whole list is drawn whatever `previous` says, because a back buffer's contents cannot be
    // relied on after a present.
    if (accelerated_) {
        renderer_->Draw(list);
        SDL_RenderPresent(sdlRenderer_);
        return true;
    }
    if (stale_ || SDL_GetWindowSurface(window_) != surface_) {
        if (!OpenSoftware(error)) return false;
        // The new surface does not hold the previous picture, so comparing with that list would
        // leave unchanged places undrawn.
        previous = nullptr;
    }
    std::vector<SDL_Rect> changed = renderer_->DrawChanges(list, previous);
    if (changed.empty()) return true;
    // Each rectangle is taken by copy: the blit writes its clipped destination back through the
    // last argument, and the list is needed again for the update.
    if (shadow_)
        for (SDL_Rect r : changed) SDL_BlitSurface(shadow_, &r, surface_, &r);
    if (SDL_UpdateWindowSurfaceRects(window_, changed.data(), (int)changed.size()) != 0) {
        // The surface went away under us (a resize not yet reported): draw it all next time.
        stale_ = true;
    }
    return true;
}

bool WindowCanvas::Reveal(const DrawList& list, std::string& error) {
    SDL_ShowWindow(window_);  // returns once the window is mapped
    if (accelerated_) return Show(list, nullptr, error);
    // With the surface intact its pixels are still there, so the full update below resends them
    // without drawing; otherwise Show reopens and redraws.
    if (stale_ || SDL_GetWindowSurface(window_) != surface_) return Show(list, nullptr, error);
    if (SDL_UpdateWindowSurface(window_) != 0) stale_ = true;
    return true;
}

Vec2 WindowCanvas::OutputSize() const {
    int w = 0, h = 0;
    if (renderer_) renderer_->OutputSize(w, h);
    return {(float)w, (float)h};
}

std::string WindowCanvas::Describe() const {
    Vec2 size = OutputSize();
    SDL_RendererInfo info{};
    if (sdlRenderer_) SDL_GetRendererInfo(sdlRenderer_, &info);
    std::string name = sdlRenderer_ ? (info.name ? info.name : "?") : "software";
    return "renderer " + name + ", " + std::to_string((int)size.x) + "x" +
           std::to_string((int)size.y) + " pixels" + (accelerated_ ? "" : ", partial updates");
}

}  // namespace septet
