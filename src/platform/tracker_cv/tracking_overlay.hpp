#pragma once
// A camera frame with what the tracker made of it drawn over it, for a
// person to look at (`arbook track --show`): each page's outline and name
// (green while found and seen, amber while being verified, grey while a
// found page is missed), its virtual buttons (filled red when pressed), and
// a line with the frame's number and the time the tracker took.
#include <string>
#include <vector>

#include "platform/camera/camera_frame.hpp"
#include "platform/tracker_cv/page_tracker.hpp"

namespace arbook::engine {

// An RGB copy of `frame` with the drawing. `pages` are the learnt pages
// (their buttons' rectangles); `caption` goes at the top left.
CameraFrame drawTracking(const CameraFrame& frame, const std::vector<SeenPage>& seen,
                         const std::vector<ButtonState>& buttons, const std::vector<PageImage>& pages,
                         const std::string& caption);

}  // namespace arbook::engine
