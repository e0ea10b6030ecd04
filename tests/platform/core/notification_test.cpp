#include <gtest/gtest.h>

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/notification.hpp"
#include "platform/core/world.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::HandlerKey;
using engine::Notification;

struct Listener : engine::Behaviour {
    int hits = 0;
    Notification<int>* source = nullptr;
    void onValue(int) { ++hits; }
    void removeSelf(int) {
        ++hits;
        source->remove(this, &Listener::removeSelf);
    }
};

TEST(NotificationTest, DelegateSemantics) {
    engine::World world;
    Notification<int> n;
    auto& l = GameObject::create("l").addComponent<Listener>();
    for (int i = 0; i < 3; ++i) n.add(&l, &Listener::onValue);
    n.raise(1);
    EXPECT_EQ(l.hits, 3);  // added three times, runs three times
    EXPECT_TRUE(n.remove(&l, &Listener::onValue));
    n.raise(1);
    EXPECT_EQ(l.hits, 5);  // removing takes one subscription away
    Listener other;
    EXPECT_FALSE(n.remove(&other, &Listener::onValue));  // not subscribed: nothing happens
    EXPECT_EQ(n.size(), 2u);
}

TEST(NotificationTest, HandlerRemovingItselfDuringRaiseRunsOverSnapshot) {
    engine::World world;
    Notification<int> n;
    auto& l = GameObject::create("l").addComponent<Listener>();
    l.source = &n;
    n.add(&l, &Listener::removeSelf);
    n.add(&l, &Listener::removeSelf);
    n.raise(0);
    EXPECT_EQ(l.hits, 2);  // both subscriptions ran
    EXPECT_EQ(n.size(), 0u);
    n.raise(0);
    EXPECT_EQ(l.hits, 2);
}

TEST(NotificationTest, HandlerOutlivingItsComponentReportsInsteadOfTouchingIt) {
    engine::World world;
    engine::LogCapture log;
    Notification<int> n;
    int plainCalls = 0;
    auto& go = GameObject::create("gone");
    auto& l = go.addComponent<Listener>();
    n.add(&l, &Listener::onValue);
    // A handler bound to what it uses, not to the component: keeps working.
    n.add(HandlerKey{}, [&plainCalls](int) { ++plainCalls; });
    engine::Object::destroyImmediate(&go);
    n.raise(7);  // under AddressSanitizer a use-after-free would abort here
    EXPECT_EQ(plainCalls, 1);
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_EQ(log.texts()[0],
              "error: MissingReferenceError in Listener.notification on \"gone\": The object of type "
              "'Listener' has "
              "been destroyed but you are still trying to access it.");
}

}  // namespace
}  // namespace arbook
