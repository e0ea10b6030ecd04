#include "samples/BuildAssetBundlesExample.hpp"

#include "platform/core/reflection.hpp"

namespace arbook {

using namespace engine;

void BuildAssetBundlesExample::start() {
    // Neither awaited nor kept: the service reports its own failures.
    Addressables::instantiateAsync(explosion, Vector3::zero(), Quaternion::identity());
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::BuildAssetBundlesExample) {
    t.component().base<arbook::engine::Behaviour>().field("explosion",
                                                          &arbook::BuildAssetBundlesExample::explosion);
}
