/*
 * Exercises event lists with their two kinds of listener: wired ones, stored as a target handle, a
 * method name and perhaps a constant argument, and run-time ones, added as callables. The probe
 * objects write each call into one shared vector, so most tests wire up a list, invoke it and
 * compare the calls in order. Failures inside listeners are read from the captured log instead.
 * Wiring finds methods by name, so the probes are registered for reflection before the tests use
 * them.
 */
#include "platform/core/event_list.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/call_boundary.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"

namespace arbook::engine {
namespace event_list_test {

// Every call a listener receives, in order, as "Name.method(argument)".
std::vector<std::string> calls;

// A target with a method for each kind of argument that can be wired, plus two that make trouble:
// one throws and one destroys another object during an invoke.
class EventProbe : public Object {
public:
    explicit EventProbe(std::string name = "Probe") { setName(std::move(name)); }

    void ping() { record("ping", ""); }
    void take(int v) { record("take", std::to_string(v)); }
    void say(std::string text) { record("say", text); }
    void scale(float v) { record("scale", Value(v).describe()); }
    void flag(bool v) { record("flag", v ? "true" : "false"); }
    void place(Vector3 v) { record("place", Value(v).describe()); }
    // Writing "none" for an empty reference lets a test tell a null argument from a call that
    // never came.
    void aim(Ref<EventProbe> target) { record("aim", target ? target->name() : "none"); }
    void fail() {
        // Recorded before the throw, so the list of calls shows that the method was reached.
        record("fail", "");
        throw std::runtime_error("boom");
    }
    // Destroys whatever `victim` holds (the test's own storage).
    void destroyVictim() {
        record("destroyVictim", "");
        // Resetting the test's own unique_ptr also leaves it null, so the object is not deleted a
        // second time at the end of the test.
        if (victim) victim->reset();
    }

    // Points at the test's unique_ptr and owns nothing; while it is null, destroyVictim() just
    // records its call.
    std::unique_ptr<EventProbe>* victim = nullptr;

private:
    void record(const char* method, const std::string& argument) {
        // The object's name comes first, so calls on different probes can be told apart: take(7)
        // on "A" becomes "A.take(7)".
        calls.push_back(name() + "." + method + "(" + argument + ")");
    }
};

// Has a "ping" too, but no "take": for remapping onto another type.
class OtherProbe : public Object {
public:
    void ping() { calls.push_back(name() + ".ping()"); }
};

// Owns its event lists as members, as a button would. This lets the tests destroy a list along
// with its owner and reach a list through reflection.
class Clicker : public Object {
public:
    EventList<> onClick;
    EventList<int> onValue;
};

}  // namespace event_list_test

namespace et = event_list_test;

ARBOOK_REGISTER(et::EventProbe) {
    using P = et::EventProbe;
    // These strings are what addWired() looks up; a method not named here could not be wired.
    t.object()
        .method("ping", &P::ping)
        .method("take", &P::take)
        .method("say", &P::say)
        .method("scale", &P::scale)
        .method("flag", &P::flag)
        .method("place", &P::place)
        .method("aim", &P::aim)
        .method("fail", &P::fail)
        .method("destroyVictim", &P::destroyVictim);
}

ARBOOK_REGISTER(et::OtherProbe) { t.object().method("ping", &et::OtherProbe::ping); }

ARBOOK_REGISTER(et::Clicker) {
    t.object().field("onClick", &et::Clicker::onClick).field("onValue", &et::Clicker::onValue);
}

namespace {

using et::calls;
using et::EventProbe;

class EventListTest : public ::testing::Test {
protected:
    // The vector is global and outlives each test, so calls left by one test would otherwise show
    // up in the next.
    void SetUp() override { calls.clear(); }
    void TearDown() override { calls.clear(); }
    LogCapture log;
};

// Wires a listener that is expected to be accepted. Leaving the argument out is not the same as
// passing an empty Value: without one the method gets the event's own argument, while an empty
// Value is a constant, passed on as a null reference.
void wire(EventListBase& list, const Object& target, std::string_view method,
          std::optional<Value> argument = std::nullopt) {
    auto error = list.addWired(target.handle(), method, std::move(argument));
    // The message after << is evaluated just when the check fails, so `error` is not dereferenced
    // while it is empty.
    ASSERT_EQ(error, std::nullopt) << *error;
}

TEST_F(EventListTest, WiredRunFirstThenRunTimeInOrder) {
    EventProbe a("A"), b("B");
    EventList<> list;
    // Run-time and wired listeners are added in turn, so the expected order can come only from the
    // grouping and not from the order of adding.
    list.addListener([] { calls.push_back("first"); });
    wire(list, a, "ping");
    list.addListener([] { calls.push_back("second"); });
    wire(list, b, "ping");
    EXPECT_EQ(list.wiredCount(), 2u);
    EXPECT_EQ(list.listenerCount(), 2u);
    list.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"A.ping()", "B.ping()", "first", "second"}));
}

