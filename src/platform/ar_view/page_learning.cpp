/*
 * Learns pages on a background thread; take() joins it before moving the result out, so learnt_ is
 * not read while being written, and the result can be had once.
 */
#include "platform/ar_view/page_learning.hpp"

namespace arbook::engine {

// thread_ is declared last, so the flags and learnt_ exist before the thread touches them.
PageLearning::PageLearning(std::vector<PageImage> pages, TrackingSettings settings)
    : thread_([this, pages = std::move(pages), settings = std::move(settings)] {
          const auto started = std::chrono::steady_clock::now();
          learnt_.tracker = PageTracker::learn(pages, settings, learnt_.problems, &stop_);
          learnt_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
          done_.store(true, std::memory_order_release);
      }) {}

PageLearning::~PageLearning() {
    stop_.store(true, std::memory_order_relaxed);
    if (thread_.joinable()) thread_.join();
}

PageLearning::Learnt PageLearning::take() {
    if (thread_.joinable()) thread_.join();
    return std::move(learnt_);
}

}  // namespace arbook::engine
