#include "rendering/JobRender.hpp"

#include <algorithm>
#include <cmath>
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

void JobRender::RenderJob::Execute(int index) const {
    const float u = static_cast<float>(index) / 100.0f;
    const Vector3 p(scale * std::sin(time + u), scale * std::cos(time + u), scale * u);
    // TRS(p, angleAxis(10 t + i, p), 1) written out: this runs 100000 times a
    // frame, and the general helpers would add a call and a scale pass per matrix.
    const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    Matrix4x4 m = Matrix4x4::identity();
    if (length > 1e-5f) {
        const float half = (10.0f * time + static_cast<float>(index)) * (Mathf::Deg2Rad * 0.5f);
        const float s = std::sin(half) / length;
        const float x = p.x * s, y = p.y * s, z = p.z * s, w = std::cos(half);
        const float xx = x * x, yy = y * y, zz = z * z;
        const float xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
        m(0, 0) = 1.0f - 2.0f * (yy + zz);
        m(0, 1) = 2.0f * (xy - wz);
        m(0, 2) = 2.0f * (xz + wy);
        m(1, 0) = 2.0f * (xy + wz);
        m(1, 1) = 1.0f - 2.0f * (xx + zz);
        m(1, 2) = 2.0f * (yz - wx);
        m(2, 0) = 2.0f * (xz - wy);
        m(2, 1) = 2.0f * (yz + wx);
        m(2, 2) = 1.0f - 2.0f * (xx + yy);
    }
    m(0, 3) = p.x;
    m(1, 3) = p.y;
    m(2, 3) = p.z;
    output.set(static_cast<std::size_t>(index), m);
}

JobHandle JobRender::scheduleFrame(JobSystem& system, const RenderJob& job,
                                   const NativeArray<Matrix4x4>& output, std::span<Matrix4x4> kept,
                                   int batchSize) {
    const std::span<const Matrix4x4> computed = output.span();
    const std::size_t count = std::min(computed.size(), kept.size());
    return system.scheduleBatches(count, static_cast<std::size_t>(std::max(1, batchSize)),
                                  [job, computed, kept](std::size_t begin, std::size_t end) {
                                      for (std::size_t i = begin; i < end; ++i)
                                          job.Execute(static_cast<int>(i));
                                      std::copy(computed.begin() + static_cast<std::ptrdiff_t>(begin),
                                                computed.begin() + static_cast<std::ptrdiff_t>(end),
                                                kept.begin() + static_cast<std::ptrdiff_t>(begin));
                                  });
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
