#pragma once
// The long measurements of arbook_tracker_figures, run only when named with
// --part: they take minutes, as their goals are rare events.
#include <random>

#include "tracker_figures_support.hpp"

namespace figures {

// `--part false-long`: 10,000 frames per `scale` that hold no page of the
// database (cluttered desks, photo-like pictures, near-copies of the pages
// and pages of the same kind that are not in the database), through the
// tracker as a camera would feed it; the false pages it reports.
// With `write`, a frame of some sequences goes there as a picture, to look at.
void measureLongFalseDetections(const Book& book, const CameraIntrinsics& k, int scale, std::mt19937& rng,
                                const std::optional<std::filesystem::path>& write);

// `--part button-set`: 100 presses per `scale` on six pages with a button,
// at many distances and tilts, by fingers of several widths from several
// sides, beside sequences that are no press (a hand resting elsewhere on the
// page, a finger beside the button, the page tilting away or leaving).
void measureButtonSet(const Book& book, const CameraIntrinsics& k, int scale, std::mt19937& rng,
                      const std::optional<std::filesystem::path>& write);

// `--part follow`: time per frame while following one page, frames drawn
// beforehand (a profiler sees the following alone).
void measureFollowing(const Book& book, const CameraIntrinsics& k, int scale, std::mt19937& rng);

}  // namespace figures
