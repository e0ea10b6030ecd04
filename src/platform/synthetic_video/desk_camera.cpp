/*
 * Simulates a camera looking down at pages laid out in rows on a desk. Each control() call applies
 * one frame's movement to the point looked at, the distance, the tilt and two frame counters, and
 * shot() turns that state into a description of the picture for the painter. The camera pose is
 * worked out separately in view(), cornersOf() and inFront(), so a change to its geometry has to
 * go into all three, or the pages drift against the desk drawn beneath them. Although const,
 * shot() refreshes cached desk pictures and hands out pointers to them.
 */
#include "platform/synthetic_video/desk_camera.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/synthetic_video/finger_over_button.hpp"

namespace arbook::engine {

namespace {

constexpr int pagesPerRow = 8;
constexpr double across = 0.34, along = 0.44;  // page centre to page centre, metres
// Distances are in metres and the tilt in degrees. Staying well short of 90 degrees keeps the
// camera above the desk: at the closest and most tilted it is still 0.12 * cos 70, about 0.04 m,
// up.
constexpr double minDistance = 0.12, maxDistance = 1.2, maxTilt = 70;

// Compares exactly, without a tolerance: a camera that has not moved computes its view from the
// same numbers and gets the same result.
bool sameView(const DeskView& a, const DeskView& b) {
    for (int i = 0; i < 3; ++i)
        if (a.position[i] != b.position[i] || a.right[i] != b.right[i] || a.down[i] != b.down[i] ||
            a.forward[i] != b.forward[i])
            return false;
    const CameraIntrinsics &k = a.intrinsics, &l = b.intrinsics;
    return a.width == b.width && a.height == b.height && k.fx == l.fx && k.fy == l.fy && k.cx == l.cx &&
           k.cy == l.cy;
}

// The height follows from the picture's pixel proportions. A page without a width would divide by
// zero, so it gets a portrait sheet's ratio, about the square root of two.
double pageHeight(const PageImage& page) {
    return page.width > 0 ? page.widthMetres * page.height / page.width : page.widthMetres * 1.414;
}

}  // namespace

DeskCamera::DeskCamera(const std::vector<PageImage>& pages, int width, int height)
    : pages_(pages),
      width_(width),
      height_(height),
      intrinsics_(CameraIntrinsics::fromFieldOfView(width, height)) {}

// Page 10, for example, is in column 2 of row 1, so its centre is at (0.68, 0.44).
DeskCamera::Point DeskCamera::centreOf(std::size_t index) const {
    const auto column = static_cast<double>(index % pagesPerRow),
               row = static_cast<double>(index / pagesPerRow);
    // Row 0 is the nearest; later rows lie further away.
    return {column * across, row * along};
}

const std::string& DeskCamera::pageNameLookedAt() const {
    // The result is a reference, so the empty name has to outlive the call.
    static const std::string none;
    return pages_.empty() ? none : pages_[page_].name;
}

void DeskCamera::control(const DeskCameraControls& c) {
    if (c.nextPage != 0 && !pages_.empty()) {
        const auto count = static_cast<long>(pages_.size());
        // Signed arithmetic is needed because page_ is unsigned, and the second remainder because
        // % keeps the sign of a negative number: from page 0 of 5, a step of -1 gives (-1 + 5) % 5
        // = 4. Steps larger than one wrap the same way.
        page_ = static_cast<std::size_t>(((static_cast<long>(page_) + c.nextPage) % count + count) % count);
        const Point centre = centreOf(page_);
        lookX_ = centre.x;
        lookY_ = centre.y;
        // The call that turns the page does not count down, so with one shot per call exactly
        // deskLiftFrames shots show no page, this one included.
        liftedFrames_ = deskLiftFrames;
    } else if (liftedFrames_ > 0) {
        --liftedFrames_;
    }
    // Skipped when nothing moves, so a page chosen above stays chosen. A move in the same call
    // starts from the new page's centre. On a tie the lower index wins, and without pages page_
    // keeps its value.
    if (c.moveX != 0 || c.moveY != 0) {
        lookX_ += c.moveX;
        lookY_ += c.moveY;
        // The page looked at is the one nearest the middle of the view.
        double best = 1e9;
        for (std::size_t i = 0; i < pages_.size(); ++i) {
            const Point p = centreOf(i);
            const double d = std::hypot(p.x - lookX_, p.y - lookY_);
            if (d < best) {
                best = d;
                page_ = i;
            }
        }
    }
    distance_ = std::clamp(distance_ - c.closer, minDistance, maxDistance);
    tilt_ = std::clamp(tilt_ + c.tilt, 0.0, maxTilt);
    // Counts up to 3 while the finger is held and back to 0 afterwards. shot() divides it by 3, so
    // the finger comes in and leaves over three frames instead of jumping.
    fingerFrames_ = c.finger ? std::min(fingerFrames_ + 1, 3) : std::max(fingerFrames_ - 1, 0);
}

void DeskCamera::setColours(std::vector<std::vector<std::uint8_t>> pagesRgb) {
    colour_ = true;
    colours_ = std::move(pagesRgb);
    // One entry per page from here on. A picture that is not exactly three bytes per grey pixel is
    // dropped, since shot() passes on a bare pointer with no size; that page then has no colour
    // pointer.
    colours_.resize(pages_.size());
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (colours_[i].size() != pages_[i].grey.size() * 3) colours_[i].clear();
}

// Moving distance_ along the forward axis from the position ends exactly at the point looked at,
// whatever the tilt. At the starting 18 degrees and 0.32 m the camera is about 0.10 m nearer than
// that point and 0.30 m up.
DeskView DeskCamera::view() const {
    const double t = tilt_ * std::numbers::pi / 180;
    const double s = std::sin(t), c = std::cos(t);
    DeskView v{{lookX_, lookY_ - distance_ * s, distance_ * c},
               {1, 0, 0},
               {0, -c, -s},
               {0, s, -c},
               intrinsics_,
               width_,
               height_};
    return v;
}

PageCorners DeskCamera::cornersOf(std::size_t index) const {
    const double t = tilt_ * std::numbers::pi / 180;
    const double s = std::sin(t), c = std::cos(t);
    // The camera: over the point looked at, pulled back towards the near
    // edge by the tilt, looking at it; image x along the desk's x, image y
    // down the picture towards the desk's near edge.
    const double camX = lookX_, camY = lookY_ - distance_ * s, camZ = distance_ * c;
    const PageImage& page = pages_[index];
    const Point centre = centreOf(index);
    const double w = page.widthMetres * 0.5, h = pageHeight(page) * 0.5;
    // Top-left, top-right, bottom-right, bottom-left: the page's top edge is the far one.
    const Point corners[4] = {{centre.x - w, centre.y + h},
                              {centre.x + w, centre.y + h},
                              {centre.x + w, centre.y - h},
                              {centre.x - w, centre.y - h}};
    PageCorners out{};
    for (std::size_t i = 0; i < 4; ++i) {
        // The corner relative to the camera; the desk is at height 0, so its z is just -camZ. The
        // image's x axis is the desk's, so px needs no rotation.
        const double px = corners[i].x - camX, py = corners[i].y - camY, pz = -camZ;
        const double forward = py * s - pz * c;  // along (0, sin, -cos)
        const double down = -py * c - pz * s;    // along (0, -cos, -sin)
        // Keeps the division finite for a corner beside or behind the camera. Such a corner lands
        // at a meaningless place, which is why inFront() tests the depth before it uses the
        // corners.
        const double depth = std::max(forward, 1e-3);
        out[i] = {static_cast<float>(intrinsics_.cx + intrinsics_.fx * px / depth),
                  static_cast<float>(intrinsics_.cy + intrinsics_.fy * down / depth)};
    }
    return out;
}

bool DeskCamera::inFront(std::size_t index) const {
    // A page reaching behind the camera (under it, tilted far) is left out
    // rather than clipped: the camera would see little of it, at the
    // frame's bottom edge.
    const double t = tilt_ * std::numbers::pi / 180;
    const double camY = lookY_ - distance_ * std::sin(t), camZ = distance_ * std::cos(t);
    const Point centre = centreOf(index);
    const double nearEdge = centre.y - pageHeight(pages_[index]) * 0.5;
    // This is the near edge's depth along the viewing direction. With a tilt from 0 to 70 degrees,
    // depth never shrinks towards the far side, so if the near edge is at least 5 cm deep the
    // whole page is.
    if ((nearEdge - camY) * std::sin(t) + camZ * std::cos(t) < 0.05) return false;
    const PageCorners c = cornersOf(index);
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const PagePoint& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Tests the box around the corners, not the outline, so a slanted page just outside a frame
    // corner may still be kept.
    return maxX > 0 && maxY > 0 && minX < static_cast<float>(width_) && minY < static_cast<float>(height_);
}

SyntheticShot DeskCamera::shot() const {
    SyntheticShot shot;
    shot.width = width_;
    shot.height = height_;
    shot.seed = 11;
    shot.noiseSigma = 2;
    shot.blurSigma = 0.5;
    shot.gradient = 0.15;
    shot.colour = colour_;
    // Lifted off the desk, the camera sees the desk's plain edge.
    if (liftedFrames_ > 0) return shot;
    const DeskView seenFrom = view();
    // The desk is also redrawn when the cached picture does not match the colour mode: draw()
    // leaves the RGB buffer empty for grey, so an empty buffer in colour mode, or a filled one in
    // grey, is out of date.
    if (!deskSeenFrom_ || !sameView(*deskSeenFrom_, seenFrom) || deskSeenRgb_.empty() == colour_) {
        surface_.draw(seenFrom, colour_, deskSeen_, deskSeenRgb_);
        deskSeenFrom_ = seenFrom;
    }
    shot.background = &deskSeen_;
    shot.backgroundRgb = colour_ ? deskSeenRgb_.data() : nullptr;
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (inFront(i))
            shot.pages.push_back(
                {&pages_[i], cornersOf(i),
                 i < colours_.size() && !colours_[i].empty() ? colours_[i].data() : nullptr});
    // Reached only when the camera is not lifted, so no finger shows between pages. The finger
    // follows the page looked at, and only that page's first button counts.
    if (fingerFrames_ > 0 && !pages_.empty()) {
        const PageImage& page = pages_[page_];
        const double reach = fingerFrames_ / 3.0;
        const PageCorners corners = cornersOf(page_);
        shot.finger = page.buttons.empty() ? fingerAt(corners, Rect(0.4f, 0.8f, 0.2f, 0.1f), 0.5, 0.85, reach)
                                           : fingerOverButton(corners, page.buttons.front().rect, reach);
    }
    return shot;
}

}  // namespace arbook::engine
