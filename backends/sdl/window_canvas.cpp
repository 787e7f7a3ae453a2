#include "backends/sdl/window_canvas.h"

namespace septet {

std::unique_ptr<WindowCanvas> WindowCanvas::Create(SDL_Window* window, const FontFiles& fonts, std::string& error) {
    std::unique_ptr<WindowCanvas> c(new WindowCanvas(window, fonts));
    int points = 0, pixels = 0, h = 0;
    SDL_GetWindowSize(window, &points, &h);
    SDL_GetWindowSizeInPixels(window, &pixels, &h);
    if (pixels > points) {
        c->accelerated_ = true;
        c->sdlRenderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (c->sdlRenderer_) {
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

void WindowCanvas::CloseRenderer() {
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    sdlRenderer_ = nullptr;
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
    sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdlRenderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    renderer_ = Renderer::Create(sdlRenderer_, fonts_, error);
    return renderer_ != nullptr;
}

bool WindowCanvas::Show(const DrawList& list, const DrawList* previous, std::string& error) {
    if (accelerated_) {
        renderer_->Draw(list);
        SDL_RenderPresent(sdlRenderer_);
        return true;
    }
    if (stale_ || SDL_GetWindowSurface(window_) != surface_) {
        if (!OpenSoftware(error)) return false;
        previous = nullptr;
    }
    std::vector<SDL_Rect> changed = renderer_->DrawChanges(list, previous);
    if (changed.empty()) return true;
    SDL_RenderFlush(sdlRenderer_);
    if (SDL_UpdateWindowSurfaceRects(window_, changed.data(), (int)changed.size()) != 0) {
        // The surface went away under us (a resize not yet reported): draw it all next time.
        stale_ = true;
    }
    return true;
}

Vec2 WindowCanvas::OutputSize() const {
    int w = 0, h = 0;
    if (sdlRenderer_) SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    return {(float)w, (float)h};
}

std::string WindowCanvas::Describe() const {
    Vec2 size = OutputSize();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdlRenderer_, &info);
    return std::string("renderer ") + (info.name ? info.name : "?") + ", " + std::to_string((int)size.x) + "x" +
           std::to_string((int)size.y) + " pixels" + (accelerated_ ? "" : ", partial updates");
}

}  // namespace septet
