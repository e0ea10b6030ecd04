#pragma once
// A quit button's target.
#include "platform/core/component.hpp"

namespace arbook {

class ExitApp : public engine::Behaviour {
public:
    void OnClickExitApp();
};

}  // namespace arbook
