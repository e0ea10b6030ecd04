// The camera chain's view: a page seen by the camera stands at the world's
// origin with the AR camera placed so that the page falls on the screen
// where the camera frame shows it, other pages follow through that camera,
// the frame is the view's background, and nothing is looked at before the AR
// session starts.
#include "platform/ar_view/ar_camera_view.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ar/ar_camera.hpp"
#include "platform/ar/ar_controller.hpp"
#include "platform/ar/image_target.hpp"
#include "platform/ar/object_tracker.hpp"
#include "platform/ar/trackable_event_handler.hpp"
#include "platform/camera/camera_frame.hpp"
#include "platform/camera/camera_settings.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/device/screen.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/camera_background.hpp"
#include "platform/render/texture.hpp"

namespace arbook::engine {
namespace {

// Reports what the test queues, once, and counts the polls.
class QueuedBackend final : public TrackerBackend {
public:
    void poll(std::vector<TrackerReport>& out) override {
        ++polls;
        out.insert(out.end(), queued.begin(), queued.end());
        queued.clear();
    }
    void found(const std::string& name, Vector3 position, Quaternion rotation) {
        queued.push_back({TrackerReportKind::TargetFound, name, position, rotation});
    }
    void lost(const std::string& name) { queued.push_back({TrackerReportKind::TargetLost, name, {}, {}}); }
    std::vector<TrackerReport> queued;
    int polls = 0;
};

CameraFrame gradientFrame(int width, int height, int channels) {
    CameraFrame frame;
    frame.width = width;
    frame.height = height;
    frame.channels = channels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                frame.pixels.push_back(static_cast<std::uint8_t>((x * 7 + y * 31 + c * 80) % 256));
    return frame;
}

class ArCameraViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.setSize(540, 960);
        GameObject& cameraObject = GameObject::create("ARCamera");
        cameraObject.transform().setPosition({0, 3.2f, -3.2f});
        camera = &cameraObject.addComponent<Camera>();
        cameraObject.addComponent<ARCamera>();
        for (const char* name : {"A", "B"}) {
            GameObject& page = GameObject::create(name);
            page.addComponent<ImageTargetBehaviour>().TrackableName = name;
            page.addComponent<DefaultTrackableEventHandler>();
        }
        frame = gradientFrame(640, 480, 3);
        inner = std::make_shared<QueuedBackend>();
        view = std::make_shared<ArCameraView>(
            inner, [this]() -> const CameraFrame& { return frame; },
            [](int w, int h) { return CameraIntrinsics::fromFieldOfView(w, h); });
        world.service<ObjectTracker>().setBackend(view);
    }

    ImageTargetBehaviour& target(const char* name) {
        return *GameObject::find(name)->getComponent<ImageTargetBehaviour>();
    }

    // Where a point of camera space (metres, y up) shows in the frame, and
    // then on the screen: the frame's middle fills the screen's height.
    Vector2 onScreen(Vector3 p) const {
        const CameraIntrinsics k = CameraIntrinsics::fromFieldOfView(frame.width, frame.height);
        const double u = k.cx + k.fx * p.x / p.z, vDown = k.cy - k.fy * p.y / p.z;
        const double scale = 960.0 / frame.height;
        const double left = frame.width * 0.5 - 540.0 / scale * 0.5;
        return {static_cast<float>((u - left) * scale), static_cast<float>((frame.height - vDown) * scale)};
    }

    LogCapture log;
    World world;
    Screen screen;
    ScreenScope screenScope{screen};
    Camera* camera = nullptr;
    CameraFrame frame;
    std::shared_ptr<QueuedBackend> inner;
    std::shared_ptr<ArCameraView> view;
};

TEST_F(ArCameraViewTest, TheCameraIsLookedAtOnceTheArSessionHasStarted) {
    // The menus: no AR camera yet, so no frame is taken from the camera.
    camera->gameObject().setActive(false);
    for (int i = 0; i < 5; ++i) world.step(1.0 / 60);
    EXPECT_EQ(inner->polls, 0);
    EXPECT_EQ(CameraBackground::current().frame(), nullptr);
    // The AR camera starts the session in its first frame, after the
    // tracker's step; the next frame takes the camera's first picture.
    camera->gameObject().setActive(true);
    world.step(1.0 / 60);
    EXPECT_TRUE(ARController::current().hasStarted());
    EXPECT_EQ(inner->polls, 0);
    world.step(1.0 / 60);
    EXPECT_EQ(inner->polls, 1);
    ASSERT_NE(CameraBackground::current().frame(), nullptr);
}

