#pragma once
// The measurements of arbook_tracker_figures, one function each.
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/tracker_cv/page_art.hpp"
#include "platform/tracker_cv/page_tracker.hpp"

namespace figures {

using namespace arbook::engine;

struct Book {
    std::vector<PageImage> pages;       // the demo book's pages
    std::vector<PageImage> nearCopies;  // the same pages with other figures, in no database
    std::vector<PageImage> extra;       // more pages of the same kind, to make a 50-page database
    std::vector<PageArt> arts;          // how each of `pages` is drawn
};

// A page drawn from `image`, with the print size and buttons of `like` when given.
PageImage greyPage(const std::string& name, const DecodedImage& image, const PageImage* like);

bool loadBook(const std::filesystem::path& content, Book& book, std::string& error);
void singleCore();
unsigned cores();

struct Placement {
    PageCorners corners{};
    double widthPx = 0;
};
Placement randomPlacement(const PageImage& page, const CameraIntrinsics& k, double widthPx,
                          double tiltDegrees, std::mt19937& rng);
// A band over `share` of the page from one of its sides.
PageCorners coverShare(const PageCorners& corners, double share, std::mt19937& rng);
double cornerError(const PageCorners& a, const PageCorners& b);
// The middle value and the value below which a share `p` of the values lie (0 for none).
double median(std::vector<double> values);
double percentile(std::vector<double> values, double p);

void measureSequences(const Book& book, PageTracker& tracker, const CameraIntrinsics& k, int scale,
                      std::mt19937& rng, const std::optional<std::filesystem::path>& write);
void measureFalseDetections(const Book& book, const CameraIntrinsics& k, int scale, std::mt19937& rng);
void measureSpeed(const Book& book, const CameraIntrinsics& k, int scale, std::mt19937& rng);
void measureButtons(const Book& book, const CameraIntrinsics& k, int scale, std::mt19937& rng,
                    const std::optional<std::filesystem::path>& write);

}  // namespace figures
