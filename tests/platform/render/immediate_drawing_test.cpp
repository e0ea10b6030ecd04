// Drawing into the frame's draw list: immediate-mode line lists under the
// matrix stack, the post-render moment per camera, instanced draws and debug
// lines.
#include "platform/render/immediate_drawing.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/render/graphics.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/post_render.hpp"

namespace arbook::engine::immediate_drawing_test {
namespace {

// One frame at 60 frames per second, in seconds.
constexpr double kFrame = 1.0 / 60.0;

// Draws one line in its post-render moment and counts the cameras it saw.
class LineProbe : public Behaviour {
public:
    // Keeps addresses in the order of the calls, so a test can see how many cameras ran the
    // callback.
    std::vector<const Camera*> cameras;
    void onEnable() override {
        // The callback captures this, so the registration must not outlive the component. The id
        // is kept for taking it back in onDisable.
        id = PostRender::current().add(*this, [this](Camera& camera) {
            cameras.push_back(&camera);
            // The push and pop around the drawing restore the matrix, so one camera's translation
            // does not add to the next one's.
            GL::pushMatrix();
            GL::multMatrix(Matrix4x4::translate(Vector3(1.0f, 0.0f, 0.0f)));
            GL::begin(GL::Lines);
            GL::color(Color(1.0f, 0.0f, 0.0f, 1.0f));
            GL::vertex3(0.0f, 0.0f, 0.0f);
            GL::vertex3(0.0f, 1.0f, 0.0f);
            GL::end();
            GL::popMatrix();
        });
    }
    void onDisable() override {
        // Uses find and checks for null instead of calling current, so switching off when there is
        // no PostRender does nothing.
        if (PostRender* postRender = PostRender::find()) postRender->remove(id);
    }
    // Names the latest registration. Each onEnable overwrites it, after onDisable has removed the
    // previous one.
    std::uint64_t id = 0;
};

class ImmediateDrawingTest : public ::testing::Test {
protected:
    // The object belongs to the fixture's world, and cameras draw in the order they are added
    // here.
    Camera& addCamera(const char* name) { return GameObject::create(name).addComponent<Camera>(); }
    World world;
};

// Two cameras and one probe must give two calls and two line lists, each naming its camera.
TEST_F(ImmediateDrawingTest, PostRenderRunsOncePerEnabledCameraAndStampsTheStackTop) {
    Camera& first = addCamera("First");
    Camera& second = addCamera("Second");
    LineProbe& probe = GameObject::create("Probe").addComponent<LineProbe>();
    world.step(kFrame);
    ASSERT_EQ(probe.cameras.size(), 2u);
    const auto& lists = DrawList::current().lineLists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].camera, &first);
    EXPECT_EQ(lists[1].camera, &second);
    // The translation is stored beside the list. The vertices below keep the coordinates they were
    // given, (0, 1, 0) and not (1, 1, 0).
    EXPECT_EQ(lists[0].matrix, Matrix4x4::translate(Vector3(1.0f, 0.0f, 0.0f)));
    ASSERT_EQ(lists[0].vertices.size(), 2u);
    EXPECT_EQ(lists[0].vertices[1].position, Vector3(0.0f, 1.0f, 0.0f));
    // A depth of zero shows that each push in the callback had its pop.
    EXPECT_EQ(GL::stackDepth(), 0u);

    // The next frame starts a fresh list; a disabled behaviour draws nothing.
    second.setEnabled(false);
    probe.setEnabled(false);
    world.step(kFrame);
    EXPECT_TRUE(DrawList::current().lineLists().empty());
    // Enabling registers the callback anew. The second camera is still off, so one list is
    // expected.
    probe.setEnabled(true);
    world.step(kFrame);
    EXPECT_EQ(DrawList::current().lineLists().size(), 1u);
}

