#pragma once
// The post-render moment: after each enabled camera has rendered the scene,
// the registered callbacks run once for it, in registration order, behind
// the call boundary. A callback runs only while its behaviour is active and
// enabled; a destroyed behaviour's callback is dropped.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine {

class Behaviour;
class Camera;

class PostRender : public WorldService {
public:
    using Callback = std::function<void(Camera&)>;

    explicit PostRender(World& world);
    static PostRender& current();
    // Without making one: for teardown, when the world may be going.
    static PostRender* find();

    // Returns an id for remove().
    std::uint64_t add(Behaviour& owner, Callback callback);
    void remove(std::uint64_t id);

private:
    void run();

    struct Entry {
        std::uint64_t id;
        ObjectHandle owner;
        Callback callback;
    };
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
};

}  // namespace arbook::engine
