// Copying component settings through reflection, and presets that keep them.
#include "presets/Preset.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "app/engine_host.hpp"
#include "cameras/GravityCamera.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/renderer.hpp"

namespace arbook::presets_test {

// Every kind of member the copy treats differently.
class PresetProbe : public engine::Behaviour {
public:
    // A fresh DerivedProbe is expected to still read 1.0 after a refused transfer, so this default
    // is part of what the tests check.
    float speed = 1.0f;
    std::string label = "probe";
    int value_ = 0;
    int legacy_ = 0;
    int hidden_ = 0;
    // Counts calls of the material() getter. It has to stay 0 on a source, because a transfer must
    // not go through the accessor that makes a copy.
    int materialReads = 0;
    int shared_ = 0;
    // Neither counter is registered, so a transfer cannot carry them over: the numbers on a
    // preset's copy come from its own awake and start calls.
    int awakes = 0;
    int starts = 0;
    int cursor_ = 0;      // registered private
    int serialised_ = 0;  // registered private, set by scenes

    int Value() const { return value_; }
    void setValue(int v) { value_ = v; }
    int Legacy() const { return legacy_; }
    void setLegacy(int v) { legacy_ = v; }
    int Hidden() const { return hidden_; }
    void setHidden(int v) { hidden_ = v; }
    int Failing() const { return 0; }
    // Throws on each call, so the transfer has to survive a failing setter. The members registered
    // after it, such as sharedMaterial, speed and label, are expected to arrive all the same.
    void setFailing(int) { throw std::runtime_error("Failing cannot be set"); }
    // Registered with a getter alone, so a copy has nothing to write through.
    int ReadOnly() const { return 7; }
    // "material" would make a copy; the shared twin is copied instead.
    int material() {
        ++materialReads;
        return shared_;
    }
    void setMaterial(int v) { shared_ = v; }
    int sharedMaterial() const { return shared_; }
    void setSharedMaterial(int v) { shared_ = v; }
    void awake() override { ++awakes; }
    void start() override { ++starts; }
};

// Adds no member, so when a transfer or preset refuses it, the runtime type is the sole reason.
class DerivedProbe : public PresetProbe {};

// A "mesh" property whose shared twin the type lacks.
class BrokenMapping : public engine::Behaviour {
public:
    // No sharedMesh is registered for this type, so mapping "mesh" to its twin fails. The plain
    // speed field beside it shows whether the transfer goes on afterwards.
    int mesh_ = 0;
    int speed = 0;
    int mesh() const { return mesh_; }
    void setMesh(int v) { mesh_ = v; }
};

}  // namespace arbook::presets_test

ARBOOK_REGISTER(arbook::presets_test::PresetProbe) {
    using P = arbook::presets_test::PresetProbe;
    t.component()
        .base<arbook::engine::Behaviour>()
        .property("Value", &P::Value, &P::setValue)
        .property("Legacy", &P::Legacy, &P::setLegacy, Obsolete)
        .property("Hidden", &P::Hidden, &P::setHidden, HiddenInEditor)
        .property("Failing", &P::Failing, &P::setFailing)
        .property("ReadOnly", &P::ReadOnly)
        .property("material", &P::material, &P::setMaterial)
        .property("sharedMaterial", &P::sharedMaterial, &P::setSharedMaterial)
        .field("speed", &P::speed)
        .field("label", &P::label)
        .field("cursor", &P::cursor_, Private)
        .field("serialised", &P::serialised_, PrivateSerialized);
}
ARBOOK_REGISTER(arbook::presets_test::DerivedProbe) {
    t.component().base<arbook::presets_test::PresetProbe>();
}
ARBOOK_REGISTER(arbook::presets_test::BrokenMapping) {
    using B = arbook::presets_test::BrokenMapping;
    t.component()
        .base<arbook::engine::Behaviour>()
        .property("mesh", &B::mesh, &B::setMesh)
        .field("speed", &B::speed);
}