TEST_F(EventListTest, DuplicatesEachRun) {
    EventProbe a("A");
    EventList<> list;
    auto listener = [] { calls.push_back("run"); };
    list.addListener(listener);
    // The same callable added twice makes two listeners; nothing is merged.
    list.addListener(listener);
    wire(list, a, "ping");
    wire(list, a, "ping");
    list.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"A.ping()", "A.ping()", "run", "run"}));
}

TEST_F(EventListTest, RemovingRunTimeListeners) {
    EventProbe a("A");
    EventList<> list;
    wire(list, a, "ping");
    ListenerId one = list.addListener([] { calls.push_back("one"); });
    list.addListener([] { calls.push_back("two"); });
    EXPECT_TRUE(list.removeListener(one));
    // The id was used up by the first removal, and a second try reports false without touching
    // "two".
    EXPECT_FALSE(list.removeListener(one));
    list.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"A.ping()", "two"}));

    calls.clear();
    // Clears the run-time listeners and leaves the wiring alone, so A.ping() still runs below.
    list.removeAllListeners();
    EXPECT_EQ(list.listenerCount(), 0u);
    EXPECT_EQ(list.wiredCount(), 1u);
    list.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"A.ping()"}));
}

TEST_F(EventListTest, ChangesDuringInvokeApplyNextTime) {
    EventList<> list;
    // Declared ahead of the first listener, which captures it by reference, and filled in once the
    // second listener has its id.
    ListenerId second = 0;
    list.addListener([&] {
        calls.push_back("first");
        list.removeListener(second);
        list.addListener([] { calls.push_back("added"); });
    });
    second = list.addListener([] { calls.push_back("second"); });
    list.invoke();
    // An invoke works through the listeners as they stood when it began: "second" still runs
    // though it was just removed, and "added" has to wait.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    list.invoke();
    // The first listener adds one more "added" in this pass too, but it would first run in a third
    // invoke, so the word appears once.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST_F(EventListTest, DestroyedTargetsMidInvoke) {
    auto a = std::make_unique<EventProbe>("A");
    auto victim = std::make_unique<EventProbe>("Victim");
    EventProbe c("C");
    a->victim = &victim;
    EventList<> list;
    wire(list, *a, "destroyVictim");
    wire(list, *victim, "ping");
    wire(list, c, "ping");
    // The same object is also bound as a run-time listener, with "onTap" as the name that appears
    // in its error line.
    list.addListener(victim.get(), &EventProbe::ping, "onTap");
    list.invoke();
    // The destroyed wired target is skipped silently; the bound run-time
    // listener fails with one line and never touches freed memory.
    EXPECT_EQ(calls, (std::vector<std::string>{"A.destroyVictim()", "C.ping()"}));
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_TRUE(log.contains("MissingReferenceError in EventProbe.onTap on \"Victim\""));
    EXPECT_TRUE(log.contains("has been destroyed"));
}

