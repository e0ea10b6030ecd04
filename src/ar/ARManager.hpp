#pragma once
// The lesson loader on every page target: a found page loads the lesson scene
// named after it, a lost page destroys the lesson's root object (named the
// same) and reclaims memory. The flags are shared by every target, so only
// one lesson is loading or shown at a time, and a loss reported while a load
// runs cannot tear the half-loaded lesson down.
#include <string>

#include "platform/ar/trackable_event_handler.hpp"
#include "platform/core/reflection_fwd.hpp"
#include "platform/core/routine.hpp"

namespace arbook {

class ARManager : public engine::DefaultTrackableEventHandler {
public:
    // Class-wide, kept across scene changes.
    static bool working;
    static bool lostQueued;

    // What the flags read; tests and the editor views use it.
    struct Flags {
        bool appIsPaused, loaded, working, lostQueued;
        bool operator==(const Flags&) const = default;
    };
    static Flags flags();
    // Back to the state the app starts in (all false), for tests.
    static void resetFlags();

    void onApplicationPause(bool pauseState) override;
    void onDestroy() override;

protected:
    void OnTrackingFound() override;
    void OnTrackingLost() override;

private:
    ARBOOK_REFLECTION_ACCESS(ARManager);

    engine::Routine LoadLevel(std::string levelName);
    void DestroyLevelData(const std::string& objectName);
    std::string targetName() const;

    static bool appIsPaused;
    static bool loaded;
};

}  // namespace arbook