TEST_F(ArCameraViewTest, TheCentrePageStandsAtTheOriginWhereTheFrameShowsIt) {
    world.step(1.0 / 60);
    const Vector3 atA(0.03f, -0.02f, 0.35f);
    const Quaternion turnedA = Quaternion::euler(-60, 10, 5);
    // B lies to the right of A, flat beside it on the same desk.
    const Vector3 atB = atA + turnedA * Vector3(0.25f, 0, 0);
    inner->found("A", atA, turnedA);
    inner->found("B", atB, turnedA);
    world.step(1.0 / 60);

    EXPECT_EQ(view->worldCentre(), "A");
    ASSERT_EQ(target("A").status(), TrackableStatus::Tracked);
    EXPECT_LT(target("A").transform().position().magnitude(), 1e-4f);
    EXPECT_LT(Quaternion::angle(target("A").transform().rotation(), Quaternion::identity()), 0.01f);
    // Lessons are modelled at 1 unit for 10 cm of paper: B is 2.5 units away.
    ASSERT_EQ(target("B").status(), TrackableStatus::Tracked);
    EXPECT_NEAR((target("B").transform().position() - Vector3(2.5f, 0, 0)).magnitude(), 0, 1e-3f);

    // Each page's centre, and a point above A's page, fall where the camera
    // would see them, through the AR camera's projection on this screen.
    const struct {
        const char* what;
        Vector3 world, camera;
    } points[] = {
        {"A's centre", {0, 0, 0}, atA},
        {"B's centre", target("B").transform().position(), atB},
        {"a model 5 cm above A", {0, 0.5f, 0}, atA + turnedA * Vector3(0, 0.05f, 0)},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.what);
        const Vector3 seen = camera->worldToScreenPoint(p.world);
        const Vector2 expected = onScreen(p.camera);
        EXPECT_NEAR(seen.x, expected.x, 0.5f);
        EXPECT_NEAR(seen.y, expected.y, 0.5f);
    }
}

TEST_F(ArCameraViewTest, AnotherPageBecomesTheCentreWhenTheCentreIsLost) {
    world.step(1.0 / 60);
    inner->found("A", {0, 0, 0.3f}, Quaternion::euler(-90, 0, 0));
    world.step(1.0 / 60);
    inner->found("A", {0, 0, 0.3f}, Quaternion::euler(-90, 0, 0));
    world.step(1.0 / 60);
    inner->lost("A");
    inner->found("B", {0.1f, 0, 0.4f}, Quaternion::euler(-70, 0, 0));
    world.step(1.0 / 60);
    EXPECT_EQ(view->worldCentre(), "B");
    EXPECT_LT(target("B").transform().position().magnitude(), 1e-4f);
    EXPECT_EQ(target("A").status(), TrackableStatus::NoPose);
    // Repeated finds are not news: one line per change.
    EXPECT_EQ(log.count("camera: A found"), 1u);
    EXPECT_EQ(log.count("camera: A lost"), 1u);
    EXPECT_EQ(log.count("camera: B found"), 1u);
}

TEST_F(ArCameraViewTest, TheFrameIsTheBackgroundTheRightWayUp) {
    struct Case {
        int width, height, channels;
    };
    std::int64_t index = 0;
    for (const Case c : {Case{640, 480, 3}, Case{3, 5, 1}}) {
        SCOPED_TRACE(c.channels);
        frame = gradientFrame(c.width, c.height, c.channels);
        frame.index = ++index;
        world.step(1.0 / 60);
        world.step(1.0 / 60);
        const Texture2D* shown = CameraBackground::current().frame();
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->width(), c.width);
        // The frame's top-left pixel is the texture's top-left, at row height - 1.
        const Color topLeft = shown->getPixel(0, c.height - 1);
        EXPECT_NEAR(topLeft.r * 255, frame.pixels[0], 0.5);
        const std::size_t last = frame.pixels.size() - static_cast<std::size_t>(c.channels);
        const Color bottomRight = shown->getPixel(c.width - 1, 0);
        EXPECT_NEAR(bottomRight.r * 255, frame.pixels[last], 0.5);
        EXPECT_NEAR(bottomRight.b * 255, frame.pixels[last + (c.channels == 3 ? 2 : 0)], 0.5);
    }
    // A frame that is not one (zero size) leaves the last picture up.
    const Texture2D* before = CameraBackground::current().frame();
    frame = CameraFrame{};
    world.step(1.0 / 60);
    EXPECT_EQ(CameraBackground::current().frame(), before);
}

TEST(CameraBackgroundCropTest, TheFrameFillsTheViewWithoutStretching) {
    const struct {
        int width, height;
        float aspect;
        Rect crop;
    } cases[] = {
        {640, 480, 540.0f / 960.0f, {0.2890625f, 0, 0.421875f, 1}},
        {480, 640, 1920.0f / 1080.0f, {0, 0.2890625f, 1, 0.421875f}},
        {640, 480, 640.0f / 480.0f, {0, 0, 1, 1}},
        {0, 480, 1.0f, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        const Rect r = cameraBackgroundCrop(c.width, c.height, c.aspect);
        EXPECT_NEAR(r.x, c.crop.x, 1e-5f);
        EXPECT_NEAR(r.y, c.crop.y, 1e-5f);
        EXPECT_NEAR(r.width, c.crop.width, 1e-5f);
        EXPECT_NEAR(r.height, c.crop.height, 1e-5f);
    }
}

}  // namespace
}  // namespace arbook::engine
