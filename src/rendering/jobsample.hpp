#pragma once
// Runs one small velocity-integration job when it starts and logs the first
// position.
#include "platform/core/component.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/jobs/native_array.hpp"

namespace arbook {

class jobsample : public engine::Behaviour {
public:
    struct VelocityJob {
        engine::ReadOnly<engine::Vector3> velocity;
        engine::NativeArray<engine::Vector3> position;
        float deltaTime = 0.0f;

        void Execute() const;
    };

    void start() override;
};

}  // namespace arbook