TEST_F(EventListTest, ListDestroyedByItsOwnListener) {
    auto button = std::make_unique<et::Clicker>();
    EventProbe a("A");
    wire(button->onClick, a, "ping");
    // Destroys the list while it is being invoked. The listener after it must still run, so the
    // invoke cannot depend on the list being alive until it returns.
    button->onClick.addListener([&] { button.reset(); });
    button->onClick.addListener([] { calls.push_back("after"); });
    button->onClick.invoke();
    EXPECT_EQ(button, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"A.ping()", "after"}));
}

TEST_F(EventListTest, FailingListenerLogsOneLineAndTheRestRun) {
    EventProbe a("A"), b("B");
    EventList<> list;
    // A lambda has no object or method to name, so its error line uses this label; a wired method
    // is named by type, method and object.
    list.setLabel("Button.onClick");
    wire(list, a, "fail");
    wire(list, b, "ping");
    list.addListener([] { throw std::runtime_error("plain failure"); });
    list.addListener([] { calls.push_back("last"); });
    list.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"A.fail()", "B.ping()", "last"}));
    auto lines = log.texts();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("EventProbe.fail on \"A\": boom"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("in Button.onClick: plain failure"), std::string::npos) << lines[1];
}

TEST_F(EventListTest, ConstantArgumentsOfEachType) {
    EventProbe a("A"), target("Target");
    // Each row gives a method, the constant wired to it and the call expected. Value(2) for scale
    // shows that a whole number is accepted where a float is wanted.
    const struct {
        const char* method;
        Value argument;
        const char* call;
    } cases[] = {
        {"take", Value(7), "A.take(7)"},
        {"say", Value("hello"), "A.say(hello)"},
        {"scale", Value(0.5), "A.scale(0.5)"},
        {"scale", Value(2), "A.scale(2)"},
        {"flag", Value(true), "A.flag(true)"},
        {"place", Value(Vector3(1, 2, 3)), "A.place((1, 2, 3))"},
        {"aim", Value::object(target.handle()), "A.aim(Target)"},
        {"aim", Value(), "A.aim(none)"},
    };
    for (const auto& c : cases) {
        calls.clear();
        EventList<int> list;
        wire(list, a, c.method, c.argument);
        // The event passes 99, yet none of the expected calls contains it: a wired constant takes
        // the place of the event's argument.
        list.invoke(99);
        EXPECT_EQ(calls, std::vector<std::string>{c.call}) << c.method;
    }
}

TEST_F(EventListTest, WiringRefusals) {
    EventProbe a("A");
    et::OtherProbe other;
    ObjectHandle gone;
    {
        EventProbe temporary;
        // The handle outlives the object, which is destroyed at the closing brace, and so stands
        // for a target that has gone.
        gone = temporary.handle();
    }
    EventList<> plain;
    EventList<int> typed;
    // An empty argument means that no constant is given. The same omission is then refused for
    // different reasons: `plain` has no argument to pass on, while `typed` has an int that say()
    // does not take.
    const struct {
        EventListBase* list;
        ObjectHandle target;
        const char* method;
        std::optional<Value> argument;
        const char* error;
    } cases[] = {
        {&plain, a.handle(), "jump", {}, "cannot wire EventProbe.jump: EventProbe has no such method"},
        {&plain, a.handle(), "say", Value(3),
         "cannot wire EventProbe.say: cannot pass int to EventProbe.say (string)"},
        {&plain, a.handle(), "ping", Value(3), "cannot wire EventProbe.ping: the method takes no argument"},
        {&plain,
         a.handle(),
         "take",
         {},
         "cannot wire EventProbe.take: it needs an argument and the event has none"},
        {&typed,
         a.handle(),
         "say",
         {},
         "cannot wire EventProbe.say: its parameter (string) does not take the event's argument"},
        {&plain, a.handle(), "aim", Value::object(other.handle()),
         "cannot wire EventProbe.aim: cannot pass object reference (OtherProbe) to EventProbe.aim "
         "(EventProbe)"},
        {&plain, gone, "ping", {}, "cannot wire ping: the target is missing"},
        {&plain, nullptr, "ping", {}, "cannot wire ping: the target is missing"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.list->addWired(c.target, c.method, c.argument), std::optional<std::string>(c.error));
        // A refused wiring must leave nothing behind, which also lets the rows share the same two
        // lists.
        EXPECT_EQ(c.list->wiredCount(), 0u);
    }
}

