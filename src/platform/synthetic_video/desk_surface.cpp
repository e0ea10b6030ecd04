/*
 * Builds a repeating wood texture once, then draws it in perspective for a given camera pose. The
 * constructor keeps a full-size tile and one an eighth as wide. For every pixel, draw() follows a
 * ray to the desk plane and notes where it lands on both tiles and how to weigh them; OpenCV
 * samples the tiles, and a last pass mixes them with the wall tone into grey and, if asked, RGB.
 * The working buffers are members reused by each call, so one surface must not be drawn from two
 * threads at once.
 */
#include "platform/synthetic_video/desk_surface.hpp"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace arbook::engine {

namespace {

// One metre of desk, repeating: the grain of a few planks.
constexpr int texels = 1024, coarseTexels = texels / 8;
constexpr double tileMetres = 1.0;
// Beyond this the desk ends and the wall behind it shows.
constexpr double deskReach = 3.5;
constexpr double wallTone = 168;

cv::Mat wood() {
    // A fixed seed gives the same desk on every run.
    cv::RNG rng(20261226);
    cv::Mat small(texels / 16, texels / 16, CV_32F);  // one value per cell
    rng.fill(small, cv::RNG::NORMAL, 0, 1);
    cv::Mat grain;
    // Wrapped, so the tile's edges meet without a seam.
    cv::Mat padded;
    // Cubic resizing reads neighbours on both sides of a point, so two wrapped cells are added all
    // round; the enlarged border, 32 pixels wide, is cut off again below.
    cv::copyMakeBorder(small, padded, 2, 2, 2, 2, cv::BORDER_WRAP);
    constexpr int cell = 16;
    cv::resize(padded, grain, cv::Size(padded.cols * cell, padded.rows * cell), 0, 0, cv::INTER_CUBIC);
    grain = grain(cv::Rect(2 * cell, 2 * cell, texels, texels)).clone();
    cv::Mat out(texels, texels, CV_8U);
    for (int y = 0; y < texels; ++y) {
        const float* g = grain.ptr<float>(y);
        auto* o = out.ptr<std::uint8_t>(y);
        const int plank = y / (texels / 5);
        for (int x = 0; x < texels; ++x) {
            // Forty waves per tile put a stripe about every 26 rows. The noise shifts their phase
            // so the lines waver, and each plank starts at its own phase so the grain breaks at
            // the gaps.
            const double stripes = std::sin(y * 2 * CV_PI * 40 / texels + g[x] * 1.8 + plank * 1.3);
            double v = 98 + 16 * stripes + 9 * g[x] + (plank % 2 ? 6 : -4);
            if (y % (texels / 5) < 2) v -= 35;  // the gap between planks
            o[x] = cv::saturate_cast<std::uint8_t>(v);
        }
    }
    return out;
}

}  // namespace

DeskSurface::DeskSurface() {
    const cv::Mat fine = wood();
    cv::Mat coarse;
    // Area averaging makes each coarse texel the mean of an 8 by 8 block, so distant grain fades
    // to its average instead of flickering.
    cv::resize(fine, coarse, cv::Size(coarseTexels, coarseTexels), 0, 0, cv::INTER_AREA);
    // Copying from datastart to dataend relies on both images being stored without gaps between
    // rows, as newly created ones are.
    fine_.assign(fine.datastart, fine.dataend);
    coarse_.assign(coarse.datastart, coarse.dataend);
}

