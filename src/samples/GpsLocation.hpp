#pragma once
// Holds a geographic location set in the scene; nothing reads it yet.
#include "platform/core/component.hpp"
#include "samples/Location.hpp"

namespace arbook {

class GpsLocation : public engine::Behaviour {
public:
    Location position;
    // Nothing assigns it: it reads (0, 0, 0).
    Location Position() const { return Position_; }

private:
    Location Position_;
};

}  // namespace arbook
