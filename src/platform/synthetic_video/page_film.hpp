#pragma once
// A short synthetic camera take of one printed page, the way a learner films
// it: an empty desk, the page coming into view tilted and far, the camera
// moving closer while its light and tilt change, a finger covering the
// page's first virtual button and going away again, then the page sliding
// out of the frame and the empty desk. Frames come with a little blur and
// noise, and uneven light, as a phone's camera gives them.
//
// The camera is the one the tracker assumes without settings: 60 degrees
// across (CameraIntrinsics::fromFieldOfView).
#include <cstdint>

#include "platform/tracker_cv/synthetic_camera.hpp"

namespace arbook::engine {

struct PageFilmOptions {
    int width = 480, height = 640;
    std::uint32_t seed = 7;
    // The page's picture in colour (RGB rows, the page's size) for a take in
    // colour; null films it grey. It must outlive the film.
    const std::uint8_t* colour = nullptr;
};

struct PageFilmFrame {
    SyntheticShot shot;
    // Some of the page is in the frame.
    bool pageInView = false;
    // The finger is over the button.
    bool buttonCovered = false;
};

class PageFilm {
public:
    // Frame indexes where the take changes.
    struct Moments {
        int pageEnters = 2;
        int fingerComes = 34;  // over the button three frames later
        int fingerGoes = 50;
        int pageSlides = 58;  // out of the frame 14 frames later
        int end = 78;
    };

    // `page` must outlive the film. A page without virtual buttons is filmed
    // with the finger resting on its lower middle instead.
    explicit PageFilm(const PageImage& page, PageFilmOptions options = {});

    int frameCount() const { return moments_.end; }
    const Moments& moments() const { return moments_; }
    CameraIntrinsics intrinsics() const { return intrinsics_; }
    PageFilmFrame frame(int index) const;

private:
    const PageImage& page_;
    PageFilmOptions options_;
    CameraIntrinsics intrinsics_;
    Moments moments_;
};

}  // namespace arbook::engine
