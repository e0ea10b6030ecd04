/*
 * Draws tracking results onto an RGB copy of a camera frame, leaving the input untouched. Page
 * corners arrive in frame pixels, while button rectangles are fractions of a page, so
 * `pointOnPage` carries them through the same corners before drawing. Pages are matched to learnt
 * pages by name, and buttons to their states by page and button name. Later drawing covers
 * earlier, so the caption is painted last.
 */
#include "platform/tracker_cv/tracking_overlay.hpp"

#include <opencv2/imgproc.hpp>

#include "platform/tracker_cv/synthetic_camera.hpp"

namespace arbook::engine {

namespace {

const cv::Scalar foundColour(60, 220, 90), verifyingColour(255, 190, 40), missedColour(150, 150, 150),
    pressedColour(235, 50, 50), buttonColour(70, 160, 255);

// Fixed-point coordinates with four fractional bits, so every drawing call given these points must
// pass a shift of 4. An x of 10.3 becomes 165, which is drawn at 10.3125 instead of being rounded
// to 10.
cv::Point at(const PagePoint& p) { return {cvRound(p.x * 16), cvRound(p.y * 16)}; }

void drawLabel(cv::Mat& image, const std::string& text, cv::Point origin, const cv::Scalar& colour) {
    // Dark under light, so it reads on any picture.
    cv::putText(image, text, origin, cv::FONT_HERSHEY_SIMPLEX, 0.5, cv::Scalar(0, 0, 0), 3, cv::LINE_AA);
    cv::putText(image, text, origin, cv::FONT_HERSHEY_SIMPLEX, 0.5, colour, 1, cv::LINE_AA);
}

}  // namespace

CameraFrame drawTracking(const CameraFrame& frame, const std::vector<SeenPage>& seen,
                         const std::vector<ButtonState>& buttons, const std::vector<PageImage>& pages,
                         const std::string& caption) {
    CameraFrame out;
    // A malformed frame gives back a default `CameraFrame`, since its sizes could not be trusted
    // to describe the pixel buffer wrapped below.
    if (!frame.wellFormed()) return out;
    // Borrows the frame's pixels without copying. The cast is there because `cv::Mat` takes a
    // non-const pointer; the data is only read through it.
    const cv::Mat source(frame.height, frame.width, frame.channels == 1 ? CV_8UC1 : CV_8UC3,
                         const_cast<std::uint8_t*>(frame.pixels.data()));
    cv::Mat image;
    if (frame.channels == 1)
        cv::cvtColor(source, image, cv::COLOR_GRAY2RGB);
    else
        image = source.clone();

    for (const SeenPage& page : seen) {
        // A page neither found nor seen is skipped; one seen but not yet found is still under
        // verification and gets its outline and a "?" but no buttons.
        if (!page.found && !page.seen) continue;
        const cv::Scalar colour = page.found ? (page.seen ? foundColour : missedColour) : verifyingColour;
        std::vector<cv::Point> outline;
        for (const PagePoint& c : page.corners) outline.push_back(at(c));
        cv::polylines(image, outline, true, colour, 2, cv::LINE_AA, 4);
        // The top edge is thicker: it shows which way up the page lies.
        cv::line(image, outline[0], outline[1], colour, 4, cv::LINE_AA, 4);
        // Stays null when no learnt page has this name, and then only outline and name are drawn.
        // With duplicate names the last one wins.
        const PageImage* learnt = nullptr;
        for (const PageImage& p : pages)
            if (p.name == page.name) learnt = &p;
        if (learnt && page.found) {
            for (const auto& button : learnt->buttons) {
                // A button without a matching state counts as not pressed.
                bool pressed = false;
                for (const ButtonState& state : buttons)
                    if (state.page == page.name && state.name == button.name) pressed = state.pressed;
                const Rect& r = button.rect;
                const std::vector<cv::Point> quad = {
                    at(pointOnPage(page.corners, r.x, r.y)),
                    at(pointOnPage(page.corners, r.x + r.width, r.y)),
                    at(pointOnPage(page.corners, r.x + r.width, r.y + r.height)),
                    at(pointOnPage(page.corners, r.x, r.y + r.height))};
                if (pressed) {
                    // The fill goes on a copy that is blended back at 45%, so the picture stays
                    // visible under it: a red value of 100 under 235 becomes about 161.
                    cv::Mat layer = image.clone();
                    cv::fillConvexPoly(layer, quad, pressedColour, cv::LINE_AA, 4);
                    cv::addWeighted(layer, 0.45, image, 0.55, 0, image);
                }
                cv::polylines(image, quad, true, pressed ? pressedColour : buttonColour, 2, cv::LINE_AA, 4);
                const PagePoint label = pointOnPage(page.corners, r.x, r.y + r.height);
                drawLabel(image, button.name + (pressed ? " pressed" : ""),
                          {cvRound(label.x), cvRound(label.y) + 16}, pressed ? pressedColour : buttonColour);
            }
        }
        const PagePoint name = pointOnPage(page.corners, 0.02, 0.0);
        drawLabel(image, page.name + (page.found ? (page.seen ? "" : " (missed)") : " ?"),
                  {cvRound(name.x), cvRound(name.y) - 8}, colour);
    }
    drawLabel(image, caption, {8, 20}, cv::Scalar(255, 255, 255));

    out.width = image.cols;
    out.height = image.rows;
    out.channels = 3;
    out.index = frame.index;
    // `cvtColor` and `clone` both allocate `image` as one continuous block, so this range is
    // exactly width x height x 3 bytes with no row padding.
    out.pixels.assign(image.datastart, image.dataend);
    return out;
}

}  // namespace arbook::engine
