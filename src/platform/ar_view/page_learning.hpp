#pragma once
// Learning a set of pages on a thread of its own, so that the frames go on
// while it runs (the camera's picture shown, the keys read): the pages of a
// topic take a second or more, the whole book several on one core. The
// thread touches nothing but its own copy of the pages; what it learnt is
// taken on the frame thread once it is done, and the log lines about it are
// written there too.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/camera/camera_settings.hpp"
#include "platform/tracker_cv/page_tracker.hpp"

namespace arbook::engine {

class PageLearning {
public:
    struct Learnt {
        // Null when no page could be learnt (each page's reason in `problems`).
        std::unique_ptr<PageTracker> tracker;
        std::vector<std::string> problems;
        double seconds = 0;
    };

    // Starts learning at once.
    PageLearning(std::vector<PageImage> pages, TrackingSettings settings);
    // Stops the learning at the next page and waits for the thread.
    ~PageLearning();
    PageLearning(const PageLearning&) = delete;
    PageLearning& operator=(const PageLearning&) = delete;

    bool done() const { return done_.load(std::memory_order_acquire); }
    // What was learnt, waiting for the thread if it is not done yet.
    Learnt take();

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    Learnt learnt_;
    std::thread thread_;
};

}  // namespace arbook::engine
