/*
 * Pairs each fixed word with its value in constant tables, so that one row serves both directions
 * of the translation. wordFor searches a table by value, and listWords joins its words into a
 * readable choice, in row order. A value without a row has no word, so a new enum value needs a
 * row here as well.
 */
#pragma once
// The fixed words of session commands (phases, orientations, states,
// comparisons), read by the parser and written back by describe().
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "app/session_script.hpp"

namespace arbook::runner::session_script {

// The text views string literals, which live as long as the program, so a view returned by wordFor
// stays valid.
template <class E>
struct Word {
    std::string_view text;
    E value;
};

inline constexpr std::array<Word<bool>, 2> downUpWords{{{"down", true}, {"up", false}}};
// The size is written out in each table: too many rows fail to compile, but too few leave an entry
// with empty text that listWords would show.
inline constexpr std::array<Word<TouchPhase>, 5> touchPhaseWords{{
    {"began", TouchPhase::Began},
    {"moved", TouchPhase::Moved},
    {"stationary", TouchPhase::Stationary},
    {"ended", TouchPhase::Ended},
    {"cancelled", TouchPhase::Cancelled},
}};
inline constexpr std::array<Word<ScreenOrientation>, 4> orientationWords{{
    {"portrait", ScreenOrientation::Portrait},
    {"portrait-upside-down", ScreenOrientation::PortraitUpsideDown},
    {"landscape-left", ScreenOrientation::LandscapeLeft},
    {"landscape-right", ScreenOrientation::LandscapeRight},
}};
inline constexpr std::array<Word<DeviceKind>, 4> deviceWords{{
    {"handheld", DeviceKind::Handheld},
    {"desktop", DeviceKind::Desktop},
    {"console", DeviceKind::Console},
    {"unknown", DeviceKind::Unknown},
}};
inline constexpr std::array<Word<LocationState>, 4> locationWords{{
    {"off", LocationState::Off},
    {"failing", LocationState::Failing},
    {"initializing", LocationState::Initializing},
    {"running", LocationState::Running},
}};
inline constexpr std::array<Word<SceneState>, 3> sceneStateWords{{
    {"loaded", SceneState::Loaded},
    {"unloaded", SceneState::Unloaded},
    {"active", SceneState::Active},
}};
inline constexpr std::array<Word<CompareOp>, 5> compareWords{{
    {"==", CompareOp::Equal},
    {"!=", CompareOp::NotEqual},
    {"<", CompareOp::Less},
    {">", CompareOp::Greater},
    {"~=", CompareOp::Approx},
}};
// These words open a line themselves, as in tap 10 20, instead of following a command word.
inline constexpr std::array<Word<PointerAction>, 4> pointerWords{{
    {"down", PointerAction::Down},
    {"move", PointerAction::Move},
    {"up", PointerAction::Up},
    {"tap", PointerAction::Tap},
}};
inline constexpr std::array<Word<TrackerEvent>, 4> trackerWords{{
    {"found", TrackerEvent::Found},
    {"lost", TrackerEvent::Lost},
    {"vpress", TrackerEvent::VirtualPress},
    {"vrelease", TrackerEvent::VirtualRelease},
}};
// These three words follow `expect` directly and so also stand in expectKeywords; a word added
// here belongs there too, or describe() would leave an object of that name unquoted.
inline constexpr std::array<Word<ObjectState>, 3> objectStateWords{{
    {"active", ObjectState::Active},
    {"inactive", ObjectState::Inactive},
    {"missing", ObjectState::Missing},
}};
// After `expect`, these words pick the form; an object with one of these names
// has to be quoted to be checked by member.
inline constexpr std::array<std::string_view, 8> expectKeywords{"log",     "nolog", "active",  "inactive",
                                                                "missing", "scene", "setting", "nosetting"};

// Puts a comma between words and "or" before the last: "down or up", "loaded, unloaded or active".
// A table of one gives just its word.
template <class E, std::size_t N>
std::string listWords(const std::array<Word<E>, N>& words) {
    std::string out;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) out += i + 1 == N ? " or " : ", ";
        out += words[i].text;
    }
    return out;
}

// Returns the first row with this value. The fallback "?" is a word in none of the tables, so it
// marks a value that has no row.
template <class E, std::size_t N>
std::string_view wordFor(const std::array<Word<E>, N>& words, E value) {
    for (const auto& w : words) {
        if (w.value == value) return w.text;
    }
    return "?";
}

}  // namespace arbook::runner::session_script
