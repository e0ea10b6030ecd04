/*
 * Puts the page tracker through two long runs of drawn frames, each with a tracker learnt at its
 * start, and prints totals to stdout. The first shows it desks, photo-like pictures, near-copies
 * and pages it has not learnt, so whatever it reports found counts as false. The second moves a
 * finger over pages with a button and works out from the geometry how much of the button is
 * hidden, then holds the tracker's pressed state against that share. In both, a sequence's random
 * values are drawn first, then each frame is rendered, processed and counted before the next. The
 * generator is shared with the caller, so one more or one fewer draw changes the sequences after
 * it.
 */
#include "tracker_figures_long.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "platform/render/png_image.hpp"
#include "platform/tracker_cv/synthetic_camera.hpp"

namespace figures {

namespace {

double uniform(std::mt19937& rng, double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(rng);
}

// A frame as a PNG picture named `name` in `folder`.
void writeFrame(const std::filesystem::path& folder, const std::string& name, const CameraFrame& f) {
    DecodedImage image;
    image.width = f.width;
    image.height = f.height;
    // The picture is built as RGBA. A frame without three channels has its first channel repeated
    // as red, green and blue, which gives a grey picture; alpha is full throughout.
    for (std::size_t i = 0; i < static_cast<std::size_t>(f.width) * f.height; ++i) {
        for (int c = 0; c < 3; ++c)
            image.rgba.push_back(f.pixels[i * f.channels + (f.channels == 3 ? c : 0)]);
        image.rgba.push_back(255);
    }
    std::vector<std::uint8_t> png;
    std::string error;
    std::filesystem::create_directories(folder);
    if (encodePng(image, png, error))
        std::ofstream(folder / (name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

PageImage fromMat(const std::string& name, const cv::Mat& grey) {
    PageImage page;
    page.name = name;
    page.width = grey.cols;
    page.height = grey.rows;
    // Copies the whole buffer in one go, which needs a matrix of one byte per pixel without gaps
    // between rows. The matrices passed here are allocated whole; a view into a larger one would
    // bring its parent's pixels along. The width in metres is left for the caller to set.
    page.grey.assign(grey.datastart, grey.dataend);
    return page;
}

// Noise summed over octaves: the soft unevenness of real surfaces.
cv::Mat fractal(int width, int height, cv::RNG& rng, int octaves, double amplitude) {
    // The sum is kept in floating point because the noise lies around zero and its negative half
    // must survive until the caller adds a base tone.
    cv::Mat sum(height, width, CV_32F, cv::Scalar(0));
    for (int o = 0; o < octaves; ++o) {
        // Each octave halves both the cell and the strength: six octaves at amplitude 14 go from
        // 128-pixel cells at 14 down to 4-pixel cells at about 0.44. The lower limit of 2 keeps
        // the divisions below valid at high octave counts.
        const int cell = std::max(2, 128 >> o);
        // The two extra cells make up for the rounded division and give the cubic resize something
        // to blend even in a small picture: 1200 / 128 gives 9, so 11 columns.
        cv::Mat small(height / cell + 2, width / cell + 2, CV_32F), big;
        rng.fill(small, cv::RNG::NORMAL, 0, amplitude / (1 << o));
        cv::resize(small, big, cv::Size(width, height), 0, 0, cv::INTER_CUBIC);
        sum += big;
    }
    return sum;
}

std::string word(cv::RNG& rng) {
    std::string w;
    // The upper bound of cv::RNG's uniform is left out for integers, so a word has 2 to 9 letters
    // from a to z.
    for (int n = rng.uniform(2, 10); n > 0; --n) w += static_cast<char>('a' + rng.uniform(0, 26));
    return w;
}

// A crowded desk seen from above: wood, sheets with lines of words, sticky
// notes, pens, mugs, a keyboard's grid of keys, printed scraps.
PageImage clutteredDesk(std::uint32_t seed) {
    constexpr int width = 1200, height = 900;
    // All the randomness comes from this local generator, so a seed gives the same desk again and
    // the caller's generator is not touched.
    cv::RNG rng(seed);
    cv::Mat grain = fractal(width, height, rng, 4, 10);
    cv::Mat desk(height, width, CV_8U);
    // The wood is a sine down the rows, about 90 pixels from band to band, whose phase the grain
    // bends: a grain value of 10 shifts it by 1.2 radians. The grain is also added to the tone
    // itself.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            desk.at<std::uint8_t>(y, x) = cv::saturate_cast<std::uint8_t>(
                100 + 18 * std::sin(y * 0.07 + grain.at<float>(y, x) * 0.12) + grain.at<float>(y, x));
    // Later objects cover earlier ones. Positions start at -50 so that some are cut by the top or
    // left edge; OpenCV clips what falls outside.
    for (int i = 0; i < 90; ++i) {
        const cv::Point a(rng.uniform(-50, width), rng.uniform(-50, height));
        const int ink = rng.uniform(0, 256);
        switch (rng.uniform(0, 6)) {
            case 0: {  // a sheet with lines of words
                const cv::Point size(rng.uniform(120, 320), rng.uniform(120, 360));
                cv::rectangle(desk, a, a + size, cv::Scalar(rng.uniform(200, 250)), -1);
                // The step is drawn again after each line, so the spacing is uneven, as on mixed
                // sheets.
                for (int y = a.y + 24; y < a.y + size.y - 10; y += rng.uniform(14, 26)) {
                    // The line is filled at a guess of seven pixels per character. A sheet 200
                    // pixels wide needs 170 pixels, so words are added until there are at least 25
                    // characters; the last one may run past the edge.
                    std::string line;
                    while (static_cast<int>(line.size()) * 7 < size.x - 30) line += word(rng) + " ";
                    cv::putText(desk, line, {a.x + 10, y}, cv::FONT_HERSHEY_PLAIN, rng.uniform(0.7, 1.1),
                                cv::Scalar(rng.uniform(10, 90)), 1, cv::LINE_AA);
                }
                break;
            }
            case 1:  // a sticky note
                cv::rectangle(desk, a, a + cv::Point(70, 70), cv::Scalar(rng.uniform(150, 230)), -1);
                cv::putText(desk, word(rng), a + cv::Point(6, 40), cv::FONT_HERSHEY_SCRIPT_SIMPLEX, 0.8,
                            cv::Scalar(40), 2, cv::LINE_AA);
                break;
            case 2:  // a pen
                cv::line(desk, a, a + cv::Point(rng.uniform(-150, 150), rng.uniform(-150, 150)),
                         cv::Scalar(ink), rng.uniform(4, 12), cv::LINE_AA);
                break;
            case 3:  // a mug seen from above
                cv::circle(desk, a, rng.uniform(25, 50), cv::Scalar(ink), -1, cv::LINE_AA);
                cv::circle(desk, a, rng.uniform(15, 24), cv::Scalar(rng.uniform(20, 80)), -1, cv::LINE_AA);
                break;
            case 4: {  // a keyboard's keys
                // Twelve keys by five with gaps of 4 pixels: a key of 20 makes a block of 284 by
                // 116.
                const int key = rng.uniform(18, 30);
                for (int r = 0; r < 5; ++r)
                    for (int c = 0; c < 12; ++c) {
                        const cv::Point k(a.x + c * (key + 4), a.y + r * (key + 4));
                        // The ink is squeezed into 170 to 255, so the keys stay light enough for
                        // their dark letters to show.
                        cv::rectangle(desk, k, k + cv::Point(key, key), cv::Scalar(ink / 3 + 170), -1);
                        cv::putText(desk, std::string(1, static_cast<char>('A' + rng.uniform(0, 26))),
                                    k + cv::Point(5, key - 6), cv::FONT_HERSHEY_SIMPLEX, 0.4, cv::Scalar(30),
                                    1, cv::LINE_AA);
                    }
                break;
            }
            // The draw gives 0 to 5, so this takes the 5: a loose printed word.
            default:
                cv::putText(desk, word(rng), a, cv::FONT_HERSHEY_SIMPLEX, rng.uniform(0.4, 1.6),
                            cv::Scalar(ink), rng.uniform(1, 3), cv::LINE_AA);
                break;
        }
    }
    return fromMat("desk", desk);
}

// A picture like a photograph: a sky and ground of soft light, blurred
// shapes at every size, hard-edged buildings, leaf-like fine texture.
PageImage photoLike(std::uint32_t seed) {
    constexpr int width = 1200, height = 900;
    cv::RNG rng(seed);
    // The picture stays in floating point until the end, so layers may push a tone below 0 or
    // above 255 and later ones bring it back, with nothing clipped on the way.
    cv::Mat photo = fractal(width, height, rng, 6, 14);
    const int horizon = rng.uniform(height / 4, height * 3 / 4);
    const double sky = rng.uniform(150, 230), ground = rng.uniform(40, 130);
    // The row is a view of the same pixels, so adding to it changes the photo. The sky darkens
    // towards the horizon and the ground lightens below it: a sky of 200 with the horizon at row
    // 400 has come down to about 180 there.
    for (int y = 0; y < height; ++y)
        photo.row(y) += y < horizon ? sky - y * 0.05 : ground + (y - horizon) * 0.04;
    for (int i = 0; i < 40; ++i) {
        // Each shape gets an empty layer of its own, so the blur softens that shape and leaves
        // what is already in the photo as it is. The layer is added, which lightens or darkens
        // what lies under it by up to 60.
        cv::Mat blob(height, width, CV_32F, cv::Scalar(0));
        const cv::Point c(rng.uniform(0, width), rng.uniform(0, height));
        const cv::Size axes(rng.uniform(10, 200), rng.uniform(10, 200));
        cv::ellipse(blob, c, axes, rng.uniform(0, 180), 0, 360, cv::Scalar(rng.uniform(-60, 60)), -1,
                    cv::LINE_AA);
        cv::GaussianBlur(blob, blob, cv::Size(0, 0), rng.uniform(1.0, 12.0));
        photo += blob;
    }
    // These come after the blurred shapes and replace the tone rather than add to it, which keeps
    // their edges hard. They reach 20 rows below the horizon so that they stand on the ground.
    for (int i = 0; i < 8; ++i) {  // buildings, poles, windows
        const int x = rng.uniform(0, width), w = rng.uniform(20, 160),
                  top = rng.uniform(horizon / 3, horizon);
        const double tone = rng.uniform(30, 200);
        cv::rectangle(photo, {x, top}, {x + w, horizon + 20}, cv::Scalar(tone), -1);
        // Windows repeat every 24 rows and 18 columns at half the wall's tone. Even the narrowest
        // building, 20 pixels wide, gets one column, because x + 6 is still less than x + 10.
        for (int wy = top + 10; wy < horizon; wy += 24)
            for (int wx = x + 6; wx < x + w - 10; wx += 18)
                cv::rectangle(photo, {wx, wy}, {wx + 8, wy + 12}, cv::Scalar(tone * 0.5), -1);
    }
    cv::Mat leaves(height, width, CV_32F);
    rng.fill(leaves, cv::RNG::NORMAL, 0, 20);
    cv::GaussianBlur(leaves, leaves, cv::Size(0, 0), 1.2);
    // Coarse noise cut at 0.8 gives a mask of zeros and ones, so the fine texture appears in
    // patches instead of over the whole picture.
    cv::Mat mask = fractal(width, height, rng, 2, 1), m;
    cv::threshold(mask, m, 0.8, 1.0, cv::THRESH_BINARY);
    photo += leaves.mul(m);
    cv::GaussianBlur(photo, photo, cv::Size(0, 0), 0.8);
    cv::Mat out;
    // Rounds and clamps to 0 to 255; this is where tones outside the range are cut.
    photo.convertTo(out, CV_8U);
    return fromMat("photo", out);
}

// Corners of a picture larger than the frame that fills it, turned by
// `turn` degrees, its far edge narrowed by `narrow` (a desk seen tilted),
// moved by (dx, dy) frame pixels.
PageCorners fillingTheFrame(double turn, double narrow, double dx, double dy) {
    const double a = turn * CV_PI / 180, c = std::cos(a), s = std::sin(a);
    // Half sizes of a picture of 1120 by 840 around the frame's centre at (320, 240). The excess
    // over 640 by 480 leaves room for the turn and the drift: with narrow at 0.7 the far edge
    // still reaches 392 pixels to each side, where the frame needs 320.
    const double hw = 560, hh = 420;
    // The order is top left, top right, bottom right, bottom left, the one the homographies
    // further down pair with the unit square.
    const std::array<cv::Point2d, 4> local = {{{-hw * narrow, -hh}, {hw * narrow, -hh}, {hw, hh}, {-hw, hh}}};
    PageCorners out{};
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = {static_cast<float>(320 + dx + c * local[i].x - s * local[i].y),
                  static_cast<float>(240 + dy + s * local[i].x + c * local[i].y)};
    return out;
}

}  // namespace

void measureLongFalseDetections(const Book& book, const CameraIntrinsics& k, int scale, std::mt19937& rng,
                                const std::optional<std::filesystem::path>& write) {
    TrackingSettings settings;
    std::vector<std::string> problems;
    auto tracker = PageTracker::learn(book.pages, settings, problems);
    if (!tracker) return;
    // What each sequence shows; none holds a page of the database.
    const char* kinds[] = {"cluttered desk",
                           "photo-like picture",
                           "near-copy on a cluttered desk",
                           "page not in the book on a photo",
                           "near-copy and other page, wood",
                           "photo and near-copy on a desk"};
    // With 250 sequences per scale step this makes 10,000 frames. The kinds take turns, so at
    // scale 1 the first four get 42 sequences each and the last two 41.
    constexpr int kindCount = 6, framesPerSequence = 40;
    std::array<int, kindCount> frames{}, found{}, framesShown{}, single{}, singleTried{};
    std::map<std::string, int> namesFound;
    std::vector<TrackerReport> reports;
    const int sequences = 250 * scale;
    for (int s = 0; s < sequences; ++s) {
        const int kind = s % kindCount;
        const std::uint32_t seed = static_cast<std::uint32_t>(rng());
        // The pictures live outside the frame loop because the shots hold pointers to them, and so
        // that a sequence keeps one background. The fifth kind has none and uses the synthetic
        // camera's own busy desk.
        std::optional<PageImage> background;
        if (kind == 0 || kind == 2 || kind == 5) background = clutteredDesk(seed);
        if (kind == 1 || kind == 3) background = photoLike(seed);
        std::optional<PageImage> photoPrint;
        if (kind == 5) {
            photoPrint = photoLike(seed + 1);
            // The made picture has no printed size yet, and it is placed like a page below, so it
            // is given one.
            photoPrint->widthMetres = 0.15f;
        }
        const double turn0 = uniform(rng, -30, 30), narrow = uniform(rng, 0.7, 1.0);
        const double vx = uniform(rng, -2, 2), vy = uniform(rng, -1.5, 1.5), spin = uniform(rng, -0.3, 0.3);
        // The copy, the other page and all three placements are drawn for every kind, used or not.
        // Without a photo print the copy takes its place in the third one, whose result is then
        // not used.
        const PageImage& copy = book.nearCopies[rng() % book.nearCopies.size()];
        const PageImage& other = book.extra[rng() % book.extra.size()];
        const Placement copyAt = randomPlacement(copy, k, uniform(rng, 160, 420), uniform(rng, 0, 45), rng);
        const Placement otherAt = randomPlacement(other, k, uniform(rng, 160, 300), uniform(rng, 0, 45), rng);
        const Placement photoAt = randomPlacement(photoPrint ? *photoPrint : copy, k, uniform(rng, 200, 360),
                                                  uniform(rng, 0, 30), rng);
        const double blur = uniform(rng, 0, 1.5), noise = uniform(rng, 1, 4), gain = uniform(rng, 0.6, 1.1);
        for (int f = 0; f < framesPerSequence; ++f) {
            SyntheticShot shot;
            shot.seed = static_cast<std::uint32_t>(rng());
            shot.busyDesk = kind == 4;
            shot.blurSigma = blur;
            shot.noiseSigma = noise;
            shot.gain = gain;
            // The background goes in first and the smaller pages after it.
            if (background)
                shot.pages.push_back(
                    {&*background, fillingTheFrame(turn0 + spin * f, narrow, vx * f, vy * f)});
            // Shifts all four corners alike, so a page slides without changing shape. At 0.7 the
            // last frame, number 39, has it 27.3 pixels across and 8.2 down; the opposite signs
            // below make the pages drift in different directions.
            auto moved = [&](const Placement& p, double along) {
                PageCorners c = p.corners;
                for (auto& point : c) {
                    point.x += static_cast<float>(f * along);
                    point.y += static_cast<float>(f * along * 0.3);
                }
                return c;
            };
            if (photoPrint) shot.pages.push_back({&*photoPrint, moved(photoAt, -0.5)});
            if (kind == 2 || kind == 4 || kind == 5) shot.pages.push_back({&copy, moved(copyAt, 0.7)});
            if (kind == 3 || kind == 4) shot.pages.push_back({&other, moved(otherAt, -0.6)});
            const CameraFrame frame = renderShot(shot);
            // One picture from the middle of each of the first 24 sequences, which is four of
            // every kind.
            if (write && s < 24 && f == framesPerSequence / 2)
                writeFrame(*write, "false_" + std::to_string(s) + "_" + std::to_string(kind), frame);
            reports.clear();
            tracker->process(frame, k, reports);
            // Reports count the moments a page is found, while the page states below count how
            // long it is held: one wrong page reported once and kept for 12 frames adds 1 to the
            // first and 12 to the second.
            for (const auto& r : reports)
                if (r.kind == TrackerReportKind::TargetFound) {
                    ++found[kind];
                    ++namesFound[r.name];
                }
            bool shown = false;
            for (const auto& p : tracker->pages()) shown = shown || p.found;
            framesShown[kind] += shown ? 1 : 0;
            // Frames 5, 15, 25 and 35 are also tried by themselves, 1,000 tries at scale 1. An
            // empty name means no page was seen.
            if (f % 10 == 5) {
                ++singleTried[kind];
                single[kind] += tracker->detectOnce(frame).name.empty() ? 0 : 1;
            }
            ++frames[kind];
        }
        if ((s + 1) % 25 == 0) {
            // Progress goes to stderr, so the figures on stdout can be redirected without it.
            int all = 0;
            for (int v : found) all += v;
            std::fprintf(stderr, "  false-long: %d frames, %d false pages so far\n",
                         (s + 1) * framesPerSequence, all);
        }
    }
    int allFrames = 0, allFound = 0, allShown = 0, allSingle = 0, allTried = 0;
    for (int i = 0; i < kindCount; ++i) {
        allFrames += frames[i];
        allFound += found[i];
        allShown += framesShown[i];
        allSingle += single[i];
        allTried += singleTried[i];
    }
    std::printf(
        "false detections, long run: %d frames without a page of the database, in %d sequences of %d\n",
        allFrames, sequences, framesPerSequence);
    // The rate is scaled so that runs of different length compare: 3 pages in 20,000 frames print
    // as 1.50.
    std::printf("  pages reported found: %d (%.2f per 10,000 frames); frames showing a found page: %d\n",
                allFound, 10000.0 * allFound / std::max(1, allFrames), allShown);
    std::printf("  single-frame detections: %d of %d frames tried\n", allSingle, allTried);
    for (int i = 0; i < kindCount; ++i)
        std::printf("  %-32s %5d frames: found %d, frames shown %d, single-frame %d/%d\n", kinds[i],
                    frames[i], found[i], framesShown[i], single[i], singleTried[i]);
    for (const auto& [name, n] : namesFound) std::printf("  falsely found: %s %d times\n", name.c_str(), n);
}

namespace {

// Holds its own copy of the page, so the shots can point at it for as long as the list lives. The
// button's rectangle is in fractions of the page's width and height, measured from the top left.
struct ButtonPage {
    PageImage page;
    Rect button;
};

// Six pages with a button: the book's own, and five of its other pages with
// a button drawn at another place and size.
std::vector<ButtonPage> buttonPages(const Book& book, std::vector<PageImage>& database) {
    // The caller's list is replaced by the whole book. The pages that gain a button are then
    // swapped in at the same index, so the tracker learns the very pictures the shots show.
    database = book.pages;
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < book.pages.size(); ++i)
        if (!book.pages[i].buttons.empty()) chosen.push_back(i);
    // All of these lie inside the page: the first spans 0.6 to 0.9 across and 0.78 to 0.92 down.
    const Rect places[] = {Rect(0.6f, 0.78f, 0.3f, 0.14f), Rect(0.7f, 0.82f, 0.2f, 0.1f),
                           Rect(0.66f, 0.68f, 0.26f, 0.12f), Rect(0.62f, 0.16f, 0.26f, 0.1f),
                           Rect(0.55f, 0.8f, 0.35f, 0.11f)};
    std::size_t place = 0;
    // Every fifth page is considered. One that has a button already, or has no art to redraw, is
    // passed over without using up a place; a short book gives fewer than five.
    for (std::size_t i = 0; i < book.pages.size() && place < std::size(places); i += 5) {
        if (!book.pages[i].buttons.empty() || i >= book.arts.size()) continue;
        PageArt art = book.arts[i];
        art.buttons.push_back({"Press" + art.name, places[place]});
        // The page is drawn again with the button in its art, so the button is part of the print.
        // The same name and rectangle are then listed on the page for the tracker.
        PageImage page = greyPage(art.name, drawPage(art, 1000), &book.pages[i]);
        page.buttons.push_back({art.buttons.back().name, places[place]});
        database[i] = std::move(page);
        chosen.push_back(i);
        ++place;
    }
    std::vector<ButtonPage> out;
    // Taking the first button is valid because each chosen page has one: its own, or the one just
    // added.
    for (std::size_t i : chosen) out.push_back({database[i], database[i].buttons.front().rect});
    return out;
}

// A page point's frame position, from the page-to-frame homography.
cv::Point2d onFrame(const cv::Matx33d& h, double across, double down) {
    // The division by the third coordinate is what makes the mapping a perspective one.
    const cv::Vec3d q = h * cv::Vec3d(across, down, 1);
    return {q[0] / q[2], q[1] / q[2]};
}

double segmentDistance(cv::Point2d p, cv::Point2d a, cv::Point2d b) {
    const cv::Point2d ab = b - a;
    // Clamping to the segment gives the finger its round ends. For a segment from (0,0) to (10,0)
    // and the point (13,4), t is held at 1 and the distance is 5. The small minimum avoids
    // dividing by zero when both ends coincide.
    const double t = std::clamp((p - a).dot(ab) / std::max(1e-9, ab.dot(ab)), 0.0, 1.0);
    return cv::norm(p - (a + ab * t));
}

// The share of the button's printed area under the finger (a bar of the
// finger's thickness with a round tip, as the synthetic camera paints it).
double hiddenShare(const PageCorners& corners, const Rect& button, const SyntheticFinger& finger) {
    std::vector<cv::Point2f> to;
    for (const auto& c : corners) to.emplace_back(c.x, c.y);
    const std::vector<cv::Point2f> from = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const cv::Matx33d h(cv::getPerspectiveTransform(from, to));
    const cv::Point2d tip(finger.tip.x, finger.tip.y), root(finger.root.x, finger.root.y);
    int hidden = 0;
    // The share is counted on 16 by 16 points, so one point is worth about 0.4 %. They are spaced
    // evenly on the page, not in the frame, so a tilted button is still measured by its printed
    // area.
    constexpr int n = 16;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // The half step samples the middle of each cell: a button at 0.6 and 0.3 wide starts
            // at about 0.609, not on its edge.
            const cv::Point2d p =
                onFrame(h, button.x + button.width * (i + 0.5) / n, button.y + button.height * (j + 0.5) / n);
            hidden += segmentDistance(p, root, tip) <= finger.thickness * 0.5 ? 1 : 0;
        }
    return static_cast<double>(hidden) / (n * n);
}

bool buttonInFrame(const PageCorners& corners, const Rect& button, const CameraIntrinsics& k) {
    for (int i = 0; i < 4; ++i) {
        // The remainder and the whole-number half of i walk the four corners: 0 is top left, 1 top
        // right, 2 bottom left, 3 bottom right.
        const PagePoint p = pointOnPage(corners, button.x + button.width * (i % 2),
                                        button.y + button.height * static_cast<double>(i / 2));
        // Each corner must lie at least 3 pixels inside the frame: 3 to 636 across and 3 to 476
        // down at 640 by 480.
        if (p.x < 3 || p.y < 3 || p.x > k.width - 4 || p.y > k.height - 4) return false;
    }
    return true;
}

// A finger coming from `angle` degrees in the page's plane (0 from the
// right, 90 from below) whose tip ends at page point `target`, `widthShare`
// times as wide as the button seen across its way in.
SyntheticFinger fingerFrom(const PageCorners& corners, const Rect& button, double angle, cv::Point2d target,
                           double widthShare, double reach) {
    std::vector<cv::Point2f> to;
    for (const auto& c : corners) to.emplace_back(c.x, c.y);
    const std::vector<cv::Point2f> from = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const cv::Matx33d h(cv::getPerspectiveTransform(from, to));
    const double a = angle * CV_PI / 180;
    // The finger starts 1.4 page widths from its target. Page fractions down cover about √2 times
    // the length of those across on a sheet of A-series shape, so the sine is divided by that to
    // keep the angle true on paper: at 90 degrees the root is 0.99 page heights below.
    const cv::Point2d rootOnPage = target + cv::Point2d(std::cos(a), std::sin(a) / std::sqrt(2.0)) * 1.4;
    const cv::Point2d tip = onFrame(h, target.x, target.y), root = onFrame(h, rootOnPage.x, rootOnPage.y);
    // A unit vector square to the finger as seen in the frame. The button's corners are measured
    // along it to get the width that the finger has to cover.
    cv::Point2d across(-(tip - root).y, (tip - root).x);
    across *= 1.0 / std::max(1e-9, cv::norm(across));
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2d p = onFrame(h, button.x + button.width * (i % 2),
                                      button.y + button.height * static_cast<double>(i / 2));
        lo = std::min(lo, p.dot(across));
        hi = std::max(hi, p.dot(across));
    }
    SyntheticFinger finger;
    const double in = std::clamp(reach, 0.0, 1.0);
    finger.root = {static_cast<float>(root.x), static_cast<float>(root.y)};
    // The root stays put and the tip travels along the line to the target: 0 leaves it at the
    // root, 1 puts it on the target.
    finger.tip = {static_cast<float>(root.x + (tip.x - root.x) * in),
                  static_cast<float>(root.y + (tip.y - root.y) * in)};
    // A button 40 pixels wide across the finger, with a share of 1.25, gives 50 pixels. Below 6
    // pixels the thickness is held there.
    finger.thickness = static_cast<float>(std::max(6.0, (hi - lo) * widthShare));
    return finger;
}

}  // namespace