namespace arbook::presets_test {
namespace {

using namespace engine;

constexpr double kFrame = 1.0 / 60.0;

class PresetTest : public ::testing::Test {
protected:
    // Puts value into legacy_ and hidden_ as well. A source made with 9 therefore holds 9 in
    // members a transfer must leave out, and a target made with 0 shows whether they slipped
    // through. The fields are written directly, so setup does not disturb the materialReads count.
    PresetProbe& probe(const char* name, float speed, int value, int shared) {
        PresetProbe& p = GameObject::create(name).addComponent<PresetProbe>();
        p.speed = speed;
        p.value_ = value;
        p.shared_ = shared;
        p.legacy_ = value;
        p.hidden_ = value;
        return p;
    }
    runner::EngineHost host;
};

TEST_F(PresetTest, TransferCopiesWritableVisiblePropertiesAndFieldsAndLogsFailures) {
    PresetProbe& source = probe("Source", 4.0f, 9, 3);
    source.label = "copied";
    source.cursor_ = source.serialised_ = 5;
    PresetProbe& target = probe("Target", 1.0f, 0, 0);
    // Capturing starts before the transfer, so the message of the exception thrown by setFailing
    // is caught.
    LogCapture log;
    // Returns the target's own address on success; a refusal gives nullptr instead, as a later
    // test checks.
    PresetProbe* result = ComponentExtensions::TransferValuesFrom(target, source);
    ASSERT_EQ(result, &target);
    EXPECT_EQ(target.value_, 9);
    EXPECT_EQ(target.speed, 4.0f);
    EXPECT_EQ(target.label, "copied");
    EXPECT_EQ(target.shared_, 3);
    EXPECT_EQ(source.materialReads, 0);  // the shared twin was read instead
    EXPECT_EQ(target.legacy_, 0);        // obsolete
    EXPECT_EQ(target.hidden_, 0);        // editor-hidden
    EXPECT_TRUE(log.contains("Failing cannot be set"));
    EXPECT_EQ(target.cursor_, 0);  // private: public instance members only
    EXPECT_EQ(target.serialised_, 0);

    // Only the declared members: the base's "enabled" stays.
    source.setEnabled(false);
    // With false, the members inherited from Behaviour are left out: the source is disabled here,
    // yet the target stays enabled. The same call with true then carries enabled across, which
    // proves the flag makes the difference.
    ComponentExtensions::TransferValuesFrom(target, source, false);
    EXPECT_TRUE(target.enabled());
    ComponentExtensions::TransferValuesFrom(target, source, true);
    EXPECT_FALSE(target.enabled());
}

// A gravity camera's start pose is its own: a preset of another camera
// brings the settings over, and the camera still goes back to where it began.
TEST_F(PresetTest, AGravityCameraKeepsItsOwnStartPose) {
    auto camera = [](const char* name, Vector3 at, float range) -> GravityCamera& {
        GameObject& object = GameObject::create(name);
        // The position is set before the component is added, so whichever callback records the
        // start pose already finds the object in its place.
        object.transform().setPosition(at);
        GravityCamera& gravity = object.addComponent<GravityCamera>();
        gravity.horizontalRange = range;
        return gravity;
    };
    GravityCamera& source = camera("Source", Vector3(5, 0, 0), 45.0f);
    GravityCamera& target = camera("Target", Vector3(0, 0, -3), 60.0f);
    // A frame runs before the transfer, so both cameras have been through their start-up with
    // their own positions when the settings are copied.
    host.step(kFrame);
    ComponentExtensions::TransferValuesFrom(target, source);
    EXPECT_EQ(target.horizontalRange, 45.0f);
    // Disabling sends the camera back to its start pose. Had that pose been copied with the
    // settings, the target would land at (5, 0, 0), the source's place, instead of (0, 0, -3).
    target.setEnabled(false);
    EXPECT_EQ(target.transform().position(), Vector3(0, 0, -3));
}

TEST_F(PresetTest, TransferRefusesOtherRuntimeTypesAndGoesOnAfterAMissingTwin) {
    PresetProbe& base = probe("Base", 5.0f, 5, 5);
    DerivedProbe& derived = GameObject::create("Derived").addComponent<DerivedProbe>();
    // The explicit template argument lets both objects bind as PresetProbe, so the call compiles
    // and the refusal has to come from comparing their actual types at run time.
    EXPECT_EQ(ComponentExtensions::TransferValuesFrom<PresetProbe>(derived, base), nullptr);
    EXPECT_EQ(derived.speed, 1.0f);

    BrokenMapping& from = GameObject::create("From").addComponent<BrokenMapping>();
    BrokenMapping& to = GameObject::create("To").addComponent<BrokenMapping>();
    from.mesh_ = 2;
    from.speed = 8;
    LogCapture log;
    // The missing twin is logged by name and costs just that member: mesh_ keeps its 0 while speed
    // still goes from 0 to 8.
    ComponentExtensions::TransferValuesFrom(to, from);
    EXPECT_TRUE(log.contains("sharedMesh"));
    EXPECT_EQ(to.mesh_, 0);
    EXPECT_EQ(to.speed, 8);
}

TEST_F(PresetTest, RendererAndMeshHolderShareTheirMaterialAndMesh) {
    auto material = std::make_shared<Material>();
    auto mesh = std::make_shared<Mesh>();
    GameObject& a = GameObject::create("A");
    MeshFilter& filterA = a.addComponent<MeshFilter>();
    MeshRenderer& rendererA = a.addComponent<MeshRenderer>();
    filterA.setSharedMesh(mesh);
    rendererA.setSharedMaterial(material);
    GameObject& b = GameObject::create("B");
    MeshFilter& filterB = b.addComponent<MeshFilter>();
    MeshRenderer& rendererB = b.addComponent<MeshRenderer>();
    // Reading through the instance-making accessors would leave a private material or mesh on the
    // source too, so the checks below look at both sides for instances as well as comparing the
    // shared pointers.
    ComponentExtensions::TransferValuesFrom(rendererB, rendererA);
    ComponentExtensions::TransferValuesFrom(filterB, filterA);
    EXPECT_EQ(rendererB.sharedMaterial(), material.get());
    EXPECT_FALSE(rendererA.hasMaterialInstance());
    EXPECT_FALSE(rendererB.hasMaterialInstance());
    EXPECT_EQ(filterB.sharedMesh().get(), mesh.get());
    EXPECT_FALSE(filterA.hasMeshInstance());
    EXPECT_FALSE(filterB.hasMeshInstance());
}

TEST_F(PresetTest, FromMakesAnInactiveHolderWhoseCopyWokeButNeverStarts) {
    PresetProbe& source = probe("Source", 6.0f, 2, 1);
    Preset& preset = Preset::From(source);
    // A second preset of the same source gets the same holder name, because the name is built from
    // the source's instance id. The absolute value keeps a minus sign out of it.
    Preset& again = Preset::From(source);
    GameObject& holder = preset.gameObject();
    const std::string expected = "tmp_" + std::to_string(std::abs(source.instanceId()));
    EXPECT_EQ(holder.name(), expected);
    EXPECT_EQ(again.gameObject().name(), expected);
    EXPECT_FALSE(holder.activeSelf());
    auto* copy = dynamic_cast<PresetProbe*>(preset.TargetComponent().get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(&copy->gameObject(), &holder);
    EXPECT_EQ(copy->speed, 6.0f);
    EXPECT_EQ(copy->awakes, 1);
    // An active object would get its start call in this frame; the inactive holder must keep the
    // copy from getting one.
    host.step(kFrame);
    EXPECT_EQ(copy->starts, 0);
    EXPECT_EQ(preset.ComponentType(), TypeRegistry::instance().find<PresetProbe>());
    // The full name keeps the namespaces, the short one drops them.
    EXPECT_EQ(preset.GetTargetFullTypeName(), "arbook::presets_test::PresetProbe");
    EXPECT_EQ(preset.GetTargetTypeName(), "PresetProbe");
}

TEST_F(PresetTest, ApplyToChangesMatchingComponentsAndStopsAtTheFirstRefusal) {
    PresetProbe& source = probe("Source", 3.0f, 3, 3);
    Preset& preset = Preset::From(source);
    PresetProbe& first = probe("First", 0.0f, 0, 0);
    DerivedProbe& derived = GameObject::create("Derived").addComponent<DerivedProbe>();
    PresetProbe& third = probe("Third", 0.0f, 0, 0);
    GameObject& plain = GameObject::create("Plain");

    EXPECT_FALSE(preset.ApplyTo(&plain));    // not a component
    EXPECT_FALSE(preset.ApplyTo(nullptr));   // absent
    EXPECT_FALSE(preset.ApplyTo(&derived));  // a derived type is another type
    EXPECT_EQ(derived.speed, 1.0f);
    // The refused type stands in the middle on purpose. The first target is already changed to 3
    // and stays so, since nothing is rolled back, and the third is not reached and keeps 0.
    std::vector<Object*> targets{&first, &derived, &third};
    EXPECT_FALSE(preset.ApplyTo(targets));
    EXPECT_EQ(first.speed, 3.0f);
    EXPECT_EQ(third.speed, 0.0f);
    // An empty list has nothing to refuse, so it counts as success.
    EXPECT_TRUE(preset.ApplyTo(std::span<Object* const>()));
    std::vector<Object*> good{&third};
    EXPECT_TRUE(preset.ApplyTo(good));
    EXPECT_EQ(third.speed, 3.0f);
}

TEST_F(PresetTest, UpdateFromRefreshesTheCopyAndFreeReleasesIt) {
    PresetProbe& source = probe("Source", 3.0f, 3, 3);
    Preset& preset = Preset::From(source);
    // Changed after the preset took its copy, which still holds 3. Without the UpdateFrom below,
    // the target would receive 3 instead of 11.
    source.speed = 11.0f;
    ASSERT_TRUE(preset.UpdateFrom(&source));
    PresetProbe& target = probe("Target", 0.0f, 0, 0);
    preset.ApplyTo(&target);
    EXPECT_EQ(target.speed, 11.0f);

    GameObject* holder = &preset.gameObject();
    // Taken while the holder is alive: the raw pointer must not be followed after the holder is
    // gone, whereas the handle can still be asked whether its object exists.
    ObjectHandle holderHandle = holder->handle();
    EXPECT_TRUE(preset.Free());
    EXPECT_FALSE(preset.TargetComponent());
    // Released: nothing needs the copy any more, every answer is empty.
    EXPECT_FALSE(preset.UpdateFrom(&source));
    EXPECT_FALSE(preset.ApplyTo(&target));
    EXPECT_FALSE(preset.CanBeAppliedTo(&target));
    EXPECT_EQ(preset.ComponentType(), nullptr);
    EXPECT_EQ(preset.GetTargetTypeName(), "");
    EXPECT_FALSE(preset.Free());
    // The holder is checked to be gone after this step. The preset is a component on that holder,
    // so the calls through it have to come before the frame runs.
    host.step(kFrame);
    EXPECT_FALSE(holderHandle->object);
}

}  // namespace
}  // namespace arbook::presets_test
