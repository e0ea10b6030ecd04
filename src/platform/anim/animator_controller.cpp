/*
 * Turns names into positions in a controller's parameter and state lists, and appends to those
 * lists. The positions are what transitions, conditions and timeParameter store, and since entries
 * are neither removed nor reordered here, an index stays valid as the lists grow. The file reader
 * fills a controller through the same add methods that code can use, looking up each name after
 * its entry was added.
 */
#include "platform/anim/animator_controller.hpp"

#include "platform/core/reflection.hpp"

namespace arbook::engine {

std::string_view parameterTypeName(AnimatorControllerParameterType type) {
    switch (type) {
        case AnimatorControllerParameterType::Float:
            return "Float";
        case AnimatorControllerParameterType::Int:
            return "Int";
        case AnimatorControllerParameterType::Bool:
            return "Bool";
        case AnimatorControllerParameterType::Trigger:
            return "Trigger";
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return "?";
}

std::string_view conditionModeName(AnimatorConditionMode mode) {
    switch (mode) {
        case AnimatorConditionMode::If:
            return "If";
        case AnimatorConditionMode::IfNot:
            return "IfNot";
        case AnimatorConditionMode::Greater:
            return "Greater";
        case AnimatorConditionMode::Less:
            return "Less";
        case AnimatorConditionMode::Equals:
            return "Equals";
        case AnimatorConditionMode::NotEquals:
            return "NotEquals";
    }
    return "?";
}

// With a repeated name the first entry wins. addParameter() does not look for repeats; the file
// reader does before it adds.
std::optional<int> AnimatorController::findParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> AnimatorController::findState(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

// The result is the index to store in a condition or a timeParameter: 0 for the first parameter, 1
// for the next.
int AnimatorController::addParameter(AnimatorControllerParameter parameter) {
    parameters_.push_back(std::move(parameter));
    return static_cast<int>(parameters_.size()) - 1;
}

int AnimatorController::addState(AnimatorState state) {
    states_.push_back(std::move(state));
    return static_cast<int>(states_.size()) - 1;
}

}  // namespace arbook::engine

// These names match parameterTypeName(); a new type has to be added in both places.
ARBOOK_ENUM(arbook::engine::AnimatorControllerParameterType, "AnimatorControllerParameterType",
            {{"Float", arbook::engine::AnimatorControllerParameterType::Float},
             {"Int", arbook::engine::AnimatorControllerParameterType::Int},
             {"Bool", arbook::engine::AnimatorControllerParameterType::Bool},
             {"Trigger", arbook::engine::AnimatorControllerParameterType::Trigger}});

ARBOOK_REGISTER(arbook::engine::AnimatorController) { t.object().base<arbook::engine::Asset>(); }