void measureButtonSet(const Book& book, const CameraIntrinsics& k, int scale, std::mt19937& rng,
                      const std::optional<std::filesystem::path>& write) {
    std::vector<PageImage> database;
    const std::vector<ButtonPage> pages = buttonPages(book, database);
    if (pages.empty()) {
        std::printf("button set: no page with a virtual button\n");
        return;
    }
    TrackingSettings settings;
    std::vector<std::string> problems;
    auto tracker = PageTracker::learn(database, settings, problems);
    if (!tracker) return;
    // Kinds 0-3 press the button from one of five sides; then a hand resting
    // elsewhere on the page, a finger beside the button, the page tilting
    // away, the page leaving the frame.
    const char* quietKinds[] = {"around presses", "",       "", "", "hand elsewhere", "finger beside",
                                "tilting away",   "leaving"};
    // Shares between 30 and 75 % are counted as neither pressed nor clear. At scale 1 there are
    // 208 sequences, 26 of each kind, so 104 planned presses.
    constexpr int kindCount = 8, length = 52, pressHidden = 75, clearHidden = 30;
    const double sides[] = {0, 35, 70, 100, 150};
    int presses = 0, inTime = 0, planned = 0;
    std::vector<double> latency;
    std::array<int, kindCount> quiet{}, falseFrames{};
    std::vector<TrackerReport> reports;
    const int sequences = 26 * kindCount * scale;
    for (int s = 0; s < sequences; ++s) {
        const int kind = s % kindCount;
        const ButtonPage& bp = pages[static_cast<std::size_t>(s) % pages.size()];
        const PageImage& page = bp.page;
        const Rect& b = bp.button;
        const double w = page.widthMetres, h = w * page.height / page.width;
        const double width0 = uniform(rng, 180, 440), tilt0 = uniform(rng, 0, 45),
                     turn0 = uniform(rng, -20, 20), roll0 = uniform(rng, -25, 25);
        const double distance = k.fx * w / width0;
        // The side changes after each round of eight kinds, so all kinds of a round share one,
        // give or take 10 degrees.
        const double side = sides[(s / kindCount) % std::size(sides)] + uniform(rng, -10, 10);
        const double widthShare = uniform(rng, 1.05, 1.45), overshoot = uniform(rng, 0.05, 0.35);
        // The casts cut the fraction off: start 10 to 15, rise 2 to 4, hold 8 to 19, fall 2 or 3.
        // Even the slowest finger is gone by frame 41 of 52, which leaves clear frames after every
        // release.
        const int start = static_cast<int>(uniform(rng, 10, 16)), rise = static_cast<int>(uniform(rng, 2, 5)),
                  hold = static_cast<int>(uniform(rng, 8, 20)), fall = static_cast<int>(uniform(rng, 2, 4));
        const double leaveX = uniform(rng, -1, 1), leaveY = uniform(rng, -1, 1);
        const bool tiltTurn = rng() % 2 == 0;
        // Where the finger's tip ends, in page fractions.
        const cv::Point2d centre(b.x + b.width / 2, b.y + b.height / 2);
        const double a = side * CV_PI / 180;
        // The tip goes past the centre, away from the side it comes from, so that the finger
        // crosses the whole button. From the right, with the centre at 0.75, a width of 0.3 and an
        // overshoot of 0.2, it ends at 0.54, beyond the left edge at 0.6.
        cv::Point2d target =
            centre - cv::Point2d(std::cos(a) * b.width, std::sin(a) * b.height) * (0.5 + overshoot);
        double fingerSide = side;
        if (kind == 4) {  // resting on the figure or the title, coming from away from the button
            target = rng() % 2 ? cv::Point2d(uniform(rng, 0.25, 0.5), uniform(rng, 0.25, 0.55))
                               : cv::Point2d(uniform(rng, 0.2, 0.5), 0.08);
            // The angle from the button's centre to the target, with heights stretched by √2 to
            // match widths. Used as the side to come from, it keeps the finger beyond the target,
            // away from the button.
            fingerSide =
                std::atan2((target.y - centre.y) * std::sqrt(2.0), target.x - centre.x) * 180 / CV_PI +
                uniform(rng, -25, 25);
        } else if (kind == 5) {  // just left of the button, from below
            // The tip stops beside the button, yet the finger's thickness can still cover part of
            // it. The hidden share is therefore measured for this kind as well.
            target = {b.x - uniform(rng, 0.04, 0.08), b.y + b.height * 0.3};
            fingerSide = 90 + uniform(rng, -10, 10);
        }
        const bool fingerComes = kind <= 5;
        if (kind <= 3) ++planned;
        std::vector<int> pressedAt;
        std::vector<double> hidden, pressing;
        for (int f = 0; f < length; ++f) {
            double tilt = tilt0, turn = turn0, x = 0.0, y = 0.0;
            // From frame 16 one of the two angles grows by 4 degrees a frame up to 78: a tilt of
            // 30 is 50 at frame 20 and reaches the limit at frame 27.
            if (kind == 6 && f > 15)
                (tiltTurn ? tilt : turn) =
                    std::min(78.0, (tiltTurn ? tilt0 : std::abs(turn0)) + (f - 15) * 4.0);
            if (kind == 7 && f > 15) {
                // The page slides by up to 12 mm a frame on each axis: with leaveX at 0.5 it has
                // moved 0.216 m by the last frame.
                x = (f - 15) * 0.012 * leaveX;
                y = (f - 15) * 0.012 * leaveY;
            }
            const PageCorners corners =
                cornersForPose(static_cast<float>(w), static_cast<float>(h), x, y, distance,
                               tilt + 3 * std::sin(f * 0.2), turn, roll0 + 4 * std::sin(f * 0.1), k);
            SyntheticShot shot;
            shot.seed = static_cast<std::uint32_t>(s * 31 + 5);
            shot.busyDesk = s % 3 == 0;
            shot.noiseSigma = 2;
            shot.blurSigma = s % 4 == 0 ? 0.8 : 0;
            shot.pages.push_back({&page, corners});
            double share = 0;
            if (fingerComes && f >= start) {
                const int t = f - start;
                // With a rise of 3 the finger is a third, two thirds, then all the way in. After
                // the hold a fall of 2 gives one half, then 0, and at 0 no finger is drawn.
                double reach = std::min(1.0, (t + 1.0) / rise);
                if (t >= rise + hold) reach = std::max(0.0, 1.0 - (t - rise - hold + 1.0) / fall);
                if (reach > 0) {
                    shot.finger = fingerFrom(corners, b, fingerSide, target, widthShare, reach);
                    // Measured with the same corners and finger as the shot, so this is the truth
                    // that the tracker's answer is compared with.
                    share = hiddenShare(corners, b, *shot.finger);
                }
            }
            // The unfiltered share is kept as well, because the test for a clear button below
            // needs it even where the button is partly out of the frame.
            hidden.push_back(share * 100);
            // A press counts only with all of the button in the frame: a
            // camera cannot see a finger on a button it does not show.
            pressing.push_back(buttonInFrame(corners, b, k) ? share * 100 : 0.0);
            const CameraFrame frame = renderShot(shot);
            // By this frame the finger is fully in and still held, as the hold lasts at least 8
            // frames. The name carries the sequence, the kind and the hidden percentage.
            if (write && s < 32 && f == start + rise + 2)
                writeFrame(*write,
                           "button_" + std::to_string(s) + "_" + std::to_string(kind) + "_" +
                               std::to_string(static_cast<int>(share * 100)),
                           frame);
            reports.clear();
            tracker->process(frame, k, reports);
            bool pressed = false;
            for (const auto& state : tracker->buttons())
                pressed = pressed || (state.page == page.name && state.pressed);
            pressedAt.push_back(pressed ? 1 : 0);
        }
        // A press: the button mostly hidden for four frames or more.
        for (int f = 0; f < length; ++f) {
            // Only the frame where the share first reaches the limit opens a press, so a long
            // cover is counted once.
            if (pressing[f] >= pressHidden && (f == 0 || pressing[f - 1] < pressHidden)) {
                int run = 0;
                while (f + run < length && pressing[f + run] >= pressHidden) ++run;
                // Too short a cover is not a press. Going on also skips the test for a clear
                // button, which this frame would fail in any case.
                if (run < 4) continue;
                ++presses;
                int seen = -1;
                // The search runs one frame past the end of the cover and stops at the first frame
                // that shows the press.
                for (int g = f; g < std::min(length, f + run + 1) && seen < 0; ++g)
                    if (pressedAt[g]) seen = g;
                // Seen already while the finger was coming counts as at once.
                if (f > 0 && pressedAt[f - 1]) seen = f;
                // The frame where the cover begins counts as 1, so seen two frames later is 3 and
                // still in time. A press that was not seen gets 99, which enters the median and
                // the worst figure too.
                const double l = seen < 0 ? 99 : seen - f + 1;
                latency.push_back(l);
                inTime += l <= 3 ? 1 : 0;
                if (l > 3)
                    std::printf(
                        "    late press: %s, %.0f px wide, tilt %.0f, turn %.0f, finger from %.0f, "
                        "%.2f wide, %d frames covered: seen after %.0f frames\n",
                        page.name.c_str(), width0, tilt0, turn0, fingerSide, widthShare, run, l);
            }
            // A frame with the button in the clear, and not just after it was
            // hidden (a release takes frames too), must show no press.
            bool afterHidden = false;
            // Looks back three frames: if the share falls under 30 % at frame 30, frames 30 to 32
            // are passed over and counting starts again at 33.
            for (int g = std::max(0, f - 3); g < f; ++g)
                afterHidden = afterHidden || hidden[g] >= clearHidden;
            if (hidden[f] < clearHidden && !afterHidden) {
                // The four pressing kinds share the first slot, which is why the names of the next
                // three are empty and their lines are not printed.
                const int as = kind <= 3 ? 0 : kind;
                ++quiet[as];
                falseFrames[as] += pressedAt[f];
            }
        }
        // Each sequence starts afresh.
        for (int f = 0; f < 8; ++f) {
            SyntheticShot empty;
            reports.clear();
            tracker->process(renderShot(empty), k, reports);
        }
    }
    int allQuiet = 0, allFalse = 0;
    for (int i = 0; i < kindCount; ++i) {
        allQuiet += quiet[i];
        allFalse += falseFrames[i];
    }
    std::printf(
        "button set: %d sequences on %zu pages with a button, 180-440 px wide, tilt 0-45, fingers from 5 "
        "sides 1.05-1.45 times the button's width\n",
        sequences, pages.size());
    // Planned counts the sequences meant to press, while presses counts the covers that met the
    // conditions in any kind. The two can therefore differ either way: a button partly out of the
    // frame takes one off, and a finger beside it that hides enough adds one.
    std::printf(
        "  presses (button in the frame and >= %d %% hidden for 4+ frames): %d of %d planned; seen within 3 "
        "frames: %d "
        "(%.1f %%), median latency %.0f, worst %.0f frames\n",
        pressHidden, presses, planned, inTime, 100.0 * inTime / std::max(1, presses), median(latency),
        latency.empty() ? 0.0 : *std::max_element(latency.begin(), latency.end()));
    std::printf("  false presses: %d of %d frames with the button in the clear (%.2f %%)\n", allFalse,
                allQuiet, 100.0 * allFalse / std::max(1, allQuiet));
    for (int i = 0; i < kindCount; ++i)
        if (quiet[i] > 0) std::printf("    %-16s %d of %d frames\n", quietKinds[i], falseFrames[i], quiet[i]);
}

}  // namespace figures
