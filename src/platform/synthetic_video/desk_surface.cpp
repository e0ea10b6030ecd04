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
    cv::RNG rng(20261226);
    cv::Mat small(texels / 16, texels / 16, CV_32F);  // one value per cell
    rng.fill(small, cv::RNG::NORMAL, 0, 1);
    cv::Mat grain;
    // Wrapped, so the tile's edges meet without a seam.
    cv::Mat padded;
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
    cv::resize(fine, coarse, cv::Size(coarseTexels, coarseTexels), 0, 0, cv::INTER_AREA);
    fine_.assign(fine.datastart, fine.dataend);
    coarse_.assign(coarse.datastart, coarse.dataend);
}

void DeskSurface::draw(const DeskView& v, bool colour, PageImage& grey,
                       std::vector<std::uint8_t>& rgb) const {
    const int w = v.width, h = v.height;
    cv::Mat mapX(h, w, CV_32F), mapY(h, w, CV_32F), coarseX(h, w, CV_32F), coarseY(h, w, CV_32F);
    // How much of the grain a pixel covers, and how much is wall.
    cv::Mat blend(h, w, CV_32F), wall(h, w, CV_32F);
    const CameraIntrinsics& k = v.intrinsics;
    for (int y = 0; y < h; ++y) {
        const double b = (y + 0.5 - k.cy) / k.fy;
        for (int x = 0; x < w; ++x) {
            const double a = (x + 0.5 - k.cx) / k.fx;
            double ray[3];
            for (int i = 0; i < 3; ++i) ray[i] = v.forward[i] + a * v.right[i] + b * v.down[i];
            double fx = 0, fy = 0, far = 1, reach = 1e9;
            if (ray[2] < -1e-6) {
                const double t = -v.position[2] / ray[2];
                const double px = v.position[0] + t * ray[0], py = v.position[1] + t * ray[1];
                fx = px / tileMetres * texels;
                fy = (1.0 - py / tileMetres) * texels;  // the desk's far side is up the picture
                fx -= std::floor(fx / texels) * texels;
                fy -= std::floor(fy / texels) * texels;
                // Desk metres per pixel against the grain's: where many
                // texels fall in one pixel the coarse grain is used.
                const double length = std::sqrt(ray[0] * ray[0] + ray[1] * ray[1] + ray[2] * ray[2]);
                const double slant = std::abs(ray[2]) / length;
                const double perPixel = t * length / (k.fx * std::max(slant, 0.05)) * texels / tileMetres;
                far = std::clamp((perPixel - 1.5) / 4.0, 0.0, 1.0);
                reach = std::hypot(px - v.position[0], py - v.position[1]);
            }
            mapX.at<float>(y, x) = static_cast<float>(fx);
            mapY.at<float>(y, x) = static_cast<float>(fy);
            coarseX.at<float>(y, x) = static_cast<float>(fx / 8);
            coarseY.at<float>(y, x) = static_cast<float>(fy / 8);
            blend.at<float>(y, x) = static_cast<float>(far);
            wall.at<float>(y, x) = static_cast<float>(std::clamp((reach - deskReach) / 1.0, 0.0, 1.0));
        }
    }
    const cv::Mat fine(texels, texels, CV_8U, const_cast<std::uint8_t*>(fine_.data()));
    const cv::Mat coarse(coarseTexels, coarseTexels, CV_8U, const_cast<std::uint8_t*>(coarse_.data()));
    cv::Mat near, distant;
    cv::remap(fine, near, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_WRAP);
    cv::remap(coarse, distant, coarseX, coarseY, cv::INTER_LINEAR, cv::BORDER_WRAP);
    cv::Mat n32, d32;
    near.convertTo(n32, CV_32F);
    distant.convertTo(d32, CV_32F);
    cv::Mat tone = n32.mul(1.0 - blend) + d32.mul(blend);
    tone = tone.mul(1.0 - wall) + wall * wallTone;
    cv::Mat out;
    tone.convertTo(out, CV_8U);
    grey.name = "desk";
    grey.width = w;
    grey.height = h;
    grey.grey.assign(out.datastart, out.dataend);
    if (colour) {
        // Brown wood, a cool grey wall.
        cv::Mat wood3, wall3, mix;
        cv::cvtColor(tone, wood3, cv::COLOR_GRAY2RGB);
        cv::multiply(wood3, cv::Scalar(1.25, 0.95, 0.7), wood3);
        cv::Mat wallMask;
        cv::cvtColor(wall, wallMask, cv::COLOR_GRAY2RGB);
        const cv::Mat wallColour(h, w, CV_32FC3, cv::Scalar(wallTone * 0.97, wallTone, wallTone * 1.05));
        mix = wood3.mul(cv::Scalar::all(1.0) - wallMask) + wallColour.mul(wallMask);
        cv::Mat rgb8;
        mix.convertTo(rgb8, CV_8UC3);
        rgb.assign(rgb8.datastart, rgb8.dataend);
    } else {
        rgb.clear();
    }
}

}  // namespace arbook::engine