void DeskSurface::draw(const DeskView& v, bool colour, PageImage& grey,
                       std::vector<std::uint8_t>& rgb) const {
    const int w = v.width, h = v.height;
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    maps_.resize(count * 6);
    // Each plane is a view into maps_, not a copy, so maps_ must not be resized while the planes
    // are in use.
    const auto plane = [&](std::size_t i) { return cv::Mat(h, w, CV_32F, maps_.data() + i * count); };
    cv::Mat mapX = plane(0), mapY = plane(1), coarseX = plane(2), coarseY = plane(3);
    // How much of the grain a pixel covers, and how much is wall.
    cv::Mat blend = plane(4), wall = plane(5);
    const CameraIntrinsics& k = v.intrinsics;
    for (int y = 0; y < h; ++y) {
        const double b = (y + 0.5 - k.cy) / k.fy;
        float* rowX = mapX.ptr<float>(y);
        float* rowY = mapY.ptr<float>(y);
        float* rowCoarseX = coarseX.ptr<float>(y);
        float* rowCoarseY = coarseY.ptr<float>(y);
        float* rowBlend = blend.ptr<float>(y);
        float* rowWall = wall.ptr<float>(y);
        for (int x = 0; x < w; ++x) {
            const double a = (x + 0.5 - k.cx) / k.fx;
            double ray[3];
            // The ray is not normalised: it advances exactly 1 along the forward axis, so t below
            // is the depth in metres.
            for (int i = 0; i < 3; ++i) ray[i] = v.forward[i] + a * v.right[i] + b * v.down[i];
            // These values stand for rays at or above the horizon, which never meet the desk: the
            // huge reach makes them all wall.
            double fx = 0, fy = 0, far = 1, reach = 1e9;
            if (ray[2] < -1e-6) {
                const double t = -v.position[2] / ray[2];
                const double px = v.position[0] + t * ray[0], py = v.position[1] + t * ray[1];
                fx = px / tileMetres * texels;
                fy = (1.0 - py / tileMetres) * texels;  // the desk's far side is up the picture
                // Wraps into one tile, also for negative positions: -100 becomes 924.
                fx -= std::floor(fx / texels) * texels;
                fy -= std::floor(fy / texels) * texels;
                // Desk metres per pixel against the grain's: where many
                // texels fall in one pixel the coarse grain is used.
                const double length = std::sqrt(ray[0] * ray[0] + ray[1] * ray[1] + ray[2] * ray[2]);
                const double slant = std::abs(ray[2]) / length;
                // A grazing ray stretches a pixel's footprint, hence the division by the slant,
                // limited so it cannot blow up near the horizon. Looking straight down from 0.32 m
                // with a focal length of 640, a pixel covers about 0.5 texels.
                const double perPixel = t * length / (k.fx * std::max(slant, 0.05)) * texels / tileMetres;
                // Up to 1.5 texels per pixel only the fine grain shows, at 3.5 half of each, and
                // from 5.5 only the coarse.
                far = std::clamp((perPixel - 1.5) / 4.0, 0.0, 1.0);
                const double ax = px - v.position[0], ay = py - v.position[1];
                reach = std::sqrt(ax * ax + ay * ay);  // no overflow to guard against here
            }
            rowX[x] = static_cast<float>(fx);
            rowY[x] = static_cast<float>(fy);
            rowCoarseX[x] = static_cast<float>(fx / 8);
            rowCoarseY[x] = static_cast<float>(fy / 8);
            rowBlend[x] = static_cast<float>(far);
            // The reach is measured along the desk from the point below the camera. The wall fades
            // in over a metre: none at 3.5 m, half at 4, full at 4.5.
            rowWall[x] = static_cast<float>(std::clamp((reach - deskReach) / 1.0, 0.0, 1.0));
        }
    }
    // The Mat constructor wants a writable pointer, but remap only reads its source.
    const cv::Mat fine(texels, texels, CV_8U, const_cast<std::uint8_t*>(fine_.data()));
    const cv::Mat coarse(coarseTexels, coarseTexels, CV_8U, const_cast<std::uint8_t*>(coarse_.data()));
    near_.resize(count);
    distant_.resize(count);
    cv::Mat near(h, w, CV_8U, near_.data()), distant(h, w, CV_8U, distant_.data());
    cv::remap(fine, near, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_WRAP);
    cv::remap(coarse, distant, coarseX, coarseY, cv::INTER_LINEAR, cv::BORDER_WRAP);
    grey.name = "desk";
    grey.width = w;
    grey.height = h;
    grey.grey.resize(count);
    // Emptied for grey pictures; DeskCamera::shot() relies on this to notice a change of colour
    // mode.
    rgb.resize(colour ? count * 3 : 0);
    // Brown wood, a cool grey wall.
    const float woodTint[3] = {1.25f, 0.95f, 0.7f};
    const float wallColour[3] = {static_cast<float>(wallTone * 0.97), static_cast<float>(wallTone),
                                 static_cast<float>(wallTone * 1.05)};
    const float* blends = maps_.data() + 4 * count;
    const float* walls = maps_.data() + 5 * count;
    for (std::size_t i = 0; i < count; ++i) {
        const float far = blends[i], beyond = walls[i];
        float tone = static_cast<float>(near_[i]) * (1.0f - far) + static_cast<float>(distant_[i]) * far;
        tone = tone * (1.0f - beyond) + beyond * static_cast<float>(wallTone);
        grey.grey[i] = cv::saturate_cast<std::uint8_t>(tone);
        if (!colour) continue;
        // Where there is no wall, a tone of 100 becomes 125, 95, 70; where there is only wall, the
        // tint drops out and the wall colour remains.
        for (std::size_t c = 0; c < 3; ++c)
            rgb[i * 3 + c] = cv::saturate_cast<std::uint8_t>(tone * woodTint[c] * (1.0f - beyond) +
                                                             wallColour[c] * beyond);
    }
}

}  // namespace arbook::engine
