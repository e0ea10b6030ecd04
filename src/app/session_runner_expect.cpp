// Expectations: each one checks the world, the log or the stored settings
// and counts as passed or writes what it found instead.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "app/material_reading.hpp"
#include "app/object_lookup.hpp"
#include "app/session_runner_executor.hpp"
#include "app/value_compare.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/scene.hpp"
#include "platform/device/stored_settings.hpp"

namespace arbook::runner {
namespace {

std::string loadedScenes(const engine::World& world) {
    std::string names;
    // Scenes the world holds but has not loaded are left out, matching what loadedScene() accepts.
    for (const auto& scene : world.scenes())
        if (scene->isLoaded()) names += (names.empty() ? "" : ", ") + scene->name();
    return names.empty() ? "no scene is loaded" : "loaded: " + names;
}

// Returns the first loaded scene of that name, or null. The pointer belongs to the world and must
// not be kept past a scene change.
const engine::Scene* loadedScene(const engine::World& world, std::string_view name) {
    for (const auto& scene : world.scenes())
        if (scene->isLoaded() && scene->name() == name) return scene.get();
    return nullptr;
}

std::string componentNames(const engine::GameObject& object) {
    std::string names;
    for (const auto& component : object.components())
        names += (names.empty() ? "" : ", ") + std::string(component->typeName());
    return names;
}

// Lists the members that ExpectMember would accept, using the same test: readable and not an event
// list. Keep the two in step, or the message will offer names that then fail.
std::string memberNames(const engine::TypeInfo& type) {
    std::string names;
    for (const engine::FieldInfo* field : type.fields())
        if (field->readable && !field->isEventList) names += (names.empty() ? "" : ", ") + field->name;
    return names;
}

}  // namespace

// Over every line so far: expectations read the log, they never use it up.
void SessionRunner::Executor::operator()(const ExpectLog& c) {
    // A count must match exactly, so 0 demands that no line matches. It is handled before negate,
    // which has no effect when a count is given.
    if (c.count) {
        std::int64_t n = 0;
        // Counts lines and not occurrences: a line that contains the text twice adds one.
        for (const std::string& line : runner.lines_)
            if (line.find(c.text) != std::string::npos) ++n;
        if (n == *c.count) return runner.pass();
        return runner.failExpectation(command, std::to_string(n) + (n == 1 ? " such line" : " such lines"));
    }
    // Starts at 0 and not at untilFrom_, so lines an until log has already matched are still seen.
    const std::optional<std::size_t> found = runner.findLine(c.text, 0);
    if (c.negate) {
        if (found) return runner.failExpectation(command, "\"" + runner.lines_[*found] + "\"");
        return runner.pass();
    }
    if (found) return runner.pass();
    runner.failExpectation(command, "no such line so far");
}

void SessionRunner::Executor::operator()(const ExpectObject& c) {
    const ObjectLookup lookup = findObject(host().world(), c.path);
    const engine::GameObject* object = lookup.object;
    const bool active = object && object->activeInHierarchy();
    // Active here includes the parents. An enabled object under a disabled parent satisfies
    // Inactive, while Missing needs the lookup to find no object at all.
    const bool holds = c.state == ObjectState::Missing    ? !object
                       : c.state == ObjectState::Inactive ? object && !active
                                                          : active;
    if (holds) return runner.pass();
    if (!object) return runner.failExpectation(command, "no such object (" + lookup.problem + ")");
    // These texts read on from "found" in the failure line, as in "found it active". Getting here
    // with an active object means that Inactive or Missing was expected.
    if (active) return runner.failExpectation(command, "it active");
    // activeSelf() separates an object switched off itself from one that is only off through a
    // parent.
    runner.failExpectation(command,
                           object->activeSelf() ? "it inactive (a parent is inactive)" : "it inactive");
}

void SessionRunner::Executor::operator()(const ExpectScene& c) {
    const engine::World& world = host().world();
    const engine::Scene* scene = loadedScene(world, c.name);
    switch (c.state) {
        case SceneState::Loaded:
            if (scene) return runner.pass();
            return runner.failExpectation(command, "it not loaded (" + loadedScenes(world) + ")");
        case SceneState::Unloaded:
            // Only loaded scenes are searched, so a name that belongs to no scene passes as well.
            if (!scene) return runner.pass();
            return runner.failExpectation(command, "it loaded");
        case SceneState::Active: {
            // A scene loaded twice goes by one name: either copy may be the active one.
            const engine::Scene* active = world.tryActiveScene();
            // Compares names, not pointers, because loadedScene() returns just the first copy. The
            // loaded check comes first, so an unloaded scene gets the message that lists the
            // loaded ones.
            if (scene && active && active->name() == c.name) return runner.pass();
            if (!scene) return runner.failExpectation(command, "it not loaded (" + loadedScenes(world) + ")");
            return runner.failExpectation(command,
                                          active ? "active scene " + active->name() : "no active scene");
        }
    }
}

// Finds the object, then the component, its reflected type and the field, and fails at the first
// of these that is absent with a message naming what was there instead. The value read is then
// narrowed to a material property if the command names parts, and compared.
void SessionRunner::Executor::operator()(const ExpectMember& c) {
    const ObjectLookup lookup = findObject(host().world(), c.path);
    if (!lookup.object) return runner.failExpectation(command, "no such object (" + lookup.problem + ")");
    const engine::TypeRegistry& registry = engine::TypeRegistry::instance();
    const engine::Object* target = nullptr;
    const engine::TypeInfo* type = nullptr;
    // The object's own state (activeSelf) reads like a component's.
    if (c.component == "GameObject") {
        // "GameObject" is tested before the component lookup, so this name always means the object
        // itself.
        target = lookup.object;
        type = registry.find<engine::GameObject>();
    } else if (const engine::Component* component = lookup.object->getComponent(c.component)) {
        target = component;
        type = registry.findFor(*component);
    } else {
        return runner.failExpectation(command, "no component " + c.component + " on " + pathText(c.path) +
                                                   " (it has " + componentNames(*lookup.object) + ")");
    }
    if (!type) return runner.failExpectation(command, c.component + " is not registered for reflection");
    const engine::FieldInfo* field = type->findField(c.member);
    if (!field || !field->readable || field->isEventList)
        return runner.failExpectation(command, "no readable member " + c.member + " in " +
                                                   type->simpleName() + " (members: " + memberNames(*type) +
                                                   ")");
    engine::Value actual;
    try {
        // A getter that throws is a failed expectation here; left to execute(), it would count as
        // a failed command.
        actual = field->get(target);
    } catch (const std::exception& e) {
        return runner.failExpectation(command, "an error reading it: " + std::string(e.what()));
    }
    if (!c.parts.empty()) {
        // Replaces the field's value by the property the parts lead to. A non-empty problem means
        // there is no value to compare.
        MaterialRead read = readMaterialProperty(actual, c.parts);
        if (!read.problem.empty()) return runner.failExpectation(command, read.problem);
        actual = std::move(read.value);
    }
    const MemberComparison result =
        compareMember(actual, c.op, c.value, c.parts.empty() ? registry.findEnum(field->type) : nullptr);
    if (result.holds) return runner.pass();
    runner.failExpectation(command,
                           actual.describe() + (result.problem.empty() ? "" : " (" + result.problem + ")"));
}

// Read from the file the settings were saved to, so that after the app
// quit the values are the ones it left for the next launch.
void SessionRunner::Executor::operator()(const ExpectSetting& c) {
    engine::StoredSettings& live = host().settings();
    std::optional<engine::StoredSettings> saved;
    // Settings kept in memory have no file to read back, so the live ones are checked instead.
    if (!live.isInMemory()) {
        engine::LogCapture quiet;
        saved.emplace(live.filePath());
    }
    // Refers either to the copy read from the file or to the live settings, so saved has to stay
    // in scope until the comparison is done.
    const engine::StoredSettings& settings = saved ? *saved : live;
    using Kind = engine::StoredSettings::Kind;
    const Kind kind = settings.kindOf(c.key);
    if (c.negate) {
        // A negated check asks only whether the key exists; the stored value and the operator are
        // not looked at.
        if (kind == Kind::None) return runner.pass();
        return runner.failExpectation(command, "the setting is there");
    }
    engine::Value actual;
    // The getter follows the kind that was stored, so the comparison sees the value in its saved
    // type: a key saved as an int is compared as an int.
    switch (kind) {
        case Kind::None:
            return runner.failExpectation(command, "no such setting");
        case Kind::Int:
            actual = engine::Value(settings.getInt(c.key));
            break;
        case Kind::Float:
            actual = engine::Value(settings.getFloat(c.key));
            break;
        case Kind::String:
            actual = engine::Value(settings.getString(c.key));
            break;
    }
    // No enum is passed, since a setting is only ever an int, a float or a string here.
    const MemberComparison result = compareMember(actual, c.op, c.value, nullptr);
    if (result.holds) return runner.pass();
    runner.failExpectation(command,
                           actual.describe() + (result.problem.empty() ? "" : " (" + result.problem + ")"));
}

}  // namespace arbook::runner
