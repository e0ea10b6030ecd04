/*
 * Registers a small family of types with the reflection registry and then works on them through
 * TypeInfo, FieldInfo and MethodInfo instead of through C++ members. Values travel as Value: a set
 * or an invoke converts them to the member's type or throws ConversionError with a message naming
 * the type and member. The registrations run before the tests and fix the names and the order the
 * tests expect, so a change to a sample type or its default value has to be carried over to the
 * expectations. The last test leaves the samples and walks through whatever the registry holds.
 */
#include "platform/core/reflection.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/routine.hpp"

namespace arbook::engine {
namespace reflection_test {

// The values have gaps, so a mix-up of position and value shows: Busy is the second name but has
// the value 5. Unnamed gets no name in the registration below.
enum class Mood { Calm = 0, Busy = 5, Unnamed = 9 };

class ReflectBase : public Object {
public:
    int level = 3;
    std::string label = "base";
    // Not registered, so it stays out of the field lists; the tests read it directly to see that
    // Reset ran.
    int resets = 0;
    void reset() { ++resets; }
};

// A plain struct that does not derive from Object and is registered as a record. The tests fill it
// with brace lists such as {"Old", nullptr, 9}, so the order of the members matters.
struct ReflectTopic {
    std::string TopicName;
    Ref<ReflectBase> TopicScene;
    int pages = 0;
};

// The main sample, with one member for each kind of binding the tests look at: scalars, an enum, a
// reference, lists, nested records, a const field and properties. The initial values here are also
// the defaults that FactoriesAndDefaults expects, such as 1.5 for speed.
class ReflectChild : public ReflectBase {
public:
    float speed = 1.5f;
    std::string title = "Cells";
    Mood mood = Mood::Busy;
    Ref<ReflectBase> partner;
    std::vector<int> counts{1, 2};
    std::vector<ReflectTopic> topics;
    ReflectTopic featured;
    Vector3 offset{0, 1, 0};
    int legacy = 0;
    int internal = 0;
    // Being const, it must be reported as not writable and refuse a set, with no flag given at
    // registration.
    const int fixed = 4;

    int value() const { return value_; }
    void setValue(int v) { value_ = v; }
    // Has no setter, so it is registered as a read-only property; it follows value_, so setting
    // Value to 21 makes it read 42.
    int doubled() const { return value_ * 2; }

    void bookOpened() { ++opened; }
    // The overloads leave different traces: 1 without an argument, the height itself with one.
    // That tells a test which of them was called.
    void jump() { lastJump = 1; }
    void jump(int height) { lastJump = height; }
    int twice(int x) const { return 2 * x; }
    void pick(const ReflectTopic& topic) { picked = topic.TopicName; }
    // A coroutine that counts before it finishes. The tests expect the count to have risen as soon
    // as invoke returns, without resuming the routine themselves.
    Routine blink() {
        ++blinks;
        co_return;
    }

