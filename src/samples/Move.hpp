#pragma once
// Moves its object along a wobbling diagonal and traces the path with debug lines.
#include "platform/core/component.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/core/reflection_fwd.hpp"

namespace arbook {

class Move : public engine::Behaviour {
public:
    float CurveSpeed = 5.0f;
    float MoveSpeed = 1.0f;

    void start() override;
    void update() override;

private:
    ARBOOK_REFLECTION_ACCESS(Move);
    float fTime = 0.0f;
    engine::Vector3 vLastPos;
};

}  // namespace arbook
