/*
 * Shows single pictures in an SDL window through SDL's 2D renderer. open() checks the environment
 * for a display before it starts SDL, then makes the window and its renderer. Each show() first
 * empties the event queue, then copies the picture to a texture, which is kept between calls, and
 * draws it centred.
 */
#include "platform/window/frame_window.hpp"
#include "platform/camera/camera_frame.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace arbook::engine {

struct FrameWindow::Handles {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0, textureHeight = 0;
    std::vector<std::uint8_t> rgb;
};

// Looks only at the environment and connects to nothing. A named SDL driver is enough by itself,
// because some drivers draw without a display.
bool displayAvailable(const std::string& instead, std::string& why) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((display && *display) || (wayland && *wayland) || (driver && *driver)) return true;
    why = "there is no display to open a window on (DISPLAY is not set): " + instead;
    return false;
}

std::unique_ptr<FrameWindow> FrameWindow::open(const std::string& title, int width, int height,
                                               const std::string& instead, std::string& why) {
    if (!displayAvailable(instead, why)) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        why = std::string("no window can be opened (") + SDL_GetError() + "): " + instead;
        return nullptr;
    }
    std::unique_ptr<FrameWindow> made(new FrameWindow());
    // Made before the window, since the destructor cleans up only when the handles exist.
    made->handles_ = std::make_unique<Handles>();
    Handles& h = *made->handles_;
    h.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE);
    if (h.window) h.renderer = SDL_CreateRenderer(h.window, -1, 0);
    if (!h.window || !h.renderer) {
        // The message is put together before the return, as closing the window afterwards could
        // change SDL's error text.
        why = std::string("no window can be opened (") + SDL_GetError() + "): " + instead;
        return nullptr;  // the destructor closes what was opened
    }
    return made;
}

// Goes from the texture to the window, the reverse of the order in which they were made.
FrameWindow::~FrameWindow() {
    if (!handles_) return;
    if (handles_->texture) SDL_DestroyTexture(handles_->texture);
    if (handles_->renderer) SDL_DestroyRenderer(handles_->renderer);
    if (handles_->window) SDL_DestroyWindow(handles_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// The answer covers only the events taken in this call and isn't remembered, so a caller has to
// act on the first false.
bool FrameWindow::show(const CameraFrame& frame) {
    Handles& h = *handles_;
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) open = false;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) open = false;
    }
    // Comes after the events, so the window can still be closed while bad frames arrive.
    if (!frame.wellFormed()) return open;
    // The texture is made anew only when the size changes. If that fails it stays null, and the
    // next frame tries again.
    if (!h.texture || h.textureWidth != frame.width || h.textureHeight != frame.height) {
        if (h.texture) SDL_DestroyTexture(h.texture);
        h.texture = SDL_CreateTexture(h.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                      frame.width, frame.height);
        h.textureWidth = frame.width;
        h.textureHeight = frame.height;
        if (!h.texture) return open;
    }
    const std::uint8_t* pixels = frame.pixels.data();
    if (frame.channels == 1) {
        // The texture takes three bytes per pixel, so each grey value is written three times: 640
        // by 480 grey bytes, 307200, become 921600. The buffer is kept for the next frame.
        h.rgb.resize(frame.pixels.size() * 3);
        for (std::size_t i = 0; i < frame.pixels.size(); ++i)
            h.rgb[i * 3] = h.rgb[i * 3 + 1] = h.rgb[i * 3 + 2] = frame.pixels[i];
        pixels = h.rgb.data();
    }
    SDL_UpdateTexture(h.texture, nullptr, pixels, frame.width * 3);
    int w = 0, hh = 0;
    SDL_GetRendererOutputSize(h.renderer, &w, &hh);
    // Fit the picture, keeping its proportions, on a dark ground.
    const double scale =
        std::min(static_cast<double>(w) / frame.width, static_cast<double>(hh) / frame.height);
    SDL_Rect target{0, 0, static_cast<int>(frame.width * scale), static_cast<int>(frame.height * scale)};
    target.x = (w - target.w) / 2;
    target.y = (hh - target.h) / 2;
    SDL_SetRenderDrawColor(h.renderer, 24, 24, 28, 255);
    SDL_RenderClear(h.renderer);
    SDL_RenderCopy(h.renderer, h.texture, nullptr, &target);
    SDL_RenderPresent(h.renderer);
    return open;
}

}  // namespace arbook::engine
