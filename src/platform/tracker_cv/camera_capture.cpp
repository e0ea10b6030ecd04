/*
 * Reads frames from a device, a video file or a folder of pictures on a worker thread and passes
 * them on through a short queue. open reads the first frame itself, so a source that yields
 * nothing is reported before a thread exists. After that only run uses the Reader, while the queue
 * and the end state are shared under mutex_, with changed_ waking whichever side waits. A recorded
 * source makes the worker wait for room; a device's new frame replaces the queued one.
 */
#include "platform/tracker_cv/camera_capture.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

namespace arbook::engine {

namespace {

namespace fs = std::filesystem;

// How far a file's reader runs ahead of the tracker.
constexpr std::size_t readAhead = 4;
// Frames larger than this are refused rather than allocated.
constexpr int maxSide = 8192;

bool isImageFile(const fs::path& path) {
    std::string ext = path.extension().string();
    // tolower needs a value in unsigned char's range, hence the parameter type; a plain char may
    // be negative.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp" || ext == ".pgm" ||
           ext == ".ppm";
}

// A frame from OpenCV's BGR (or grey) picture; empty for an empty picture.
CameraFrame toFrame(const cv::Mat& image) {
    // A picture over maxSide on either side also comes back empty, and callers take an empty frame
    // as the end or a failure.
    CameraFrame frame;
    if (image.empty() || image.cols > maxSide || image.rows > maxSide) return frame;
    cv::Mat rgb;
    if (image.channels() == 1)
        cv::cvtColor(image, rgb, cv::COLOR_GRAY2RGB);
    else if (image.channels() == 4)
        cv::cvtColor(image, rgb, cv::COLOR_BGRA2RGB);
    else
        cv::cvtColor(image, rgb, cv::COLOR_BGR2RGB);
    if (rgb.depth() != CV_8U) rgb.convertTo(rgb, CV_8U);
    frame.width = rgb.cols;
    frame.height = rgb.rows;
    frame.channels = 3;
    // One block copy is enough because the converted picture owns a continuous buffer without row
    // padding: 640 by 480 gives 921600 bytes.
    frame.pixels.assign(rgb.datastart, rgb.dataend);
    return frame;
}

}  // namespace

// A non-empty images list selects the folder; otherwise video is read. It has no lock of its own,
// so only one thread may use it at a time.
struct CameraCapture::Reader {
    cv::VideoCapture video;
    std::vector<fs::path> images;
    std::size_t nextImage = 0;
    std::string failure;