TEST_F(ImmediateDrawingTest, MatrixStackMultipliesOnTheRightAndRefusesAnUnmatchedPop) {
    // Begins drawing by hand without a camera, so the stack can be tested without stepping the
    // world.
    GL::beginCamera(nullptr);
    const Matrix4x4 move = Matrix4x4::translate(Vector3(0.0f, 2.0f, 0.0f));
    const Matrix4x4 grow = Matrix4x4::scale(Vector3(3.0f, 3.0f, 3.0f));
    GL::pushMatrix();
    GL::multMatrix(move);
    GL::pushMatrix();
    GL::multMatrix(grow);
    // The newest matrix stands on the right and so acts on a vertex first: a vertex is scaled by 3
    // and then moved up by 2.
    EXPECT_EQ(GL::modelview(), move * grow);
    GL::popMatrix();
    // The pop brings back the matrix saved by the second push, not the identity.
    EXPECT_EQ(GL::modelview(), move);
    GL::popMatrix();
    EXPECT_EQ(GL::modelview(), Matrix4x4::identity());
    // Both pushes have been undone, so a third pop has nothing to restore and must throw.
    EXPECT_THROW(GL::popMatrix(), std::logic_error);

    // An odd vertex count drops the unfinished line; vertices outside a list are ignored.
    GL::vertex3(5.0f, 5.0f, 5.0f);
    GL::begin(GL::Lines);
    GL::vertex3(0.0f, 0.0f, 0.0f);
    GL::vertex3(1.0f, 0.0f, 0.0f);
    GL::vertex3(2.0f, 0.0f, 0.0f);
    // Three vertices make one complete pair and one left over. With the stray vertex from before
    // begin ignored as well, two remain.
    GL::end();
    ASSERT_EQ(DrawList::current().lineLists().size(), 1u);
    EXPECT_EQ(DrawList::current().lineLists()[0].vertices.size(), 2u);
}

TEST_F(ImmediateDrawingTest, InstancedDrawTakesUpTo1023AndDrawsOnlyTheMatricesThatExist) {
    auto mesh = std::make_shared<Mesh>();
    auto material = std::make_shared<Material>();
    // More matrices than one draw may take, so the limit and the number available can be tested
    // separately.
    std::vector<Matrix4x4> matrices(2000, Matrix4x4::identity());
    struct Case {
        std::size_t available;
        int count;
        std::size_t drawn;
    };
    // The number drawn is the smaller of count and available: 1023 of 2000, then 500 when 1023 are
    // asked for. A count of 0 is allowed and draws none.
    for (const Case& c : {Case{2000, 1023, 1023}, Case{500, 1023, 500}, Case{2000, 0, 0}}) {
        Graphics::drawMeshInstanced(mesh.get(), 0, material.get(),
                                    std::span<const Matrix4x4>(matrices.data(), c.available), c.count);
        // Each call adds one entry, so the last one belongs to the current case, even when it is
        // empty.
        EXPECT_EQ(DrawList::current().instancedDraws().back().matrices.size(), c.drawn);
    }
    // One above the limit is refused even though 2000 matrices exist. The request is not cut down
    // to 1023.
    EXPECT_THROW(Graphics::drawMeshInstanced(mesh.get(), 0, material.get(), matrices, 1024),
                 std::invalid_argument);
    EXPECT_THROW(Graphics::drawMeshInstanced(nullptr, 0, material.get(), matrices, 10),
                 MissingReferenceError);
    // The three cases left one entry each, the empty one included, and the two calls that threw
    // left none.
    EXPECT_EQ(DrawList::current().instancedDraws().size(), 3u);
}

TEST_F(ImmediateDrawingTest, DebugLinesShowForTheirDuration) {
    // Lasts half a second. The second line names no duration and is therefore gone after one step.
    Debug::drawLine(Vector3::zero(), Vector3::one(), Color(0.0f, 1.0f, 0.0f, 1.0f), 0.5f);
    Debug::drawLine(Vector3::zero(), Vector3::one(), Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(DrawList::current().debugLines().size(), 2u);
    world.step(0.25);
    EXPECT_EQ(DrawList::current().debugLines().size(), 1u);
    // Now 0.55 seconds have passed, more than the 0.5 of the first line.
    world.step(0.3);
    EXPECT_TRUE(DrawList::current().debugLines().empty());
}

}  // namespace
}  // namespace arbook::engine::immediate_drawing_test
