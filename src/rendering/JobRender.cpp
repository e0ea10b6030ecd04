#include "rendering/JobRender.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/core/math/mathf.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/world.hpp"
#include "platform/render/graphics.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"

namespace arbook {

using namespace engine;

namespace {

// sin and cos of a float angle without a branch, so that a loop over
// instances runs four lanes at once: the angle is reduced to within an
// eighth of a turn of a quarter turn by subtracting pi/2 in three parts, then
// both series are summed.
struct SinCos {
    float sin;
    float cos;
};

inline SinCos sinCos(float angle) {
    constexpr float twoOverPi = 0.636619772f;
    // pi/2 in three parts: the first has 8 bits, so k * halfPi1 is exact for
    // every quarter count below 2^16 (angles up to 1e5), the last two carry
    // the rest.
    constexpr float halfPi1 = 1.5703125f;
    constexpr float halfPi2 = 4.837512969970703125e-4f;
    constexpr float halfPi3 = 7.54978995489188216e-8f;
    // Adding 1.5 * 2^23 rounds to an integer, which the low bits then hold.
    constexpr float shifter = 12582912.0f;
    // Past this the quarter count would not fit the shifter's bits; a float
    // that large has no fraction of a turn left (its steps are half a radian).
    constexpr float limit = 6.0e6f;
    float x = angle;
    x = x < -limit ? -limit : (x > limit ? limit : x);
    const float shifted = x * twoOverPi + shifter;
    const std::uint32_t quarter = std::bit_cast<std::uint32_t>(shifted);
    const float k = shifted - shifter;
    const float r = ((x - k * halfPi1) - k * halfPi2) - k * halfPi3;
    const float r2 = r * r;
    // |r| <= pi/4: the series' first dropped terms are below 2e-9.
    const float s =
        r + r * r2 * (-1.0f / 6.0f + r2 * (1.0f / 120.0f + r2 * (-1.0f / 5040.0f + r2 * (1.0f / 362880.0f))));
    const float c =
        1.0f + r2 * (-0.5f + r2 * (1.0f / 24.0f + r2 * (-1.0f / 720.0f +
                                                        r2 * (1.0f / 40320.0f + r2 * (-1.0f / 3628800.0f)))));
    // Odd quarters swap the two; sin is negative in quarters 2 and 3, cos in 1 and 2.
    const std::uint32_t swap = ~((quarter & 1u) - 1u);
    const std::uint32_t sBits = std::bit_cast<std::uint32_t>(s), cBits = std::bit_cast<std::uint32_t>(c);
    const std::uint32_t sinBits = ((sBits & ~swap) | (cBits & swap)) ^ ((quarter & 2u) << 30);
    const std::uint32_t cosBits = ((cBits & ~swap) | (sBits & swap)) ^ (((quarter + 1u) & 2u) << 30);
    return {std::bit_cast<float>(sinBits), std::bit_cast<float>(cosBits)};
}

// Instance i's place and turn: p on the helix, and the quaternion of
// angleAxis(10 t + i, p) with its axis already divided by |p| (all zero where
// p is too short to give an axis, which leaves the rotation out).
struct HelixPose {
    float px, py, pz;
    float x, y, z, w;
};

inline HelixPose helixPose(float time, float scale, int index) {
    const float u = static_cast<float>(index) / 100.0f;
    const SinCos around = sinCos(time + u);
    HelixPose pose;
    pose.px = scale * around.sin;
    pose.py = scale * around.cos;
    pose.pz = scale * u;
    const float length = std::sqrt(pose.px * pose.px + pose.py * pose.py + pose.pz * pose.pz);
    const SinCos turn = sinCos((10.0f * time + static_cast<float>(index)) * (Mathf::Deg2Rad * 0.5f));
    // Selects rather than a branch around the division, so lanes run together.
    const bool hasAxis = length > 1e-5f;
    const float s = (hasAxis ? turn.sin : 0.0f) / (hasAxis ? length : 1.0f);
    pose.x = pose.px * s;
    pose.y = pose.py * s;
    pose.z = pose.pz * s;
    pose.w = turn.cos;
    return pose;
}

// TRS(p, angleAxis(10 t + i, p), 1) written out into m: the general helpers
// would add a call and a scale pass per matrix.
inline void writeHelixMatrix(const HelixPose& pose, Matrix4x4& m) {
    const float x = pose.x, y = pose.y, z = pose.z, w = pose.w;
    const float xx = x * x, yy = y * y, zz = z * z;
    const float xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
    m(0, 0) = 1.0f - 2.0f * (yy + zz);
    m(1, 0) = 2.0f * (xy + wz);
    m(2, 0) = 2.0f * (xz - wy);
    m(3, 0) = 0.0f;
    m(0, 1) = 2.0f * (xy - wz);
    m(1, 1) = 1.0f - 2.0f * (xx + zz);
    m(2, 1) = 2.0f * (yz + wx);
    m(3, 1) = 0.0f;
    m(0, 2) = 2.0f * (xz + wy);
    m(1, 2) = 2.0f * (yz - wx);
    m(2, 2) = 1.0f - 2.0f * (xx + yy);
    m(3, 2) = 0.0f;
    m(0, 3) = pose.px;
    m(1, 3) = pose.py;
    m(2, 3) = pose.pz;
    m(3, 3) = 1.0f;
}

}  // namespace

void JobRender::RenderJob::Execute(int index) const {
    Matrix4x4 m;
    writeHelixMatrix(helixPose(time, scale, index), m);
    output.set(static_cast<std::size_t>(index), m);
}

void JobRender::RenderJob::executeRange(std::size_t begin, std::size_t end, std::span<Matrix4x4> kept) const {
    // A group's matrices are worked out side by side (the compiler runs the
    // lanes in vector registers) into a small block, then copied to both
    // arrays: copying a matrix straight after writing it element by element
    // would stall on the stores still in flight.
    constexpr std::size_t lanes = 16;
    Matrix4x4 group[lanes];
    for (std::size_t first = begin; first < end; first += lanes) {
        for (std::size_t lane = 0; lane < lanes; ++lane)
            writeHelixMatrix(helixPose(time, scale, static_cast<int>(first + lane)), group[lane]);
        const std::size_t count = std::min(lanes, end - first);
        for (std::size_t lane = 0; lane < count; ++lane) {
            output.set(first + lane, group[lane]);
            kept[first + lane] = group[lane];
        }
    }
}

JobHandle JobRender::scheduleFrame(JobSystem& system, const RenderJob& job,
                                   const NativeArray<Matrix4x4>& output, std::span<Matrix4x4> kept,
                                   int batchSize) {
    const std::size_t count = std::min(output.span().size(), kept.size());
    return system.scheduleBatches(
        count, static_cast<std::size_t>(std::max(1, batchSize)),
        [job, kept](std::size_t begin, std::size_t end) { job.executeRange(begin, end, kept); });
}

void JobRender::onEnable() {
    // Without its buffer the component does nothing: no job is scheduled over
    // a missing array, and the one error line says why.
    if (computeSize > maxComputeSize)
        throw std::length_error("computeSize " + std::to_string(computeSize) + " is over the limit of " +
                                std::to_string(maxComputeSize) + "; no job runs");
    const std::size_t size = static_cast<std::size_t>(std::max(0, computeSize));
    try {
        NativeArray<Matrix4x4> buffer(size, Allocator::Persistent);
        matrices = std::vector<Matrix4x4>(size);
        output = std::move(buffer);
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("cannot allocate " + std::to_string(size) +
                                 " instance matrices; no job runs");
    }
}

void JobRender::update() {
    if (!output.isCreated()) return;
    RenderJob job{static_cast<float>(World::current().clock().time), output, scale};
    handleCalculate = scheduleFrame(JobSystem::shared(), job, output, matrices, batchSize);
}

void JobRender::lateUpdate() {
    if (!output.isCreated()) return;
    // The job has copied its matrices into `matrices` as it went.
    if (!handleCalculate.isCompleted()) handleCalculate.complete();
    // Always 1023: a smaller computeSize draws the instances that exist.
    Graphics::drawMeshInstanced(mesh, 0, mat, matrices, 1023);
}

void JobRender::releaseOutput() {
    handleCalculate.complete();
    handleCalculate = {};
    output.dispose();
}

void JobRender::onDisable() { releaseOutput(); }

void JobRender::onDestroy() { releaseOutput(); }

}  // namespace arbook

ARBOOK_REGISTER(arbook::JobRender) {
    using arbook::JobRender;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("mesh", &JobRender::mesh)
        .field("computeSize", &JobRender::computeSize)
        .atMost(JobRender::maxComputeSize)
        .field("batchSize", &JobRender::batchSize)
        .field("scale", &JobRender::scale)
        .field("mat", &JobRender::mat);
}
