// A skinned mesh posed by its bones on the GPU, the bones turned by an
// animator's clip: a bar of two bones that bends in the middle, drawn at two
// animation times against pictures a person has looked at.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/anim/animation_clip.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/animator_controller.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/gl/golden_image.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/renderer.hpp"

namespace arbook::engine {
namespace {

using testing::addCamera;
using testing::colored;
using testing::compareWithGolden;
using testing::GoldenScene;
using testing::pixelAt;

// A square bar 0.3 thick from y = 0 to 2, its four sides in rings a quarter
// apart. Below y = 0.75 the lower bone moves it, above 1.25 the upper one,
// blended between.
std::shared_ptr<Mesh> bar() {
    std::vector<Vector3> positions, normals;
    std::vector<BoneWeight> weights;
    std::vector<int> triangles;
    const Vector3 sides[4] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
    for (int side = 0; side < 4; ++side) {
        const Vector3 n = sides[side];
        const Vector3 across = Vector3::cross(Vector3::up(), n);
        for (int ring = 0; ring <= 8; ++ring) {
            const float y = 0.25f * static_cast<float>(ring);
            const float upper = std::clamp((y - 0.75f) / 0.5f, 0.0f, 1.0f);
            for (const float s : {-1.0f, 1.0f}) {
                positions.push_back(Vector3(0, y, 0) + n * 0.15f + across * (0.15f * s));
                normals.push_back(n);
                BoneWeight w;
                w.boneIndex[0] = 0;
                w.boneIndex[1] = 1;
                w.weight[0] = 1.0f - upper;
                w.weight[1] = upper;
                weights.push_back(w);
            }
            if (ring == 0) continue;
            const int a = static_cast<int>(positions.size()) - 4;
            triangles.insert(triangles.end(), {a, a + 3, a + 2, a, a + 1, a + 3});
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->setVertices(std::move(positions));
    mesh->setNormals(std::move(normals));
    mesh->setTriangles(std::move(triangles));
    mesh->setBoneWeights(std::move(weights));
    // Bound with the lower bone at the origin and the upper one at y = 1.
    mesh->setBindposes({Matrix4x4::identity(), Matrix4x4::translate({0, -1, 0})});
    return mesh;
}

TEST(Golden, ASkinnedBarBendsWithItsBonesAsTheClipTurnsThem) {
    GoldenScene scene;
    ARBOOK_NEED_GL(scene);
    addCamera({0, 1, -4.5f}, {}, Color(0.12f, 0.12f, 0.16f));
    GameObject& root = GameObject::create("Root");
    GameObject& lower = GameObject::create("Lower");
    lower.transform().setParent(&root.transform(), false);
    GameObject& upper = GameObject::create("Upper");
    upper.transform().setParent(&lower.transform(), false);
    upper.transform().setLocalPosition({0, 1, 0});

    // The renderer's own place does not move a skinned mesh: its bones do.
    GameObject& skinObject = GameObject::create("Bar");
    skinObject.transform().setPosition({4, -2, 1});
    auto& skin = skinObject.addComponent<SkinnedMeshRenderer>();
    skin.setSharedMesh(bar());
    skin.setSharedMaterial(colored(Color(0.95f, 0.55f, 0.2f)));
    skin.bones = {&lower.transform(), &upper.transform()};
    skin.rootBone = &lower.transform();

    // One second turns the upper bone 90 degrees about z.
    auto clip = std::make_shared<AnimationClip>();
    clip->setLength(1.0f);
    clip->addCurve({"Lower/Upper", AnimatedProperty::LocalEulerAnglesZ, {{0.0f, 0.0f}, {1.0f, 90.0f}}});
    auto controller = std::make_shared<AnimatorController>();
    AnimatorState state;
    state.name = "Bend";
    state.clip = clip;
    controller->addState(std::move(state));
    root.addComponent<Animator>().runtimeAnimatorController = controller.get();

    const DecodedImage straight = scene.render(1);
    EXPECT_EQ(compareWithGolden(straight, "skinned_bar_straight"), "");
    const DecodedImage bent = scene.render(29);  // half a second in: 45 degrees
    EXPECT_EQ(compareWithGolden(bent, "skinned_bar_bent"), "");

    // Straight, the top stands over the middle; bent, it leans to the left,
    // and the part below the bend stays.
    const auto background = pixelAt(straight, 4, 4);
    EXPECT_NE(pixelAt(straight, 96, 66), background);
    EXPECT_EQ(pixelAt(straight, 78, 78), background);
    EXPECT_EQ(pixelAt(bent, 96, 66), background);
    EXPECT_NE(pixelAt(bent, 78, 78), background);
    EXPECT_NE(pixelAt(bent, 96, 120), background);
}

}  // namespace
}  // namespace arbook::engine
