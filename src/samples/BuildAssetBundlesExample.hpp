#pragma once
// Asks the addressable-asset service for an instance of its asset when it starts.
#include "platform/core/component.hpp"
#include "platform/scene/addressables.hpp"

namespace arbook {

class BuildAssetBundlesExample : public engine::Behaviour {
public:
    engine::AssetReference explosion;

    void start() override;
};

}  // namespace arbook
