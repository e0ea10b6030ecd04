#pragma once
// Opens a scene by name beside the open ones and makes whatever scene loads
// next the active one. The subscription is never withdrawn: after k loads
// every later scene load, from any source, runs the handler k times.
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/fwd.hpp"
#include "platform/scene/fwd.hpp"

namespace arbook {

class Beta_SceneManger : public engine::Behaviour {
public:
    void LoadScene(std::string ArScene);
    void SceneHdri(engine::Scene& scene, engine::LoadSceneMode ldm);
};

}  // namespace arbook
