#pragma once
// The boot scene's loader: loads the menu scene in single mode behind a
// progress mask whose fill glides toward the real progress.
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"
#include "platform/ui/image.hpp"

namespace arbook {

class Bootstrapper : public engine::Behaviour {
public:
    std::string sceneToLoad = "Scene1";
    engine::Ref<engine::Image> loadingMask;
    // Share of the gap to the real progress that the fill closes per second.
    float loadingSpeed = 0.5f;

    void start() override;
    engine::Routine LoadSceneAsync();
};

}  // namespace arbook