    // These members are not registered either; the methods write them so that a test can tell
    // which call arrived.
    int opened = 0;
    int lastJump = 0;
    int blinks = 0;
    int secrets = 0;
    std::string picked;

private:
    void secret() { ++secrets; }
    int value_ = 0;
    // Lets the registration outside the class name the private method secret, which ordinary code
    // there could not do.
    ARBOOK_REFLECTION_ACCESS(ReflectChild);
};

// Shares nothing with ReflectBase but Object, so a reference field of type ReflectBase must turn
// it away.
class ReflectStranger : public Object {};

// Cannot be instantiated, so its weight has no default text of its own; ReflectConcrete supplies
// an instance from which 2 can be read.
class ReflectAbstract : public Object {
public:
    virtual void act() = 0;
    float weight = 2.0f;
};

class ReflectConcrete : public ReflectAbstract {
public:
    void act() override {}
};

}  // namespace reflection_test

namespace rt = reflection_test;

// Unnamed is left out, so the value 9 has to travel as a number where 0 and 5 travel as names.
ARBOOK_ENUM(rt::Mood, "Mood", {{"Calm", rt::Mood::Calm}, {"Busy", rt::Mood::Busy}});

// The order of the fields here is the order in which a record value lists them.
ARBOOK_REGISTER(rt::ReflectTopic) {
    t.record()
        .field("TopicName", &rt::ReflectTopic::TopicName)
        .field("TopicScene", &rt::ReflectTopic::TopicScene)
        .field("pages", &rt::ReflectTopic::pages);
}

// Registered names need not match the C++ ones: reset is found as "Reset", and the lookup goes by
// the registered name.
ARBOOK_REGISTER(rt::ReflectBase) {
    t.object()
        .field("level", &rt::ReflectBase::level)
        .field("label", &rt::ReflectBase::label)
        .method("Reset", &rt::ReflectBase::reset);
}

// Fields and properties share one list in registration order, which BaseChainAndFieldOrder checks:
// speed has to stay first and Doubled last. The two jump overloads need a cast to pick one, since
// a bare &C::jump would be ambiguous. Flags such as Obsolete belong to the single entry they are
// passed with.
ARBOOK_REGISTER(rt::ReflectChild) {
    using C = rt::ReflectChild;
    t.component()
        .base<rt::ReflectBase>()
        .field("speed", &C::speed)
        .field("title", &C::title)
        .field("mood", &C::mood)
        .field("partner", &C::partner)
        .field("counts", &C::counts)
        .field("topics", &C::topics)
        .field("featured", &C::featured)
        .field("offset", &C::offset)
        .field("legacy", &C::legacy, Obsolete)
        .field("internal", &C::internal, HiddenInEditor | Obsolete)
        .field("fixed", &C::fixed)
        .property("Value", &C::value, &C::setValue)
        .property("Doubled", &C::doubled)
        .method("BookOpened", &C::bookOpened)
        .method("Jump", static_cast<void (C::*)()>(&C::jump))
        .method("Jump", static_cast<void (C::*)(int)>(&C::jump))
        .method("Twice", &C::twice)
        .method("Pick", &C::pick)
        .method("Blink", &C::blink)
        .method("Secret", &C::secret, Reachable);
}

ARBOOK_REGISTER(rt::ReflectStranger) { t.object(); }

ARBOOK_REGISTER(rt::ReflectAbstract) { t.object().field("weight", &rt::ReflectAbstract::weight); }

// Naming the base is what makes weight reachable through this type, although nothing is registered
// here directly.
ARBOOK_REGISTER(rt::ReflectConcrete) { t.object().base<rt::ReflectAbstract>(); }

namespace {

using rt::ReflectChild;

const TypeInfo& childType() {
    const TypeInfo* info = TypeRegistry::instance().find<ReflectChild>();
    EXPECT_NE(info, nullptr);
    return *info;
}

std::vector<std::string> names(const std::vector<const FieldInfo*>& fields) {
    std::vector<std::string> result;
    for (const auto* f : fields) result.push_back(f->name);
    return result;
}

// Adds the number of parameters, because overloads share a name: the two Jump methods become
// "Jump/0" and "Jump/1".
std::vector<std::string> names(const std::vector<const MethodInfo*>& methods) {
    std::vector<std::string> result;
    for (const auto* m : methods) result.push_back(m->name + "/" + std::to_string(m->arity));
    return result;
}

// Gives an empty string when the set succeeds and the message when it is refused, so a table can
// hold both outcomes in one column. Exceptions of other types pass through and fail the test.
std::string setAndReport(const FieldInfo& field, ReflectChild& object, const Value& value) {
    try {
        field.set(&object, value);
        return {};
    } catch (const ConversionError& e) {
        return e.what();
    }
}

TEST(ReflectionTest, LookupBySimpleAndFullName) {
    auto& registry = TypeRegistry::instance();
    const TypeInfo* child = registry.find<ReflectChild>();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->simpleName(), "ReflectChild");
    EXPECT_EQ(child->fullName(), "arbook::engine::reflection_test::ReflectChild");
    EXPECT_EQ(child->kind(), TypeKind::Component);
    EXPECT_EQ(registry.findByName("ReflectChild"), child);
    EXPECT_EQ(registry.findByName("arbook::engine::reflection_test::ReflectChild"), child);
    // A name matches either bare or with its whole namespace path; a path cut short at the front
    // finds nothing.
    EXPECT_EQ(registry.findByName("reflection_test::ReflectChild"), nullptr);
    EXPECT_EQ(registry.findByName("NoSuchType"), nullptr);