TEST_F(EventListTest, EventArgumentReachesWiredAndRunTimeListeners) {
    EventProbe a("A");
    EventList<int> list;
    // Three ways to treat the 42: take() without a constant receives it, ping() drops it because
    // it has no parameter, and take() with a constant gets 1 instead.
    wire(list, a, "take");
    wire(list, a, "ping");
    wire(list, a, "take", Value(1));
    list.addListener([](int v) { calls.push_back("lambda " + std::to_string(v)); });
    list.addListener(&a, &EventProbe::take);
    list.invoke(42);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"A.take(42)", "A.ping()", "A.take(1)", "lambda 42", "A.take(42)"}));
    EXPECT_EQ(list.argumentTypeName(), "int");
}

TEST_F(EventListTest, CopiesAndRemappedTargets) {
    EventProbe original("Original"), copy("Copy");
    et::OtherProbe other;
    other.setName("Other");
    EventList<> list;
    wire(list, original, "ping");
    wire(list, original, "take", Value(5));
    list.addListener([] { calls.push_back("runtime"); });

    // Copying takes over both kinds of listener, so "runtime" is called by the copy as well as by
    // the original.
    EventList<> copied = list;
    copied.forEachWiredTarget([&](ObjectHandle& target) {
        // The callback gets the stored handle by reference, so assigning to it points that
        // listener elsewhere. The original list keeps its own handles and still calls "Original".
        if (target == original.handle()) target = copy.handle();
    });
    copied.invoke();
    list.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"Copy.ping()", "Copy.take(5)", "runtime", "Original.ping()",
                                               "Original.take(5)", "runtime"}));

    // Onto another type: "ping" resolves again there; "take" does not exist,
    // so that listener reports itself each time it would run.
    calls.clear();
    copied.forEachWiredTarget([&](ObjectHandle& target) { target = other.handle(); });
    copied.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"Other.ping()", "runtime"}));
    ASSERT_EQ(log.texts().size(), 1u);
    // Changing the handle is not checked the way addWired() checks; the missing method shows up at
    // the invoke, as this one line.
    EXPECT_TRUE(log.contains("OtherProbe has no method take"));
}

TEST_F(EventListTest, RegisteredAsFieldsForTheLoader) {
    const TypeInfo* button = TypeRegistry::instance().find<et::Clicker>();
    ASSERT_NE(button, nullptr);
    const FieldInfo* onClick = button->findField("onClick");
    const FieldInfo* onValue = button->findField("onValue");
    ASSERT_NE(onClick, nullptr);
    ASSERT_NE(onValue, nullptr);
    EXPECT_TRUE(onClick->isEventList);
    // A list counts as a field but not as a writable one, because its contents are changed through
    // wiring.
    EXPECT_FALSE(onClick->writable);
    EXPECT_EQ(onClick->typeName, "EventList");
    EXPECT_EQ(onValue->typeName, "EventList<int>");

    et::Clicker object;
    EventProbe a("A");
    EventListBase* list = onValue->eventList(&object);
    // The field description belongs to the type, so it needs an object to find the list in; the
    // result is the object's real member and not a copy.
    ASSERT_EQ(list, &object.onValue);
    EXPECT_EQ(list->addWired(a.handle(), "take"), std::nullopt);
    object.onValue.invoke(3);
    EXPECT_EQ(calls, std::vector<std::string>{"A.take(3)"});

    EXPECT_EQ(onClick->get(&object), Value());
    try {
        onClick->set(&object, Value(1));
        // Reached if set() does not throw, which would otherwise let the test pass unnoticed.
        ADD_FAILURE() << "event lists are not set by value";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "cannot set Clicker.onClick (EventList): event lists are wired, not set");
    }
}

}  // namespace
}  // namespace arbook::engine
