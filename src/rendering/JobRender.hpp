#pragma once
// Computes the transforms of many instances on the job workers every frame
// and draws the first 1023 of them with one instanced call after all updates.
#include <cstddef>
#include <span>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math/matrix4x4.hpp"
#include "platform/jobs/job_system.hpp"
#include "platform/jobs/native_array.hpp"

namespace arbook {

namespace engine {
class Material;
class Mesh;
}  // namespace engine

class JobRender : public engine::Behaviour {
public:
    // Instance i sits on a helix around Z, turned about the axis through the
    // origin and its own position.
    struct RenderJob {
        float time = 0.0f;                            // read only
        engine::WriteOnly<engine::Matrix4x4> output;  // write only
        float scale = 0.0f;                           // read only

        void Execute(int index) const;
        // Instances [begin, end) into output and into kept[begin, end), the
        // same matrices as Execute gives, several instances at a time.
        void executeRange(std::size_t begin, std::size_t end, std::span<engine::Matrix4x4> kept) const;
    };

    // Schedules a frame's job: each batch writes its matrices into both
    // job.output and `kept` as it computes them, so no copy on one thread
    // follows the job. `output` is job.output's array.
    static engine::JobHandle scheduleFrame(engine::JobSystem& system, const RenderJob& job,
                                           const engine::NativeArray<engine::Matrix4x4>& output,
                                           std::span<engine::Matrix4x4> kept, int batchSize);

    // Content may ask for at most this many instances (128 MB of matrices).
    static constexpr int maxComputeSize = 1'000'000;

    engine::Ref<engine::Mesh> mesh;
    int computeSize = 100000;
    int batchSize = 100;
    float scale = 3.0f;
    engine::Ref<engine::Material> mat;
    engine::NativeArray<engine::Matrix4x4> output;
    engine::JobHandle handleCalculate;
    std::vector<engine::Matrix4x4> matrices = std::vector<engine::Matrix4x4>(1024);

    void onEnable() override;
    void update() override;
    void lateUpdate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    // The job may still be writing `output`: it finishes before the buffer goes.
    void releaseOutput();
};

}  // namespace arbook
