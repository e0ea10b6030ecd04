#pragma once
// Component, record and data-asset types that hold one field of every kind a
// content file can set, for the loader, copy and check tests.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/event_list.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/math/color.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/core/math/rect.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/core/object.hpp"
#include "platform/core/transform.hpp"
#include "platform/scene/data_asset.hpp"
#include "platform/scene/template_copy.hpp"

namespace arbook::scene_test {

enum class ProbeMode { Off, Slow, Fast };

struct ProbeEntry {
    std::string label;
    int count = 0;
    engine::Ref<engine::GameObject> target;
};

class ProbeData : public engine::DataAsset {
public:
    std::string title;
    int pages = 0;
    engine::Ref<engine::Template> tile;
};

class ProbeHolder : public engine::Behaviour {
public:
    int count = 0;
    int cursor = 0;  // run-time state: registered private
    std::uint8_t small = 0;
    float speed = 0;
    double precise = 0;
    bool flag = false;
    std::string label;
    engine::Vector3 offset{};
    engine::Quaternion turn = engine::Quaternion::identity();
    engine::Color tint{};
    engine::Rect area{};
    ProbeMode mode = ProbeMode::Off;
    std::vector<int> numbers;
    std::vector<engine::Ref<engine::GameObject>> targets;
    ProbeEntry entry;
    std::vector<ProbeEntry> entries;
    engine::Ref<engine::GameObject> other;
    engine::Ref<engine::Transform> place;
    engine::Ref<ProbeHolder> peer;
    engine::Ref<ProbeData> data;
    engine::Ref<engine::Template> prefab;
    engine::EventList<> onPoke;
    engine::EventList<int> onCount;

    // What the object saw when it woke: whether its peer was set already.
    bool peerSetAtAwake = false;
    std::vector<std::string> heard;

    void awake() override { peerSetAtAwake = static_cast<bool>(peer); }
    void poke() { heard.push_back("Poke"); }
    void add(int n) { heard.push_back("Add " + std::to_string(n)); }
    void say(const std::string& text) { heard.push_back("Say " + text); }
};

}  // namespace arbook::scene_test
