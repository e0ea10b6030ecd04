/*
 * Draws a printed page as an RGBA image from its title, figure name, text and buttons. drawPage
 * works from back to front: paper and title band, scattered marks, the figure chosen by name,
 * wrapped text, footer and finally the buttons, so later layers cover earlier ones. The figure
 * helpers share one Canvas, which turns page units into pixels, and place their parts as fractions
 * of a size s around a centre. Random placement is seeded from the page's own strings, so equal
 * strings give equal seeds. Colours stay in OpenCV's blue-first order until the final conversion.
 */
#include "platform/tracker_cv/page_art.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <opencv2/imgproc.hpp>

namespace arbook::engine {

namespace {

// Everything is drawn on a 1000-unit-wide page and scaled by `u`.
struct Canvas {
    cv::Mat image;
    double u = 1;
    cv::RNG rng;

    // Fixed-point pixels with four fractional bits, matching the shift of 4 that the shape calls
    // pass; the 16 and that shift must change together. On an 800-pixel page u is 0.8, so x = 100
    // lands on pixel 80 and is returned as 1280.
    cv::Point p(double x, double y) const { return {cvRound(x * u * 16), cvRound(y * u * 16)}; }
    // Thickness is in whole pixels, without the fractional bits. The floor of 1 keeps thin strokes
    // on a small page: 2 units at u = 0.2 would round to 0.
    int t(double thickness) const { return std::max(1, cvRound(thickness * u)); }
    void line(double x0, double y0, double x1, double y1, cv::Scalar c, double w) {
        cv::line(image, p(x0, y0), p(x1, y1), c, t(w), cv::LINE_AA, 4);
    }
    // A negative w means filled. It is tested before t() is applied, because t() would raise -1 to
    // 1 and draw a thin outline.
    void circle(double x, double y, double r, cv::Scalar c, double w) {
        cv::circle(image, p(x, y), cvRound(r * u * 16), c, w < 0 ? -1 : t(w), cv::LINE_AA, 4);
    }
    // a and b are half-axes in page units; angle is in degrees and turns clockwise on screen,
    // since y runs down.
    void ellipse(double x, double y, double a, double b, double angle, cv::Scalar c, double w) {
        cv::ellipse(image, p(x, y), cv::Size(cvRound(a * u * 16), cvRound(b * u * 16)), angle, 0, 360, c,
                    w < 0 ? -1 : t(w), cv::LINE_AA, 4);
    }
    void box(double x, double y, double w, double h, cv::Scalar c, double thickness) {
        cv::rectangle(image, p(x, y), p(x + w, y + h), c, thickness < 0 ? -1 : t(thickness), cv::LINE_AA, 4);
    }
    // An outline is closed from the last point back to the first; w counts only when fill is
    // false.
    void poly(const std::vector<cv::Point2d>& points, cv::Scalar c, bool fill, double w = 3) {
        std::vector<cv::Point> q;
        for (const auto& pt : points) q.push_back(p(pt.x, pt.y));
        if (fill)
            cv::fillPoly(image, std::vector<std::vector<cv::Point>>{q}, c, cv::LINE_AA, 4);
        else
            cv::polylines(image, std::vector<std::vector<cv::Point>>{q}, true, c, t(w), cv::LINE_AA, 4);
    }
    // putText takes no fractional bits, so the position is rounded to whole pixels here instead of
    // going through p(). x, y is the left end of the baseline, and the font scale follows u so the
    // text keeps its proportion to the page.
    void text(const std::string& s, double x, double y, double size, cv::Scalar c, double w,
              int font = cv::FONT_HERSHEY_SIMPLEX) {
        cv::putText(image, s, cv::Point(cvRound(x * u), cvRound(y * u)), font, size * u, c, t(w),
                    cv::LINE_AA);
    }
};

// Blue, green, red, alpha. Each colour has to give its alpha: a Scalar leaves omitted channels at
// 0, which would make the drawn pixels transparent.
const cv::Scalar ink(30, 30, 40, 255);

// A label with a leader line to the part it names: more print to track by.
void label(Canvas& c, const std::string& s, double x, double y, double tx, double ty) {
    c.line(x, y, tx, ty, ink, 2);
    c.circle(x, y, 5, ink, -1);
    // The text continues away from the part. When the leader runs left, the start moves back by an
    // estimated 12 units per character plus 6, so "rain" starts 54 units left of tx. The 7 lowers
    // the baseline to centre the letters on the line's end.
    c.text(s, tx + (tx >= x ? 6 : -12 * static_cast<double>(s.size()) - 6), ty + 7, 0.6, ink, 2);
}

void heart(Canvas& c, double x, double y, double s) {
    const cv::Scalar red(60, 50, 200, 255), dark(40, 30, 120, 255);
    c.circle(x - 0.22 * s, y - 0.1 * s, 0.26 * s, red, -1);
    c.circle(x + 0.22 * s, y - 0.1 * s, 0.26 * s, red, -1);
    // The triangle's top corners, 0.47 s out, nearly meet the discs' outer reach of 0.22 + 0.26 =
    // 0.48 s, so the three fills read as one shape.
    c.poly({{x - 0.47 * s, y - 0.02 * s}, {x + 0.47 * s, y - 0.02 * s}, {x, y + 0.5 * s}}, red, true);
    c.box(x - 0.08 * s, y - 0.55 * s, 0.1 * s, 0.3 * s, dark, -1);
    c.box(x + 0.06 * s, y - 0.5 * s, 0.08 * s, 0.25 * s, cv::Scalar(160, 80, 60, 255), -1);
    c.line(x - 0.1 * s, y - 0.05 * s, x + 0.05 * s, y + 0.3 * s, dark, 4);
    label(c, "aorta", x - 0.03 * s, y - 0.5 * s, x - 0.5 * s, y - 0.6 * s);
    label(c, "left ventricle", x + 0.2 * s, y + 0.1 * s, x + 0.45 * s, y + 0.45 * s);
    label(c, "right atrium", x - 0.3 * s, y - 0.15 * s, x - 0.55 * s, y + 0.25 * s);
}

void lungs(Canvas& c, double x, double y, double s) {
    const cv::Scalar pink(150, 140, 230, 255), dark(90, 70, 160, 255);
    // The opposite angles lean the tops of both ellipses inwards, towards the tube between them.
    c.ellipse(x - 0.24 * s, y + 0.05 * s, 0.2 * s, 0.38 * s, 8, pink, -1);
    c.ellipse(x + 0.24 * s, y + 0.05 * s, 0.2 * s, 0.38 * s, -8, pink, -1);
    c.box(x - 0.04 * s, y - 0.55 * s, 0.08 * s, 0.35 * s, dark, -1);
    // One pass per side, mirrored by the sign: a thick branch, then four twigs from its end,
    // finishing between 0.12 s and 0.36 s from the middle.
    for (int side : {-1, 1}) {
        c.line(x, y - 0.2 * s, x + side * 0.22 * s, y - 0.05 * s, dark, 8);
        for (int k = 0; k < 4; ++k)
            c.line(x + side * 0.22 * s, y - 0.05 * s, x + side * (0.12 + 0.08 * k) * s,
                   y + (0.1 + 0.08 * k) * s, dark, 3);
    }
    label(c, "trachea", x, y - 0.45 * s, x + 0.35 * s, y - 0.55 * s);
    label(c, "bronchus", x - 0.2 * s, y - 0.06 * s, x - 0.55 * s, y - 0.4 * s);
    label(c, "left lung", x + 0.3 * s, y + 0.25 * s, x + 0.5 * s, y + 0.5 * s);
}

void eye(Canvas& c, double x, double y, double s) {
    c.circle(x, y, 0.42 * s, ink, 5);
    c.circle(x, y, 0.38 * s, cv::Scalar(240, 240, 250, 255), -1);
    c.ellipse(x + 0.36 * s, y, 0.08 * s, 0.2 * s, 0, cv::Scalar(200, 150, 60, 255), -1);
    c.circle(x + 0.4 * s, y, 0.07 * s, ink, -1);
    c.ellipse(x + 0.28 * s, y, 0.05 * s, 0.14 * s, 0, cv::Scalar(200, 200, 120, 255), -1);
    // Seven lines fan out to the left, from 0.15 s above and below the centre to 0.27 s.
    for (int k = -3; k <= 3; ++k)
        c.line(x - 0.38 * s, y + k * 0.05 * s, x - 0.7 * s, y + k * 0.09 * s, ink, 2);
    label(c, "lens", x + 0.28 * s, y - 0.1 * s, x + 0.3 * s, y - 0.6 * s);
    label(c, "retina", x - 0.36 * s, y + 0.15 * s, x - 0.6 * s, y + 0.55 * s);
    label(c, "optic nerve", x - 0.6 * s, y, x - 0.75 * s, y - 0.45 * s);
}

void thermometer(Canvas& c, double x, double y, double s) {
    c.box(x - 0.06 * s, y - 0.6 * s, 0.12 * s, 0.95 * s, ink, 4);
    c.circle(x, y + 0.45 * s, 0.12 * s, cv::Scalar(50, 50, 210, 255), -1);
    // The column reaches down to y + 0.4 s, past the top of the bulb at y + 0.33 s, so the two red
    // fills join.
    c.box(x - 0.03 * s, y - 0.1 * s, 0.06 * s, 0.5 * s, cv::Scalar(50, 50, 210, 255), -1);
    // Ticks climb as k grows, because ty shrinks. Every fifth is longer and numbered: k = 0, 5 and
    // 10 give -20, 30 and 80.
    for (int k = 0; k <= 10; ++k) {
        const double ty = y + 0.3 * s - k * 0.085 * s;
        c.line(x + 0.06 * s, ty, x + (k % 5 == 0 ? 0.16 : 0.11) * s, ty, ink, 2);
        if (k % 5 == 0) c.text(std::to_string(k * 10 - 20), x + 0.19 * s, ty + 6, 0.6, ink, 2);
    }
    label(c, "bulb", x - 0.1 * s, y + 0.45 * s, x - 0.45 * s, y + 0.5 * s);
}

void water(Canvas& c, double x, double y, double s) {
    c.circle(x + 0.45 * s, y - 0.45 * s, 0.13 * s, cv::Scalar(40, 200, 240, 255), -1);
    for (int k = 0; k < 8; ++k) {
        const double a = k * CV_PI / 4;
        c.line(x + 0.45 * s + std::cos(a) * 0.17 * s, y - 0.45 * s + std::sin(a) * 0.17 * s,
               x + 0.45 * s + std::cos(a) * 0.24 * s, y - 0.45 * s + std::sin(a) * 0.24 * s, ink, 3);
    }
    for (int k = 0; k < 3; ++k)
        c.circle(x - 0.35 * s + k * 0.13 * s, y - 0.45 * s, 0.1 * s, cv::Scalar(200, 200, 200, 255), -1);
    for (int k = 0; k < 5; ++k)
        c.line(x - 0.4 * s + k * 0.07 * s, y - 0.3 * s, x - 0.43 * s + k * 0.07 * s, y - 0.15 * s,
               cv::Scalar(220, 120, 40, 255), 3);
    for (int k = 0; k < 4; ++k) {
        std::vector<cv::Point2d> wave;
        // At 0.9 radians a step, a wave takes about seven points; k shifts the phase from row to
        // row. The swing of 0.02 s either way is well under the 0.07 s between rows, which keeps
        // them apart.
        for (int i = 0; i <= 20; ++i)
            wave.emplace_back(x - 0.6 * s + i * 0.06 * s,
                              y + (0.3 + k * 0.07) * s + std::sin(i * 0.9 + k) * 0.02 * s);
        for (std::size_t i = 1; i < wave.size(); ++i)
            c.line(wave[i - 1].x, wave[i - 1].y, wave[i].x, wave[i].y, cv::Scalar(200, 120, 30, 255), 3);
    }
    c.poly({{x - 0.6 * s, y + 0.28 * s}, {x - 0.2 * s, y - 0.1 * s}, {x + 0.05 * s, y + 0.28 * s}},
           cv::Scalar(60, 130, 80, 255), true);
    label(c, "evaporation", x + 0.3 * s, y + 0.05 * s, x + 0.5 * s, y - 0.1 * s);
    label(c, "rain", x - 0.35 * s, y - 0.2 * s, x - 0.7 * s, y - 0.05 * s);
}

void cells(Canvas& c, double x, double y, double s) {
    for (int k = 0; k < 4; ++k) {
        // The low bit of k picks the column and the high bit the row, so k = 3 is the bottom right
        // cell, the one given two nuclei.
        const double cx = x + (k % 2 ? 0.25 : -0.25) * s, cy = y + (k / 2 ? 0.25 : -0.25) * s;
        c.circle(cx, cy, 0.2 * s, cv::Scalar(120, 200, 140, 255), -1);
        c.circle(cx, cy, 0.2 * s, ink, 3);
        if (k == 3) {
            c.circle(cx - 0.07 * s, cy, 0.05 * s, cv::Scalar(120, 60, 160, 255), -1);
            c.circle(cx + 0.07 * s, cy, 0.05 * s, cv::Scalar(120, 60, 160, 255), -1);
        } else {
            c.circle(cx, cy, 0.07 * s, cv::Scalar(120, 60, 160, 255), -1);
        }
    }
    label(c, "nucleus", x - 0.25 * s, y - 0.25 * s, x - 0.6 * s, y - 0.6 * s);
    label(c, "membrane", x + 0.42 * s, y + 0.25 * s, x + 0.5 * s, y + 0.6 * s);
}

void volcano(Canvas& c, double x, double y, double s) {
    c.poly({{x - 0.6 * s, y + 0.45 * s},
            {x - 0.1 * s, y - 0.25 * s},
            {x + 0.1 * s, y - 0.25 * s},
            {x + 0.6 * s, y + 0.45 * s}},
           cv::Scalar(60, 90, 120, 255), true);
    // Shares its top edge with the cone and must be filled after it to show.
    c.poly({{x - 0.1 * s, y - 0.25 * s},
            {x + 0.1 * s, y - 0.25 * s},
            {x + 0.02 * s, y + 0.45 * s},
            {x - 0.04 * s, y + 0.45 * s}},
           cv::Scalar(30, 80, 230, 255), true);
    for (int k = 0; k < 7; ++k)
        c.circle(x - 0.2 * s + k * 0.07 * s, y - 0.4 * s - (k % 3) * 0.06 * s, 0.05 * s,
                 cv::Scalar(120, 120, 120, 255), -1);
    label(c, "crater", x, y - 0.25 * s, x + 0.4 * s, y - 0.5 * s);
    label(c, "magma", x, y + 0.3 * s, x - 0.6 * s, y - 0.05 * s);
}

void circuit(Canvas& c, double x, double y, double s) {
    c.box(x - 0.5 * s, y - 0.35 * s, s, 0.7 * s, ink, 5);
    // A white patch over the loop's left side opens a gap in the wire for the battery's two
    // plates, so it has to come after the loop and before the plates.
    c.box(x - 0.56 * s, y - 0.1 * s, 0.12 * s, 0.2 * s, cv::Scalar(255, 255, 255, 255), -1);
    c.line(x - 0.56 * s, y - 0.06 * s, x - 0.44 * s, y - 0.06 * s, ink, 6);
    c.line(x - 0.53 * s, y + 0.04 * s, x - 0.47 * s, y + 0.04 * s, ink, 6);
    c.circle(x, y - 0.35 * s, 0.1 * s, cv::Scalar(60, 220, 250, 255), -1);
    c.circle(x, y - 0.35 * s, 0.1 * s, ink, 3);
    c.line(x - 0.07 * s, y - 0.42 * s, x + 0.07 * s, y - 0.28 * s, ink, 2);
    c.line(x + 0.4 * s, y + 0.35 * s, x + 0.52 * s, y + 0.25 * s, ink, 5);
    label(c, "battery", x - 0.5 * s, y, x - 0.3 * s, y + 0.15 * s);
    label(c, "bulb", x, y - 0.25 * s, x + 0.15 * s, y - 0.1 * s);
    label(c, "switch", x + 0.46 * s, y + 0.3 * s, x + 0.2 * s, y + 0.2 * s);
}

void machine(Canvas& c, double x, double y, double s) {
    // Each tooth takes four points, two at the full radius and two at 0.82 of it. With 12 teeth
    // that is 48 points, 7.5 degrees apart.
    auto gear = [&](double gx, double gy, double r, int teeth) {
        std::vector<cv::Point2d> pts;
        for (int i = 0; i < teeth * 4; ++i) {
            const double a = i * 2 * CV_PI / (teeth * 4);
            const double rr = (i % 4 < 2) ? r : r * 0.82;
            pts.emplace_back(gx + std::cos(a) * rr, gy + std::sin(a) * rr);
        }
        c.poly(pts, cv::Scalar(150, 150, 150, 255), true);
        c.poly(pts, ink, false, 3);
        c.circle(gx, gy, r * 0.25, ink, -1);
    };
    // Both gears have 0.025 s of radius per tooth, which makes their teeth equally wide.
    gear(x - 0.25 * s, y - 0.1 * s, 0.3 * s, 12);
    gear(x + 0.3 * s, y + 0.2 * s, 0.2 * s, 8);
    c.box(x - 0.6 * s, y + 0.42 * s, 1.2 * s, 0.06 * s, ink, -1);
    label(c, "gear", x - 0.25 * s, y - 0.35 * s, x + 0.2 * s, y - 0.5 * s);
    label(c, "axle", x + 0.3 * s, y + 0.2 * s, x + 0.5 * s, y - 0.1 * s);
}

void moon(Canvas& c, double x, double y, double s) {
    for (int k = 0; k < 8; ++k) {
        const double a = k * CV_PI / 4;
        const double mx = x + std::cos(a) * 0.45 * s, my = y + std::sin(a) * 0.45 * s;
        c.circle(mx, my, 0.1 * s, cv::Scalar(60, 60, 60, 255), -1);
        // The lit part is an ellipse whose width follows the angle: at k = 3 the cosine is about
        // 0.09, a thin sliver. The absolute value is needed because the cosine turns negative from
        // k = 4 on, and OpenCV rejects a negative axis.
        c.ellipse(mx, my, 0.1 * s * std::abs(std::cos(a / 2 + 0.3)), 0.1 * s, 0,
                  cv::Scalar(230, 230, 230, 255), -1);
        c.circle(mx, my, 0.1 * s, ink, 2);
    }
    c.circle(x, y, 0.15 * s, cv::Scalar(200, 140, 60, 255), -1);
    c.text("earth", x - 0.1 * s, y + 0.25 * s, 0.6, ink, 2);
    c.line(x + 0.7 * s, y, x + 0.95 * s, y, cv::Scalar(40, 200, 240, 255), 8);
}

// A diagram from the page's name: boxes, arrows and round parts placed by a
// generator seeded with the name, so every such page looks its own.
void diagram(Canvas& c, double x, double y, double s, const std::string& name) {
    std::uint64_t seed = 1469598103934665603ull;
    // Mixes the name in byte by byte; the unsigned product simply wraps at 64 bits. The cast keeps
    // bytes above 127 from being sign-extended, which would make the seed depend on whether char
    // is signed.
    for (char ch : name) seed = (seed ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
    cv::RNG rng(seed);
    std::vector<cv::Point2d> centres;
    for (int k = 0; k < 6; ++k) {
        // Each draw advances the generator, so adding, removing or moving one changes every part
        // placed after it.
        const double cx = x + rng.uniform(-0.5, 0.5) * s, cy = y + rng.uniform(-0.45, 0.45) * s;
        const double r = rng.uniform(0.06, 0.14) * s;
        const cv::Scalar colour(rng.uniform(60, 230), rng.uniform(60, 230), rng.uniform(60, 230), 255);
        if (k % 2)
            c.circle(cx, cy, r, colour, -1);
        else
            c.box(cx - r, cy - r * 0.7, 2 * r, 1.4 * r, colour, -1);
        c.text(std::string(1, static_cast<char>('A' + k)), cx - 8, cy + 8, 0.8, ink, 2);
        centres.emplace_back(cx, cy);
    }
    // Joins the centres in the order they were drawn, A to B up to E to F, on top of the shapes.
    for (std::size_t k = 1; k < centres.size(); ++k)
        c.line(centres[k - 1].x, centres[k - 1].y, centres[k].x, centres[k].y, ink, 2);
}

// Small marks scattered behind the figure, placed by a generator seeded with
// the page and its figure: print for the camera to find and tell apart.
void marks(Canvas& c, const std::string& seedText) {
    std::uint64_t seed = 1469598103934665603ull;
    for (char ch : seedText) seed = (seed ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
    cv::RNG rng(seed);
    static const char* words[] = {"air", "sun",  "cell", "heat", "light", "water", "rock", "blood",
                                  "gas", "seed", "salt", "iron", "moon",  "wind",  "leaf", "bone"};
    for (int k = 0; k < 70; ++k) {
        // Starting points keep 20 units inside the figure's frame, which spans 70 to 930 across
        // and 200 to 920 down.
        const double x = rng.uniform(90.0, 910.0), y = rng.uniform(220.0, 900.0);
        const cv::Scalar tone(rng.uniform(90, 200), rng.uniform(90, 200), rng.uniform(90, 200), 255);
        // The upper bound is exclusive: 0 to 4 come out, and 4 falls to the default, a word.
        switch (rng.uniform(0, 5)) {
            case 0:
                c.circle(x, y, rng.uniform(4.0, 12.0), tone, 2);
                break;
            case 1:
                c.box(x, y, rng.uniform(8.0, 22.0), rng.uniform(8.0, 22.0), tone, -1);
                break;
            case 2: {
                const double r = rng.uniform(6.0, 14.0);
                c.poly({{x, y - r}, {x + r, y + r}, {x - r, y + r}}, tone, true);
                break;
            }
            case 3:
                c.line(x, y, x + rng.uniform(-25.0, 25.0), y + rng.uniform(-25.0, 25.0), tone, 2);
                break;
            default:
                // The 16 must match the length of words; a larger bound would read past the array.
                c.text(words[rng.uniform(0, 16)], x, y, 0.5, tone, 1);
                break;
        }
    }
}

void button(Canvas& c, const PageArt::Button& b, double pageHeight) {
    // The button's rectangle is in fractions of the page, x and width of its width, y and height
    // of its height.
    const double x = b.rect.x * 1000, y = b.rect.y * pageHeight, w = b.rect.width * 1000,
                 h = b.rect.height * pageHeight;
    // Bold stripes over all of it, so a hand over any part shows.
    c.box(x, y, w, h, cv::Scalar(40, 160, 250, 255), -1);
    // Each stripe is the 45-degree line x = y + k cut to the box. For w = 200, h = 100 and k = -48
    // it runs from (0, 48) to (52, 100); starting k at -h covers the lower left corner too.
    for (double k = -h; k < w; k += 26)
        c.line(x + std::max(0.0, k), y + std::max(0.0, -k), x + std::min(w, k + h), y + std::min(h, w - k),
               cv::Scalar(20, 60, 160, 255), 9);
    c.box(x, y, w, h, ink, 6);
    const double r = std::min(w, h) * 0.3;
    c.circle(x + w * 0.5, y + h * 0.5, r, cv::Scalar(255, 255, 255, 255), -1);
    c.poly({{x + w * 0.5 - r * 0.35, y + h * 0.5 - r * 0.5},
            {x + w * 0.5 - r * 0.35, y + h * 0.5 + r * 0.5},
            {x + w * 0.5 + r * 0.55, y + h * 0.5}},
           ink, true);
    c.text("PRESS", x + 10, y + h - 12, 0.7, cv::Scalar(255, 255, 255, 255), 2);
    c.text(b.name, x + 10, y + 28, 0.7, cv::Scalar(255, 255, 255, 255), 2);
}

}  // namespace

DecodedImage drawPage(const PageArt& art, int width) {
    const double pageHeight = 1000 * std::sqrt(2.0);
    // The sides are in the ratio 1 to the square root of 2: a width of 800 gives 1131 rows.
    const int height = static_cast<int>(std::lround(width * std::sqrt(2.0)));
    Canvas c{cv::Mat(height, width, CV_8UC4, cv::Scalar(250, 250, 246, 255)), width / 1000.0, cv::RNG(7)};

    // Border and title band.
    c.box(30, 30, 940, pageHeight - 60, ink, 4);
    c.box(30, 30, 940, 130, cv::Scalar(120, 80, 40, 255), -1);
    c.text(art.title, 60, 120, 2.0, cv::Scalar(255, 255, 255, 255), 5, cv::FONT_HERSHEY_DUPLEX);

    // The figure: the middle half of the page, framed.
    const double fx = 500, fy = 560, fs = 560;
    c.box(70, 200, 860, 720, ink, 3);
    // Drawn before the figure, so the figure's fills cover the marks they meet.
    marks(c, art.name + "/" + art.figure);
    if (art.figure == "heart")
        heart(c, fx, fy, fs);
    else if (art.figure == "lungs")
        lungs(c, fx, fy, fs);
    else if (art.figure == "eye")
        eye(c, fx, fy, fs);
    else if (art.figure == "thermometer")
        thermometer(c, fx, fy, fs);
    else if (art.figure == "water")
        water(c, fx, fy, fs);
    else if (art.figure == "cells")
        cells(c, fx, fy, fs);
    else if (art.figure == "volcano")
        volcano(c, fx, fy, fs);
    else if (art.figure == "circuit")
        circuit(c, fx, fy, fs);
    else if (art.figure == "machine")
        machine(c, fx, fy, fs);
    else if (art.figure == "moon")
        moon(c, fx, fy, fs);
    else
        diagram(c, fx, fy, fs, art.name + art.figure);

    // The text, under the figure, wrapped short of any button beside it.
    double right = 930;
    // Only a button reaching into the text's band, below 950 and starting above the bottom 100
    // units, narrows the lines. One at x = 0.7 moves the limit to 680; with several, the leftmost
    // counts.
    for (const auto& b : art.buttons)
        if (b.rect.y * pageHeight < pageHeight - 100 && (b.rect.y + b.rect.height) * pageHeight > 950)
            right = std::min(right, b.rect.x * 1000.0 - 20);
    double ty = 990;
    std::string line;
    // Lines below pageHeight - 120 are dropped without notice, which leaves room for seven, at 990
    // to 1266. ty moves on even for an empty line, so an empty paragraph leaves a blank one.
    auto flush = [&] {
        if (!line.empty() && ty <= pageHeight - 120)
            c.text(line, 70, ty, 0.95, ink, 2, cv::FONT_HERSHEY_COMPLEX);
        line.clear();
        ty += 46;
    };
    for (const auto& paragraph : art.text) {
        std::size_t at = 0;
        while (at < paragraph.size()) {
            std::size_t end = paragraph.find(' ', at);
            if (end == std::string::npos) end = paragraph.size();
            const std::string word = paragraph.substr(at, end - at);
            at = end + 1;
            const std::string longer = line.empty() ? word : line + " " + word;
            int base = 0;
            // Measured at the unscaled font size, so the width is in page units and breaks do not
            // depend on the image's width.
            const double wide = cv::getTextSize(longer, cv::FONT_HERSHEY_COMPLEX, 0.95, 2, &base).width;
            // The check for an empty line gives a word wider than the column a line of its own,
            // uncut, without a blank line before it.
            if (!line.empty() && 70 + wide > right) flush();
            line = line.empty() ? word : line + " " + word;
        }
        flush();
    }
    c.line(70, pageHeight - 90, 930, pageHeight - 90, ink, 2);
    c.text(art.footer, 70, pageHeight - 55, 0.8, ink, 2);

    for (const auto& b : art.buttons) button(c, b, pageHeight);

    cv::Mat rgba;
    // Writes into a newly allocated image, whose rows lie end to end; that is what allows the
    // single copy from datastart to dataend below.
    cv::cvtColor(c.image, rgba, cv::COLOR_BGRA2RGBA);
    DecodedImage out;
    out.width = rgba.cols;
    out.height = rgba.rows;
    out.rgba.assign(rgba.datastart, rgba.dataend);
    return out;
}

}  // namespace arbook::engine
