#pragma once
// Loads a scene by name as soon as it starts: what a boot scene holds to hand
// over to the first scene of the book.
#include <string>

#include "platform/core/component.hpp"

namespace arbook::engine {

class SceneAutoLoader : public Behaviour {
public:
    // A name from the build list; loaded in single mode, so the boot scene
    // goes away.
    std::string sceneName;

    void start() override;
};

}  // namespace arbook::engine
