#pragma once
// The names of the anim module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.

namespace arbook::engine {

class AnimationClip;
struct AnimationCurve;
struct AnimationEvent;
struct AnimationKey;
class AnimationSystem;
class Animator;
struct AnimatorCondition;
class AnimatorController;
struct AnimatorControllerParameter;
class AnimatorMoveHandler;
struct AnimatorState;
struct AnimatorTransition;
enum class AnimatedProperty;
enum class AnimatorConditionMode;
enum class AnimatorControllerParameterType;

}  // namespace arbook::engine