    ReflectChild object;
    const Object& asObject = object;
    // The lookup goes by the dynamic type: the reference is to Object, yet the child's entry is
    // found.
    EXPECT_EQ(registry.findFor(asObject), child);
    EXPECT_EQ(asObject.typeName(), "ReflectChild");
    EXPECT_EQ(registry.find<rt::ReflectTopic>()->kind(), TypeKind::Record);
    EXPECT_EQ(registry.find<int>(), nullptr);
}

TEST(ReflectionTest, BaseChainAndFieldOrder) {
    const TypeInfo& child = childType();
    const TypeInfo* base = TypeRegistry::instance().find<rt::ReflectBase>();
    ASSERT_EQ(child.base(), base);
    EXPECT_EQ(base->base(), nullptr);
    EXPECT_TRUE(child.isA(base));
    EXPECT_TRUE(child.isA(&child));
    EXPECT_FALSE(base->isA(&child));
    EXPECT_FALSE(child.isA(TypeRegistry::instance().find<rt::ReflectStranger>()));

    EXPECT_EQ(names(base->fields(Scope::Declared)), (std::vector<std::string>{"level", "label"}));
    auto declared = names(child.fields(Scope::Declared));
    EXPECT_EQ(declared.front(), "speed");
    EXPECT_EQ(declared.back(), "Doubled");
    auto all = names(child.fields(Scope::WithBases));
    // The two extra entries are level and label from the base, and they come before the child's
    // own fields.
    ASSERT_EQ(all.size(), declared.size() + 2);
    EXPECT_EQ(all[0], "level");
    EXPECT_EQ(all[1], "label");
    EXPECT_EQ(all[2], "speed");

    EXPECT_EQ(names(child.methods(Scope::WithBases)),
              (std::vector<std::string>{"Reset/0", "BookOpened/0", "Jump/0", "Jump/1", "Twice/1", "Pick/1",
                                        "Blink/0", "Secret/0"}));
    // Seven of the eight methods listed above; Reset belongs to the base.
    EXPECT_EQ(child.methods(Scope::Declared).size(), 7u);

    ASSERT_NE(child.findField("level"), nullptr);
    // A field found through the child keeps the type that declared it as owner. Error messages use
    // it too, so a bad level on a child is reported as ReflectBase.level.
    EXPECT_EQ(child.findField("level")->owner, base);
    EXPECT_EQ(child.findField("nope"), nullptr);
    EXPECT_EQ(base->findField("speed"), nullptr);
}

TEST(ReflectionTest, MarkersAndDisplayTypes) {
    const TypeInfo& child = childType();
    // Display names are not the C++ ones: a vector reads as List<int>, and a Ref shows the name of
    // the type it points to.
    const struct {
        const char* field;
        const char* typeName;
        bool writable, isProperty, obsolete, hidden;
    } cases[] = {
        {"speed", "float", true, false, false, false},
        {"mood", "Mood", true, false, false, false},
        {"partner", "ReflectBase", true, false, false, false},
        {"counts", "List<int>", true, false, false, false},
        {"topics", "List<ReflectTopic>", true, false, false, false},
        {"offset", "Vector3", true, false, false, false},
        {"legacy", "int", true, false, true, false},
        {"internal", "int", true, false, true, true},
        {"fixed", "int", false, false, false, false},
        {"Value", "int", true, true, false, false},
        {"Doubled", "int", false, true, false, false},
    };
    for (const auto& c : cases) {
        const FieldInfo* f = child.findField(c.field);
        ASSERT_NE(f, nullptr) << c.field;
        EXPECT_EQ(f->typeName, c.typeName) << c.field;
        EXPECT_TRUE(f->readable) << c.field;
        EXPECT_EQ(f->writable, c.writable) << c.field;
        EXPECT_EQ(f->isProperty, c.isProperty) << c.field;
        EXPECT_EQ(f->obsolete, c.obsolete) << c.field;
        EXPECT_EQ(f->hiddenInEditor, c.hidden) << c.field;
        EXPECT_FALSE(f->isEventList) << c.field;
    }
    EXPECT_TRUE(child.findMethod("Secret")->reachable);
    EXPECT_FALSE(child.findMethod("BookOpened")->reachable);
}

TEST(ReflectionTest, SettingFieldsConvertsOrRefuses) {
    // Conversions go one way: an int is accepted for a float, but 7.0 is refused for an int even
    // though it is whole. 1 << 40 is 1099511627776, too large for an int, and is refused instead
    // of being cut down. An enum takes a name or a number, so 5 reads back as "Busy" while 9,
    // which has no name, reads back as 9. Errors inside a list or record give the path to the bad
    // part, as in counts[1] or topics[1].TopicName.
    const struct {
        const char* field;
        Value value;
        const char* error;  // empty when the set succeeds
        Value readBack;
    } cases[] = {
        {"speed", Value(3), "", Value(3.0f)},
        {"speed", Value(0.5), "", Value(0.5f)},
        {"speed", Value("fast"), "cannot set ReflectChild.speed (float) from string", {}},
        {"title", Value(5), "cannot set ReflectChild.title (string) from int", {}},
        {"title", Value("Atoms"), "", Value("Atoms")},
        {"level", Value(7), "", Value(7)},
        {"level",
         Value(std::int64_t{1} << 40),
         "cannot set ReflectBase.level (int) from int 1099511627776 (out of range)",
         {}},
        {"level", Value(7.0), "cannot set ReflectBase.level (int) from double", {}},
        {"mood", Value("Calm"), "", Value("Calm")},
        {"mood", Value(5), "", Value("Busy")},
        {"mood", Value(9), "", Value(9)},
        {"mood",
         Value("Angry"),
         "cannot set ReflectChild.mood (Mood) from string \"Angry\" (no such name)",
         {}},
        {"mood", Value(true), "cannot set ReflectChild.mood (Mood) from bool", {}},
        {"counts", Value(Value::List{Value(4), Value(5), Value(6)}), "",
         Value(Value::List{Value(4), Value(5), Value(6)})},
        {"counts",
         Value(Value::List{Value(4), Value("x")}),
         "cannot set ReflectChild.counts[1] (int) from string",
         {}},
        {"counts", Value(4), "cannot set ReflectChild.counts (List<int>) from int", {}},
        {"offset", Value(Vector2(1, 2)), "", Value(Vector3(1, 2, 0))},
        {"featured", Value::record("ReflectTopic", {{"TopicName", Value("Cells")}, {"pages", Value(4)}}), "",
         Value::record("ReflectTopic", {{"TopicName", Value("Cells")},
                                        {"TopicScene", Value::object(nullptr, "ReflectBase")},
                                        {"pages", Value(4)}})},
        {"featured",
         Value::record("", {{"TopicName", Value(3)}}),
         "cannot set ReflectChild.featured.TopicName (string) from int",
         {}},
        {"featured",
         Value::record("", {{"Bogus", Value(1)}}),
         "cannot set ReflectChild.featured (ReflectTopic) from record with unknown field \"Bogus\"",
         {}},
        {"featured",
         Value::record("Other", {}),
         "cannot set ReflectChild.featured (ReflectTopic) from record Other",
         {}},
        {"topics",
         Value(Value::List{Value::record("", {{"TopicName", Value("a")}}),
                           Value::record("", {{"TopicName", Value(1)}})}),
         "cannot set ReflectChild.topics[1].TopicName (string) from int",
         {}},
        {"Value", Value(4), "", Value(4)},
        {"Doubled", Value(4), "cannot set ReflectChild.Doubled (int): the property is read-only", {}},
        {"fixed", Value(4), "cannot set ReflectChild.fixed (int): the field is read-only", {}},
    };
    for (const auto& c : cases) {
        // A fresh object for each case, so that an earlier set cannot influence what a later one
        // reads.
        ReflectChild object;
        const FieldInfo* field = childType().findField(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        Value before = field->get(&object);
        EXPECT_EQ(setAndReport(*field, object, c.value), c.error) << c.field << " <- " << c.value.describe();
        // A refused set leaves the member as it was.
        EXPECT_EQ(field->get(&object), *c.error ? before : c.readBack)
            << c.field << " <- " << c.value.describe();
    }
}

TEST(ReflectionTest, PropertySetterKeepsRecordFieldsLeftOut) {
    ReflectChild object;
    object.featured = {"Old", nullptr, 9};
    // The record names TopicName alone, so pages must keep its 9 instead of falling back to the
    // default 0.
    childType().findField("featured")->set(&object, Value::record("", {{"TopicName", Value("New")}}));
    EXPECT_EQ(object.featured.TopicName, "New");
    EXPECT_EQ(object.featured.pages, 9);
    EXPECT_EQ(childType().findField("Doubled")->get(&object), Value(0));
    childType().findField("Value")->set(&object, Value(21));
    EXPECT_EQ(childType().findField("Doubled")->get(&object), Value(42));
}

TEST(ReflectionTest, ReferenceFieldsCheckTheDynamicType) {
    const FieldInfo& partner = *childType().findField("partner");
    ReflectChild object;
    rt::ReflectBase base;
    ReflectChild derived;
    rt::ReflectStranger stranger;
    stranger.setName("Lamp");

    // The handle carries no static type, so whether the object fits is decided when the field is
    // set.
    partner.set(&object, Value::object(base.handle()));
    EXPECT_EQ(object.partner.get(), &base);
    partner.set(&object, Value::object(derived.handle()));
    EXPECT_EQ(object.partner.get(), &derived);

    EXPECT_EQ(setAndReport(partner, object, Value::object(stranger.handle())),
              "cannot set ReflectChild.partner (ReflectBase) from object reference (ReflectStranger)");
    // The refused set must leave the earlier reference to derived in place.
    EXPECT_EQ(object.partner.get(), &derived);
    EXPECT_EQ(setAndReport(partner, object, Value("Lamp")),
              "cannot set ReflectChild.partner (ReflectBase) from string");

    // An empty Value clears the reference, leaving a null handle. A destroyed target, tested
    // below, also reads as missing but keeps its handle.
    partner.set(&object, Value());
    EXPECT_TRUE(object.partner.isMissing());
    EXPECT_EQ(object.partner.handle(), nullptr);

    // A reference to an object already gone stays a destroyed one, not an
    // unassigned one, so its error message says which.
    ObjectHandle gone;
    {
        // Destroyed at the closing brace, while gone still holds its handle.
        rt::ReflectBase temporary;
        gone = temporary.handle();
    }
    partner.set(&object, Value::object(gone));
    EXPECT_TRUE(object.partner.isMissing());
    EXPECT_EQ(object.partner.handle(), gone);
    EXPECT_EQ(partner.get(&object), Value::object(gone, "ReflectBase"));
}

TEST(ReflectionTest, RecordsReadAndDefault) {
    const TypeInfo* topic = TypeRegistry::instance().find<rt::ReflectTopic>();
    ASSERT_NE(topic, nullptr);
    // canCreate speaks of objects made by create; a record is not an Object and is made through
    // createRecord or defaultRecord.
    EXPECT_FALSE(topic->canCreate());
    // The default record lists the unset reference too, as a null object that still names its
    // type.
    EXPECT_EQ(topic->defaultRecord(),
              Value::record("ReflectTopic", {{"TopicName", Value("")},
                                             {"TopicScene", Value::object(nullptr, "ReflectBase")},
                                             {"pages", Value(0)}}));
    rt::ReflectBase scene;
    rt::ReflectTopic value{"Cells", &scene, 2};
    Value asValue = toValue(value);
    EXPECT_EQ(asValue.asRecord().typeName, "ReflectTopic");
    EXPECT_EQ(*asValue.asRecord().find("TopicScene"), Value::object(scene.handle()));
    // The way back from Value must restore the same object reference, not just the plain fields.
    auto back = fromValue<rt::ReflectTopic>(asValue);
    EXPECT_EQ(back.TopicName, "Cells");
    EXPECT_EQ(back.TopicScene.get(), &scene);
    EXPECT_EQ(back.pages, 2);
}

TEST(ReflectionTest, MethodsByNameAndArity) {
    const TypeInfo& child = childType();
    ReflectChild object;

    child.findMethod("BookOpened")->invoke(&object, {});
    EXPECT_EQ(object.opened, 1);
    child.findMethod("Reset")->invoke(&object, {});
    EXPECT_EQ(object.resets, 1);
    child.findMethod("Secret")->invoke(&object, {});
    EXPECT_EQ(object.secrets, 1);

    // Overloads come back in registration order, so index 0 is the Jump without an argument and
    // index 1 the one taking an int.
    auto jumps = child.findMethods("Jump");
    ASSERT_EQ(jumps.size(), 2u);
    EXPECT_EQ(jumps[1]->parameterTypeName, "int");
    Value height[] = {Value(7)};
    jumps[1]->invoke(&object, height);
    EXPECT_EQ(object.lastJump, 7);
    // Called after the other overload, so lastJump has to change from 7 to 1; a call that did
    // nothing would leave the 7.
    jumps[0]->invoke(&object, {});
    EXPECT_EQ(object.lastJump, 1);

    const MethodInfo* twice = child.findMethod("Twice");
    EXPECT_EQ(twice->returnTypeName, "int");
    Value three[] = {Value(3)};
    EXPECT_EQ(twice->invoke(&object, three), Value(6));

    // A wrong number of arguments and a wrong type give different messages. For a record argument
    // the message adds the path of the field that failed, here .pages.
    const struct {
        const char* method;
        std::vector<Value> args;
        const char* error;
    } refusals[] = {
        {"Twice", {Value("3")}, "cannot pass string to ReflectChild.Twice (int)"},
        {"Twice", {}, "ReflectChild.Twice takes 1 argument, given 0"},
        {"BookOpened", {Value(1)}, "ReflectChild.BookOpened takes 0 arguments, given 1"},
        {"Pick",
         {Value::record("", {{"pages", Value("many")}})},
         "cannot pass a value to ReflectChild.Pick (ReflectTopic): .pages (int) from string"},
    };
    for (const auto& r : refusals) {
        try {
            child.findMethod(r.method)->invoke(&object, r.args);
            // Reached when invoke does not throw, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << r.method << " accepted bad arguments";
        } catch (const ConversionError& e) {
            EXPECT_STREQ(e.what(), r.error);
        }
    }
    // checkArgument tests a value without calling the method: nullopt means it fits, otherwise the
    // text says why not. 1.0f is refused for an int, in line with the rule for fields.
    EXPECT_EQ(twice->checkArgument(Value(1)), std::nullopt);
    EXPECT_EQ(twice->checkArgument(Value(1.0f)), "cannot pass float to ReflectChild.Twice (int)");
    EXPECT_EQ(child.findMethod("BookOpened")->checkArgument(Value(1)),
              "ReflectChild.BookOpened takes no argument");

    Value topic[] = {Value::record("", {{"TopicName", Value("Cells")}})};
    child.findMethod("Pick")->invoke(&object, topic);
    EXPECT_EQ(object.picked, "Cells");
}

TEST(ReflectionTest, RoutineMethodsHandTheirRoutineOver) {
    const MethodInfo* blink = childType().findMethod("Blink");
    ASSERT_NE(blink, nullptr);
    EXPECT_TRUE(blink->returnsRoutine);
    ReflectChild object;

    Routine caught;
    // The callback passed as third argument receives the routine, and invoke itself returns an
    // empty Value because a routine is not a result to read.
    EXPECT_EQ(blink->invoke(&object, {}, [&](Routine&& r) { caught = std::move(r); }), Value());
    EXPECT_EQ(object.blinks, 1);
    EXPECT_TRUE(caught.valid());

    Object* startedOn = nullptr;
    // Without a callback the routine goes to the installed starter together with the object the
    // method ran on. The previous starter is kept so that it can be put back.
    RoutineStarter previous = setRoutineStarter([&](Object& owner, Routine&&) { startedOn = &owner; });
    blink->invoke(&object, {});
    // Restored before the checks: the test's starter refers to the local startedOn and must not
    // stay installed after this test returns.
    setRoutineStarter(std::move(previous));
    EXPECT_EQ(startedOn, &object);
    EXPECT_EQ(object.blinks, 2);
}

TEST(ReflectionTest, FactoriesAndDefaults) {
    auto& registry = TypeRegistry::instance();
    const TypeInfo& child = childType();
    ASSERT_TRUE(child.canCreate());
    auto made = child.create();
    // create returns a pointer to Object, so the cast shows that the instance behind it really is
    // a ReflectChild.
    ASSERT_NE(dynamic_cast<ReflectChild*>(made.get()), nullptr);

    // Default texts are written by kind: numbers plain, strings in quotes and enums as their
    // quoted name. The level below comes from the base and is found through the child as well.
    EXPECT_EQ(child.defaultText("speed"), "1.5");
    EXPECT_EQ(child.defaultText("title"), "\"Cells\"");
    EXPECT_EQ(child.defaultText("level"), "3");
    EXPECT_EQ(child.defaultText("mood"), "\"Busy\"");
    EXPECT_EQ(child.defaultValue("offset"), Value(Vector3(0, 1, 0)));
    // An unknown field has no default, which nullopt tells apart from a default that happens to be
    // empty.
    EXPECT_EQ(child.defaultValue("nope"), std::nullopt);
    EXPECT_EQ(child.findField("speed")->defaultText(), "1.5");

    const TypeInfo* abstract = registry.find<rt::ReflectAbstract>();
    EXPECT_FALSE(abstract->canCreate());
    EXPECT_EQ(abstract->create(), nullptr);
    EXPECT_EQ(abstract->findField("weight")->defaultText(), "");
    const TypeInfo* concrete = registry.find<rt::ReflectConcrete>();
    EXPECT_TRUE(concrete->canCreate());
    // The same field had an empty text when asked through the abstract type; here an instance can
    // be made, and its weight of 2.0f prints as "2".
    EXPECT_EQ(concrete->defaultText("weight"), "2");
}

TEST(ReflectionTest, EnumsByName) {
    const EnumInfo* mood = TypeRegistry::instance().findEnum(typeid(rt::Mood));
    ASSERT_NE(mood, nullptr);
    EXPECT_EQ(TypeRegistry::instance().findEnumByName("Mood"), mood);
    EXPECT_EQ(mood->nameOf(5), "Busy");
    EXPECT_EQ(mood->valueOf("Calm"), 0);
    EXPECT_EQ(mood->valueOf("Angry"), std::nullopt);
    EXPECT_EQ(toValue(rt::Mood::Busy), Value("Busy"));
    // A value without a registered name becomes its number, so nothing is lost on the way.
    EXPECT_EQ(toValue(rt::Mood::Unnamed), Value(9));
    EXPECT_EQ(fromValue<rt::Mood>(Value("Calm")), rt::Mood::Calm);
}

// Every registered type's readable fields read on a fresh instance: a binding
// to the wrong member or an unregistered record type shows up here.
TEST(ReflectionTest, EveryRegisteredTypeReadsOnAFreshInstance) {
    auto& registry = TypeRegistry::instance();
    // Comparing with an empty list rather than testing empty() makes a failure print the problems
    // themselves.
    EXPECT_EQ(registry.problems(), std::vector<std::string>{});
    for (const TypeInfo* type : registry.all()) {
        std::unique_ptr<Object> object;
        // A shared_ptr<void> keeps the deleter it was made with, so a record of unknown type can
        // be held here and still be destroyed properly.
        std::shared_ptr<void> record;
        const void* instance = nullptr;
        if (type->canCreate()) {
            object = type->create();
            instance = object.get();
            ASSERT_NE(object, nullptr) << type->fullName();
            // The new object must lead back to the entry that made it; a factory producing some
            // other type fails here.
            EXPECT_EQ(registry.findFor(*object), type) << type->fullName();
        } else if (type->kind() == TypeKind::Record) {
            record = type->createRecord();
            instance = record.get();
            ASSERT_NE(record, nullptr) << type->fullName();
        } else {
            // Types that are neither creatable nor records, such as ReflectAbstract, offer no
            // instance to read from.
            continue;
        }
        // Properties may need a live scene; plain fields never do.
        for (const FieldInfo* f : type->fields(Scope::WithBases)) {
            if (!f->readable || f->isProperty) continue;
            EXPECT_NO_THROW(f->get(instance)) << type->fullName() << "." << f->name;
        }
    }
}

}  // namespace
}  // namespace arbook::engine
