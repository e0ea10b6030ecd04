#pragma once
// Records engine calls as short text entries ("A.Update@3") so tests can
// assert on exact order.
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/time.hpp"

namespace arbook::testing {

inline std::vector<std::string>& calls() {
    static std::vector<std::string> list;
    return list;
}

inline void record(const std::string& entry) { calls().push_back(entry); }

// The label the next Recorder takes: it must be known before awake runs,
// which happens inside addComponent.
inline std::string& nextLabel() {
    static std::string label = "R";
    return label;
}

// A behaviour that records each moment it receives with its frame number.
class Recorder : public engine::Behaviour {
public:
    std::string label = nextLabel();
    bool withFrame = false;
    // Fixed updates are many and rarely the point; off unless asked for.
    bool withFixed = false;

    void awake() override { note("Awake"); }
    void onEnable() override { note("OnEnable"); }
    void start() override { note("Start"); }
    void fixedUpdate() override {
        if (withFixed) note("FixedUpdate");
    }
    void update() override { note("Update"); }
    void lateUpdate() override { note("LateUpdate"); }
    void onDisable() override { note("OnDisable"); }
    void onDestroy() override { note("OnDestroy"); }
    void onApplicationPause(bool paused) override { note(paused ? "Pause(true)" : "Pause(false)"); }
    void onApplicationQuit() override { note("Quit"); }

    void note(const std::string& moment) {
        record(label + "." + moment + (withFrame ? "@" + std::to_string(engine::Time::frameCount()) : ""));
    }
};

}  // namespace arbook::testing
