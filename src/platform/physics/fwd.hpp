#pragma once
// The names of the physics module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.

namespace arbook::engine {

class BoxCollider;
class CapsuleCollider;
class Collider;
class NavMeshAgent;
class Physics;
class PhysicsWorld;
struct RayShapeHit;
struct RaycastHit;
class SphereCollider;
class TriggerHandler;
struct WorldShape;
enum class QueryTriggerInteraction;

}  // namespace arbook::engine