    // The next frame; an empty frame at the end or on a failure (in `failure`).
    CameraFrame read() {
        if (!images.empty()) {
            while (nextImage < images.size()) {
                const fs::path& path = images[nextImage++];
                cv::Mat image = cv::imread(path.string(), cv::IMREAD_COLOR);
                // An unreadable picture ends the sequence instead of being skipped, since run
                // stops at the first empty frame.
                if (image.empty()) {
                    failure = path.filename().string() + " cannot be read as a picture";
                    return {};
                }
                CameraFrame frame = toFrame(image);
                // The picture did load, so an empty frame here can only mean the size limit.
                if (frame.empty()) failure = path.filename().string() + " is too large a picture";
                return frame;
            }
            return {};
        }
        cv::Mat image;
        try {
            // A plain end of the video leaves failure empty, which sets it apart from a decoding
            // error.
            if (!video.read(image)) return {};
        } catch (const cv::Exception& e) {
            failure = "the video cannot be decoded: " + std::string(e.what());
            return {};
        }
        return toFrame(image);
    }
};

std::unique_ptr<CameraCapture> CameraCapture::open(const std::string& source, std::string& error) {
    // Our own message says what failed; OpenCV's backends would add lines of their own.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
    auto reader = std::make_unique<Reader>();
    std::error_code ec;
    const fs::path path(source);
    bool live = false;
    std::string name = path.filename().string();
    // A path such as "frames/" has no file name, so the name comes from its parent part, "frames".
    if (name.empty()) name = path.parent_path().filename().string();
    if (fs::is_directory(path, ec)) {
        for (const auto& entry : fs::directory_iterator(path, ec))
            if (entry.is_regular_file(ec) && isImageFile(entry.path()))
                reader->images.push_back(entry.path());
        // Directory iteration has no fixed order. The sort compares text, so frame10 comes before
        // frame2 unless the numbers are padded with zeros.
        std::sort(reader->images.begin(), reader->images.end());
        if (reader->images.empty()) {
            error = "the folder " + source + " holds no pictures (.png, .jpg, .bmp)";
            return nullptr;
        }
    } else {
        const bool device = source.rfind("/dev/video", 0) == 0;
        if (!device && !fs::exists(path, ec)) {
            error = source + " does not exist";
            return nullptr;
        }
        try {
            if (device)
                reader->video.open(source, cv::CAP_V4L2);
            else
                reader->video.open(source, cv::CAP_FFMPEG);
        } catch (const cv::Exception& e) {
            error = "the camera " + source + " cannot be opened: " + e.what();
            return nullptr;
        }
        if (!reader->video.isOpened()) {
            error = device ? "the camera " + source + " cannot be opened"
                           : source + " cannot be opened as a video";
            return nullptr;
        }
        live = device;
    }
    CameraFrame first = reader->read();
    if (first.empty()) {
        error = source + ": " + (reader->failure.empty() ? "no frame can be read from it" : reader->failure);
        return nullptr;
    }
    // make_unique cannot reach the private constructor.
    return std::unique_ptr<CameraCapture>(new CameraCapture(std::move(reader), name, live, std::move(first)));
}

// The thread starts last, once the first frame is queued, so no lock is needed before that.
CameraCapture::CameraCapture(std::unique_ptr<Reader> reader, std::string name, bool live, CameraFrame first)
    : reader_(std::move(reader)), name_(std::move(name)), live_(live) {
    first.index = next_++;
    frames_.push_back(std::move(first));
    thread_ = std::thread([this] { run(); });
}

// The flag is set under the mutex so that run cannot miss it between its test and its wait. The
// join lasts until a read in progress returns, and the reader must outlive that read.
CameraCapture::~CameraCapture() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void CameraCapture::run() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // A file waits for the reader; a live camera never does.
            changed_.wait(lock, [&] { return stopping_ || live_ || frames_.size() < readAhead; });
            if (stopping_) return;
        }
        // Read without the lock, so a slow decode does not block latest, ended or problem.
        CameraFrame frame = reader_->read();
        std::lock_guard lock(mutex_);
        if (frame.empty()) {
            ended_ = true;
            problem_ = reader_->failure;
            changed_.notify_all();
            return;
        }
        // The index counts frames read, not frames delivered, so frames a live consumer missed
        // show as gaps.
        frame.index = next_++;
        if (live_) frames_.clear();
        frames_.push_back(std::move(frame));
        changed_.notify_all();
    }
}

// A live source answers at once, with nullopt when nothing new has come. A recorded one waits up
// to five seconds, so nullopt may mean a slow read as well as the end; ended tells them apart.
// Each frame is moved out and delivered once.
std::optional<CameraFrame> CameraCapture::latest() {
    std::unique_lock lock(mutex_);
    if (!live_) changed_.wait_for(lock, std::chrono::seconds(5), [&] { return !frames_.empty() || ended_; });
    if (frames_.empty()) return std::nullopt;
    CameraFrame frame = std::move(frames_.front());
    frames_.pop_front();
    // Wakes run, which may be waiting for room in the queue.
    changed_.notify_all();
    return frame;
}

bool CameraCapture::ended() const {
    std::lock_guard lock(mutex_);
    // Frames still queued after the last read count as not ended, so a consumer that loops on this
    // gets them all.
    return ended_ && frames_.empty();
}

std::string CameraCapture::problem() const {
    // Returns a copy made under the lock, because the worker may set the text at any moment. It
    // can be set while earlier frames are still queued.
    std::lock_guard lock(mutex_);
    return problem_;
}

}  // namespace arbook::engine
