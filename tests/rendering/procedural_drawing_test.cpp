// The line fan, the job-computed helix, the velocity job and the generated
// texture.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/engine_host.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/math/mathf.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/render/hide_flags.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/texture.hpp"
#include "rendering/JobRender.hpp"
#include "rendering/NewBehaviourScript.hpp"
#include "rendering/Texturedraw.hpp"
#include "rendering/jobsample.hpp"

namespace arbook::rendering_test {
namespace {

using namespace engine;

constexpr double kFrame = 1.0 / 60.0;

// Compares each component with an absolute tolerance, since points worked out with sine and cosine
// miss exact zeros slightly.
void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class ProceduralDrawingTest : public ::testing::Test {
protected:
    // The host member is built before this body runs, so the world exists by the time the camera
    // is created in it.
    ProceduralDrawingTest() { GameObject::create("Camera").addComponent<Camera>(); }
    runner::EngineHost host;
};

TEST_F(ProceduralDrawingTest, LineFanSpreadsOverTheCircleInTheObjectsSpace) {
    GameObject& object = GameObject::create("Fan");
    object.transform().setPosition(Vector3(0.0f, 0.0f, 5.0f));
    NewBehaviourScript& fan = object.addComponent<NewBehaviourScript>();
    fan.lineCount = 4;
    fan.radius = 2.0f;
    host.step(kFrame);
    const auto& lists = DrawList::current().lineLists();
    ASSERT_EQ(lists.size(), 1u);
    // The object's place is carried by the matrix, so the vertices stay local: each line begins at
    // zero although the object stands at z = 5.
    EXPECT_EQ(lists[0].matrix, object.transform().localToWorldMatrix());
    ASSERT_EQ(lists[0].vertices.size(), 8u);
    const Vector3 ends[] = {{2.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, {-2.0f, 0.0f, 0.0f}, {0.0f, -2.0f, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const float a = static_cast<float>(i) / 4.0f;
        EXPECT_EQ(lists[0].vertices[2 * i].position, Vector3::zero());
        expectNear(lists[0].vertices[2 * i + 1].position, ends[i]);
        EXPECT_EQ(lists[0].vertices[2 * i].color, Color(a, 1.0f - a, 0.0f, 0.8f));
    }
}

TEST_F(ProceduralDrawingTest, LineMaterialIsMadeOnceBlendedTwoSidedWithoutDepthWrites) {
    GameObject::create("A").addComponent<NewBehaviourScript>().lineCount = 1;
    GameObject::create("B").addComponent<NewBehaviourScript>().lineCount = 0;
    host.step(kFrame);
    const auto& lists = DrawList::current().lineLists();
    ASSERT_EQ(lists.size(), 2u);
    // One line along +X in green; no line at all for a count of 0, the list is still begun and ended.
    ASSERT_EQ(lists[0].vertices.size(), 2u);
    // No radius is set in this test, so the end at x = 3 also pins the script's default radius.
    EXPECT_EQ(lists[0].vertices[1].position, Vector3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(lists[0].vertices[0].color, Color(0.0f, 1.0f, 0.0f, 0.8f));
    EXPECT_TRUE(lists[1].vertices.empty());
    ASSERT_TRUE(NewBehaviourScript::lineMaterial);
    EXPECT_EQ(lists[0].material, lists[1].material);
    const Material& material = *NewBehaviourScript::lineMaterial;
    EXPECT_EQ(material.shaderName(), "Hidden/Internal-Colored");
    EXPECT_EQ(hideFlags(material), HideFlags::HideAndDontSave);
    EXPECT_EQ(material.getInt("_SrcBlend"), 5);
    EXPECT_EQ(material.getInt("_DstBlend"), 10);
    EXPECT_EQ(material.getInt("_Cull"), 0);
    EXPECT_EQ(material.getInt("_ZWrite"), 0);
    // Remembered across a second frame: a material made anew in each frame would show up as a
    // different pointer.
    const Material* first = NewBehaviourScript::lineMaterial.get();
    host.step(kFrame);
    EXPECT_EQ(NewBehaviourScript::lineMaterial.get(), first);
}

TEST(RenderJobTest, InstancesLieOnAHelixTurnedAboutTheirOwnAxis) {
    NativeArray<Matrix4x4> output(300, Allocator::Persistent);
    // The job writes into the same storage that output refers to, which is why its results can be
    // read from output after Execute.
    JobRender::RenderJob job{0.0f, output, 3.0f};
    job.Execute(0);
    // Index 0 at time 0: a pure translation to (0, scale, 0).
    EXPECT_EQ(output[0], Matrix4x4::translate(Vector3(0.0f, 3.0f, 0.0f)));
    job = JobRender::RenderJob{1.5f, output, 2.0f};
    job.Execute(250);
    // Index 250 divided by 100. With time 1.5 the angle is 4 radians, which puts p at about
    // (-1.51, -1.31, 5).
    const float u = 2.5f;
    const Vector3 p(2.0f * std::sin(1.5f + u), 2.0f * std::cos(1.5f + u), 2.0f * u);
    expectNear(output[250].multiplyPoint(Vector3::zero()), p);
    // The axis through the origin and p is kept; the rotation angle is 10 t + i.
    expectNear(output[250].multiplyVector(p.normalized()), p.normalized());
    // 10 x 1.5 + 250 gives 265 degrees. The kept axis alone would pass for whatever angle was
    // used, so a vector off the axis is turned as well.
    Quaternion expected = Quaternion::angleAxis(15.0f + 250.0f, p);
    expectNear(output[250].multiplyVector(Vector3(1.0f, 0.0f, 0.0f)), expected * Vector3(1.0f, 0.0f, 0.0f));
    output.dispose();
}

// The helix frame works out groups of instances side by side. Every
// instance of a range, tails and odd starts included, must be the matrix the
// one-by-one path gives and the formula's, worked out in double, at times and
// indices that cover every quarter turn and large angles.
TEST(RenderJobTest, RangesMatchTheOneByOnePathAndTheFormula) {
    // begin is included and end is not, so equal values mean an empty range.
    struct Case {
        float time, scale;
        int begin, end;
    };
    // Among these are a negative scale, starts at 3, 5 and 17, an empty range at 17, the last 17
    // slots of the buffer, and a scale of 0, where p has no length and so gives no axis.
    const Case cases[] = {
        {0.0f, 3.0f, 0, 20000},  {1.0f / 60.0f, 3.0f, 0, 20000}, {7.25f, -2.0f, 3, 4100},
        {1000.0f, 0.5f, 17, 17}, {86400.0f, 3.0f, 5, 2000},      {123.456f, 3.0f, 99'983, 100'000},
        {0.0f, 0.0f, 0, 40},
    };
    const std::size_t size = 100'000;
    NativeArray<Matrix4x4> output(size, Allocator::Persistent), single(size, Allocator::Persistent);
    std::vector<Matrix4x4> kept(size);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "time " << c.time << " scale " << c.scale << " [" << c.begin << ", " << c.end << ")");
        JobRender::RenderJob job{c.time, output, c.scale};
        // The range writes each matrix both to output and to the plain vector kept, and the loop
        // below compares the two with the one-by-one result.
        job.executeRange(static_cast<std::size_t>(c.begin), static_cast<std::size_t>(c.end), kept);
        JobRender::RenderJob one{c.time, single, c.scale};
        int faults = 0;
        // Stops a case after about five faults, so a broken formula does not print thousands of
        // failures. The count is tested once per instance, so one bad matrix can push it past
        // five.
        for (int i = c.begin; i < c.end && faults < 5; ++i) {
            const std::size_t at = static_cast<std::size_t>(i);
            one.Execute(i);
            if (!(output[at] == single[at]) || !(kept[at] == single[at])) {
                ADD_FAILURE() << "instance " << i << " differs from the one-by-one path";
                ++faults;
            }
            const float u = static_cast<float>(i) / 100.0f;
            // The sum is made in float and widened afterwards, so the reference starts from the
            // same rounded angle as the job. At time 86400 neighbouring floats are about 0.008
            // apart, and a sum in double could differ by far more than the tolerance allows.
            const double a = static_cast<double>(c.time + u);
            const double p[3] = {c.scale * std::sin(a), c.scale * std::cos(a),
                                 static_cast<double>(c.scale * u)};
            const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            // The half angle is rounded in float and doubled afterwards, again to share the job's
            // rounding. At time 7.25, instance 3 turns 72.5 + 3 = 75.5 degrees: about 0.659
            // radians halved, 1.318 in full.
            const double angle =
                2.0 * static_cast<double>((10.0f * c.time + static_cast<float>(i)) * (Mathf::Deg2Rad * 0.5f));
            // Rodrigues' rotation about p / |p| (none where p has no length).
            const double n[3] = {length > 0 ? p[0] / length : 0, length > 0 ? p[1] / length : 0,
                                 length > 0 ? p[2] / length : 0};
            // With no length, cosine 1, sine 0 and a zero axis make the formula below come out as
            // the identity.
            const double cosA = length > 0 ? std::cos(angle) : 1, sinA = length > 0 ? std::sin(angle) : 0;
            for (int row = 0; row < 3; ++row) {
                for (int col = 0; col < 3; ++col) {
                    // One entry of the axis's cross-product matrix. 3 - row - col picks the
                    // component that is neither row nor column: (0, 1) gives -n[2] and (0, 2)
                    // gives +n[1].
                    const double cross =
                        row == col ? 0.0 : ((col - row + 3) % 3 == 1 ? -1.0 : 1.0) * n[3 - row - col];
                    const double expected =
                        (row == col ? cosA : 0.0) + (1 - cosA) * n[row] * n[col] + sinA * cross;
                    if (std::abs(single[at](row, col) - expected) > 2e-5) {
                        ADD_FAILURE() << "instance " << i << " rotation (" << row << ", " << col << ") is "
                                      << single[at](row, col) << ", not " << expected;
                        ++faults;
                    }
                }
                // The tolerance is absolute up to a size of 1 and relative beyond it, because z
                // grows with the index: near instance 99,999 at scale 3 it is about 3000, which
                // allows 0.03.
                if (std::abs(single[at](row, 3) - p[row]) > 1e-5 * std::max(1.0, std::abs(p[row]))) {
                    ADD_FAILURE() << "instance " << i << " position " << row << " is " << single[at](row, 3)
                                  << ", not " << p[row];
                    ++faults;
                }
            }
        }
    }
    // Angles past any a float still gives a fraction of a turn for stay a
    // rotation: no axis stretched, nothing undefined.
    for (float time : {1.0e9f, -3.0e12f, 1.0e16f, 3.0e20f}) {
        SCOPED_TRACE(time);
        JobRender::RenderJob job{time, output, 3.0f};
        // At time 1e9 neighbouring floats are 64 apart, so the index's share of the angle is lost
        // in rounding. That leaves no exact position or turn worth comparing, so just the length
        // of each matrix column is checked.
        job.executeRange(0, 64, kept);
        for (std::size_t i = 0; i < 64; ++i)
            for (int col = 0; col < 3; ++col) {
                const Vector3 axis(kept[i](0, col), kept[i](1, col), kept[i](2, col));
                ASSERT_NEAR(axis.magnitude(), 1.0f, 1e-4f) << "instance " << i << " column " << col;
            }
    }
    output.dispose();
    single.dispose();
}

class JobRenderTest : public ProceduralDrawingTest {
protected:
    // The batch holds the set-up together, so the buffers are sized from the computeSize given
    // here and not from the default. The first test relies on it: matrices already has 5000
    // entries before a frame has run.
    JobRender& make(int computeSize) {
        host.world().beginBatch();
        JobRender& render = GameObject::create("Helix").addComponent<JobRender>();
        render.computeSize = computeSize;
        render.mesh = mesh.get();
        render.mat = material.get();
        host.world().endBatch();
        return render;
    }
    // The component is handed raw pointers to these two, so the fixture keeps them alive through
    // the test body.
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    std::shared_ptr<Material> material = std::make_shared<Material>();
};

TEST_F(JobRenderTest, EachFrameComputesEveryInstanceAndDrawsTheFirst1023) {
    JobRender& render = make(5000);
    ASSERT_EQ(render.matrices.size(), 5000u);
    host.step(kFrame);
    // Read after the step, so it is the time that frame's job worked with. The expected matrices
    // depend on it exactly.
    const float time = static_cast<float>(host.world().clock().time);
    ASSERT_EQ(DrawList::current().instancedDraws().size(), 1u);
    const InstancedDraw& draw = DrawList::current().instancedDraws()[0];
    EXPECT_EQ(draw.matrices.size(), 1023u);
    EXPECT_EQ(draw.mesh.get(), mesh.get());
    EXPECT_EQ(draw.material.get(), material.get());
    NativeArray<Matrix4x4> expected(5000, Allocator::Persistent);
    JobRender::RenderJob job{time, expected, 3.0f};
    // The first instance, the last one drawn, and the last one computed, which is not drawn: the
    // draw's limit must not shorten the computation.
    for (int i : {0, 1022, 4999}) {
        job.Execute(i);
        EXPECT_EQ(render.matrices[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(render.output[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(draw.matrices[1022], render.matrices[1022]);
    expected.dispose();
}

TEST_F(JobRenderTest, SmallComputeSizeDrawsWhatExistsAndReEnablingStartsFresh) {
    JobRender& render = make(10);
    host.step(kFrame);
    EXPECT_EQ(DrawList::current().instancedDraws()[0].matrices.size(), 10u);
    // A second handle to the same storage. After disabling, it must report the buffer as gone too,
    // which shows that the memory was released and not just the component's own member reset.
    NativeArray<Matrix4x4> before = render.output;
    render.setEnabled(false);
    EXPECT_FALSE(before.isCreated());
    EXPECT_FALSE(render.output.isCreated());
    render.computeSize = 20;
    render.setEnabled(true);
    ASSERT_TRUE(render.output.isCreated());
    EXPECT_EQ(render.output.length(), 20u);
    EXPECT_EQ(render.matrices.size(), 20u);
    // No frame has run since the component was enabled again, so the new buffer must still be all
    // zeros, with nothing left over from the old one.
    for (std::size_t i = 0; i < 20; ++i) ASSERT_EQ(render.output[i], Matrix4x4::zero());
}

// A size past the limit, or one the allocator refuses, is one error line and
// no job: nothing runs over the missing buffer, frame after frame.
TEST_F(JobRenderTest, ASizeOverTheLimitIsOneErrorAndNoJob) {
    // The first size just past the limit, one far above it, and the largest int.
    for (int size : {JobRender::maxComputeSize + 1, 30'000'000, INT_MAX}) {
        SCOPED_TRACE(size);
        LogCapture log;
        // The host lives through all three sizes, so errors are counted as a difference for each
        // round.
        const long errorsBefore = host.engineErrors();
        JobRender& render = make(size);
        // Several frames, because a check repeated in each update would log the error more than
        // once.
        for (int i = 0; i < 3; ++i) host.step(kFrame);
        EXPECT_EQ(host.engineErrors() - errorsBefore, 1);
        // The limit is spelled out in the expected text, so a new maxComputeSize needs this line
        // changed as well.
        EXPECT_EQ(
            log.count("computeSize " + std::to_string(size) + " is over the limit of 1000000; no job runs"),
            1u);
        EXPECT_FALSE(render.output.isCreated());
        EXPECT_TRUE(render.handleCalculate.isCompleted());
        EXPECT_TRUE(DrawList::current().instancedDraws().empty());
        // Destroyed and stepped away before the next round, so the old component takes no part in
        // the next size's frames.
        Object::destroy(&render.gameObject());
        host.step(kFrame);
    }
}

TEST_F(ProceduralDrawingTest, AFanOverTheLineLimitIsOneErrorAndDrawsNothing) {
    LogCapture log;
    GameObject& object = GameObject::create("Fan");
    // Kept inactive while lineCount is set, so the script first becomes active with the oversized
    // count already in place.
    object.setActive(false);
    object.addComponent<NewBehaviourScript>().lineCount = INT_MAX;
    object.setActive(true);
    for (int i = 0; i < 3; ++i) host.step(kFrame);
    EXPECT_EQ(host.engineErrors(), 1);
    EXPECT_EQ(log.count("lineCount 2147483647 is over the limit of 100000"), 1u);
    EXPECT_TRUE(DrawList::current().lineLists().empty());
}

// Disabled between the update that scheduled the job and the late update:
// the job finishes before its buffer is released.
class DisablesHelix : public Behaviour {
public:
    Ref<JobRender> target;
    // Runs in the update phase, which leaves the helix no late update of its own in which to
    // complete the job.
    void update() override { target->setEnabled(false); }
};

TEST_F(JobRenderTest, DisablingBeforeTheLateUpdateCompletesTheJobFirst) {
    // A large count makes it likely that the job is still running when the component is disabled.
    JobRender& render = make(200000);
    DisablesHelix& disabler = GameObject::create("Disabler").addComponent<DisablesHelix>();
    disabler.target = &render;
    host.step(kFrame);
    EXPECT_TRUE(render.handleCalculate.isCompleted());
    EXPECT_FALSE(render.output.isCreated());
    EXPECT_TRUE(DrawList::current().instancedDraws().empty());
    EXPECT_EQ(host.engineErrors(), 0);
}

TEST_F(ProceduralDrawingTest, VelocityJobLogsTheFirstPositionAfterOneStep) {
    LogCapture log;
    GameObject::create("Sample").addComponent<jobsample>();
    // A quarter of a second at 10 units per second upwards from the origin gives the 2.5 in the
    // logged line.
    host.step(0.25);
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_EQ(log.texts()[0], "(0, 2.5, 0)");
}

TEST_F(ProceduralDrawingTest, GeneratedTextureIsTheBitwiseAndFigure) {
    auto shared = std::make_shared<Material>();
    GameObject& object = GameObject::create("Quad");
    object.addComponent<MeshFilter>();
    MeshRenderer& renderer = object.addComponent<MeshRenderer>();
    renderer.setSharedMaterial(shared);
    object.addComponent<Texturedraw>();
    host.step(kFrame);
    // Asked before material() is called below, since that accessor can make the instance itself.
    ASSERT_TRUE(renderer.hasMaterialInstance());
    // The generated texture belongs to this renderer's own material; other users of the shared one
    // must not see it.
    EXPECT_FALSE(shared->mainTexture());
    auto* texture = dynamic_cast<Texture2D*>(renderer.material().mainTexture().get());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 128);
    EXPECT_EQ(texture->height(), 128);
    // One upload for the whole picture, not one for each pixel written.
    EXPECT_EQ(texture->updateCount(), 1u);
    const Color red(1.0f, 0.0f, 0.0f, 1.0f), green(0.0f, 1.0f, 0.0f, 1.0f);
    for (int i = 0; i < 128; ++i) {
        // Along row 0 and column 0 one coordinate is 0, so x & y is 0 and the pixel is green.
        ASSERT_EQ(texture->getPixel(i, 0), green) << i;
        ASSERT_EQ(texture->getPixel(0, i), green) << i;
    }
    // Red marks a non-zero x & y: 1 & 1 is 1 and 127 & 127 is 127. 1 & 2 share no bit, so that
    // pixel is green although neither coordinate is 0.
    EXPECT_EQ(texture->getPixel(1, 1), red);
    EXPECT_EQ(texture->getPixel(127, 127), red);
    EXPECT_EQ(texture->getPixel(1, 2), green);
}

}  // namespace
}  // namespace arbook::rendering_test
