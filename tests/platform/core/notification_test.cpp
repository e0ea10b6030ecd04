#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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

// What a raise sees is the list as it began: a handler added meanwhile waits
// for the next raise, one removed meanwhile runs this once more and never
// again, and a failing one costs its line while the rest go on.
TEST(NotificationTest, ChangesDuringARaiseShowFromTheNextOne) {
    engine::World world;
    engine::LogCapture log;
    Notification<int> n;
    std::vector<std::string> ran;
    const HandlerKey late{10, {}}, doomed{11, {}};
    bool added = false;
    n.add(HandlerKey{1, {}}, [&](int) {
        ran.push_back("adder");
        if (!std::exchange(added, true)) n.add(late, [&](int) { ran.push_back("late"); });
    });
    n.add(HandlerKey{2, {}},
          [&](int) {
              ran.push_back("remover");
              n.remove(doomed);
              throw std::runtime_error("remover failed");
          },
          {"Menu", "OnRaise", "Canvas"});
    n.add(doomed, [&](int) { ran.push_back("doomed"); });
    n.raise(0);
    EXPECT_EQ(ran, (std::vector<std::string>{"adder", "remover", "doomed"}));
    ran.clear();
    n.raise(0);
    EXPECT_EQ(ran, (std::vector<std::string>{"adder", "remover", "late"}));
    ASSERT_EQ(log.texts().size(), 2u);
    EXPECT_EQ(log.texts()[0], "error: Exception in Menu.OnRaise on \"Canvas\": remover failed");
}

// A handler may destroy what owns the notification; the handlers after it in
// that raise still run (under AddressSanitizer a freed handler would abort).
TEST(NotificationTest, AHandlerMayDestroyTheNotificationItRunsFrom) {
    auto owned = std::make_unique<Notification<>>();
    int after = 0;
    std::string kept = "a handler's own state";
    owned->add(HandlerKey{1, {}}, [&] { owned.reset(); });
    owned->add(HandlerKey{2, {}}, [&after, kept] { after += static_cast<int>(kept.size()) > 0; });
    owned->raise();
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(after, 1);
}

// A handler may raise the same notification again; each raise runs over the
// list as it was when that raise began, whatever the other one changes.
TEST(NotificationTest, ARaiseInsideARaiseKeepsEachOnesList) {
    Notification<> n;
    std::vector<std::string> ran;
    int depth = 0;
    const HandlerKey third{3, {}};
    n.add(HandlerKey{1, {}}, [&] {
        ran.push_back("first");
        if (depth++ == 0) n.raise();
        --depth;
    });
    n.add(HandlerKey{2, {}}, [&] {
        ran.push_back("second");
        n.remove(third);
    });
    n.add(third, [&] { ran.push_back("third"); });
    n.raise();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "first", "second", "third", "second", "third"}));
    ran.clear();
    n.raise();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "first", "second", "second"}));
}

}  // namespace
}  // namespace arbook
