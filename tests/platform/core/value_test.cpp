/*
 * Fixes how Value converts, names, describes and compares what it holds. The tests are mostly
 * tables whose rows pair a Value with its expected text, so a new kind or conversion is covered by
 * adding a row. Refused conversions are compared by their full message, which makes the wording
 * part of the contract. Object references are tested through handles to live, destroyed and absent
 * targets.
 */
#include "platform/core/value.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace arbook::engine {
namespace {

// A minimal Object to point handles at; its class name shows up in the description of a live
// reference.
class ValueTarget : public Object {};

// Reads a value as one type and shows what came out, or the refusal.
struct ReadCase {
    const char* label;
    Value value;
    // Converts to the target type, wraps the result in a Value again and describes it, so results
    // of different types can share one string column.
    std::function<std::string(const Value&)> read;
    std::string expected;  // the read value described, or the error message
};

// Turns a refusal into its message, so successes and failures are compared the same way. An
// exception of an unrelated type is not caught and fails the test.
std::string attempt(const ReadCase& c) {
    try {
        return c.read(c.value);
    } catch (const ConversionError& e) {
        return e.what();
    }
}

// Numbers widen from int to float or double, and shorter vectors widen to longer ones with zeros
// filled in. Double to float is the one narrowing allowed. Other pairs in the table are refused
// even where the value would fit, as with 2.0 to int or 1 to bool.
TEST(ValueTest, ConversionTable) {
    auto asFloat = [](const Value& v) { return Value(v.asFloat()).describe(); };
    auto asDouble = [](const Value& v) { return Value(v.asDouble()).describe(); };
    auto asInt = [](const Value& v) { return Value(v.asInt()).describe(); };
    auto asBool = [](const Value& v) { return Value(v.asBool()).describe(); };
    auto asString = [](const Value& v) { return Value(v.asString()).describe(); };
    auto asVector2 = [](const Value& v) { return Value(v.asVector2()).describe(); };
    auto asVector3 = [](const Value& v) { return Value(v.asVector3()).describe(); };
    auto asVector4 = [](const Value& v) { return Value(v.asVector4()).describe(); };
    auto asColor = [](const Value& v) { return Value(v.asColor()).describe(); };
    auto asObject = [](const Value& v) { return Value(v.asObject()).describe(); };
    auto asList = [](const Value& v) { return Value(v.asList()).describe(); };

    // 1e300 is refused because the largest finite float is about 3.4e38, while an infinity passes
    // since float has one of its own.
    const ReadCase cases[] = {
        {"int to float", Value(3), asFloat, "3"},
        {"int to double", Value(-7), asDouble, "-7"},
        {"float to double", Value(0.25f), asDouble, "0.25"},
        {"double to float rounds", Value(0.1), asFloat, "0.1"},
        {"huge double to float", Value(1e300), asFloat,
         "cannot convert double 1e+300 (out of range) to float"},
        {"infinite double to float", Value(-std::numeric_limits<double>::infinity()), asFloat, "-Infinity"},
        {"int to bool", Value(1), asBool, "cannot convert int to bool"},
        {"bool to int", Value(true), asInt, "cannot convert bool to int"},
        {"double to int", Value(2.0), asInt, "cannot convert double to int"},
        {"float to int", Value(2.0f), asInt, "cannot convert float to int"},
        {"string to float", Value("1.5"), asFloat, "cannot convert string to float"},
        {"int to string", Value(5), asString, "cannot convert int to string"},
        {"null to string", Value(), asString, "cannot convert null to string"},
        {"Vector2 to Vector3", Value(Vector2(1, 2)), asVector3, "(1, 2, 0)"},
        {"Vector3 to Vector4", Value(Vector3(1, 2, 3)), asVector4, "(1, 2, 3, 0)"},
        {"Vector3 to Vector2", Value(Vector3(1, 2, 3)), asVector2, "cannot convert Vector3 to Vector2"},
        {"Vector4 to Color", Value(Vector4(1, 0, 0, 1)), asColor, "cannot convert Vector4 to Color"},
        {"Color to Vector4", Value(Color(1, 0, 0, 1)), asVector4, "cannot convert Color to Vector4"},
        {"list to object", Value(Value::List{}), asObject, "cannot convert list to object reference"},
        {"record to list", Value::record("Topic"), asList, "cannot convert record Topic to list"},
    };
    for (const auto& c : cases) EXPECT_EQ(attempt(c), c.expected) << c.label;
}

TEST(ValueTest, RefusalsCarryBothTypes) {
    try {
        Value("x").asInt();
        // Reached only if asInt returns instead of throwing.
        FAIL() << "reading a string as int must fail";
    } catch (const ValueConversionError& e) {
        EXPECT_EQ(e.expected(), "int");
        EXPECT_EQ(e.actual(), "string");
        EXPECT_EQ(e.path(), "");
        // Each within() puts its step in front of the path so far, so a path is built from the
        // inside out while the error passes up: ".TopicName" first, then "[2]", gives
        // "[2].TopicName".
        ValueConversionError outer = e.within(".TopicName").within("[2]");
        EXPECT_EQ(outer.path(), "[2].TopicName");
        EXPECT_STREQ(outer.what(), "cannot convert string to int at [2].TopicName");
    }
}

// The kind follows the C++ type given to the constructor, with an unsigned short stored as Int. An
// object reference keeps its kind even with a null handle, and a record adds its type name to the
// kind name only when it has one.
TEST(ValueTest, KindNames) {
    const struct {
        Value value;
        ValueKind kind;
        const char* name;
    } cases[] = {
        {Value(), ValueKind::Null, "null"},
        {Value(false), ValueKind::Bool, "bool"},
        {Value(4), ValueKind::Int, "int"},
        {Value(static_cast<unsigned short>(4)), ValueKind::Int, "int"},
        {Value(1.0f), ValueKind::Float, "float"},
        {Value(1.0), ValueKind::Double, "double"},
        {Value("a"), ValueKind::String, "string"},
        {Value(Vector2()), ValueKind::Vector2, "Vector2"},
        {Value(Vector3()), ValueKind::Vector3, "Vector3"},
        {Value(Vector4()), ValueKind::Vector4, "Vector4"},
        {Value(Quaternion()), ValueKind::Quaternion, "Quaternion"},
        {Value(Color()), ValueKind::Color, "Color"},
        {Value(Rect()), ValueKind::Rect, "Rect"},
        {Value::object(nullptr, "Camera"), ValueKind::Object, "object reference"},
        {Value(Value::List{Value(1)}), ValueKind::List, "list"},
        {Value::record("Topic"), ValueKind::Record, "record Topic"},
        {Value::record(""), ValueKind::Record, "record"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.kind(), c.kind) << c.name;
        EXPECT_EQ(c.value.kindName(), c.name);
    }
}

TEST(ValueTest, Describe) {
    auto target = std::make_unique<ValueTarget>();
    // The quotes in the name check that object names are escaped in descriptions just as string
    // values are.
    target->setName("Main \"Cam\"");
    // This handle outlives its target, which dies at the end of the inner block. It must read as
    // missing, unlike a null handle, which never had a target.
    ObjectHandle gone;
    {
        ValueTarget destroyed;
        gone = destroyed.handle();
    }
    // Null and missing references show the type name they were given, because no object is left to
    // ask. The live one was given "Object" but shows ValueTarget, its actual class.
    const struct {
        Value value;
        const char* text;
    } cases[] = {
        {Value(), "null"},
        {Value(true), "True"},
        {Value(-3), "-3"},
        {Value(0.1f), "0.1"},
        {Value(1e21), "1e+21"},
        {Value("say \"hi\""), "\"say \\\"hi\\\"\""},
        {Value(Vector3(1, 2.5f, -3)), "(1, 2.5, -3)"},
        {Value(Quaternion()), "(0, 0, 0, 1)"},
        {Value(Color(1, 0, 0)), "RGBA(1, 0, 0, 1)"},
        {Value(Rect(0, 0, 2, 1)), "(x:0, y:0, width:2, height:1)"},
        {Value(Value::List{Value(1), Value("a")}), "[1, \"a\"]"},
        {Value::record("Topic", {{"TopicName", Value("Cells")}, {"pages", Value(3)}}),
         "Topic {TopicName: \"Cells\", pages: 3}"},
        {Value::object(nullptr, "Camera"), "null reference (Camera)"},
        {Value::object(gone, "Camera"), "missing reference (Camera)"},
        {Value::object(target->handle(), "Object"), "object reference (ValueTarget \"Main \\\"Cam\\\"\")"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.describe(), c.text);
}

TEST(ValueTest, EqualityIsDeep) {
    auto a = std::make_unique<ValueTarget>();
    auto b = std::make_unique<ValueTarget>();
    // The float sits in a record inside a list, so the 2.5f variant below differs only at the
    // innermost level and a shallow comparison would miss it.
    Value list(Value::List{Value(1), Value::record("T", {{"x", Value(2.0f)}})});
    EXPECT_EQ(list, Value(Value::List{Value(1), Value::record("T", {{"x", Value(2.0f)}})}));
    EXPECT_NE(list, Value(Value::List{Value(1), Value::record("T", {{"x", Value(2.5f)}})}));
    // The kind is part of equality, so an int and a float of the same amount differ.
    EXPECT_NE(Value(1), Value(1.0f));
    // References are equal when their handles are; the type names "A" and "B" play no part.
    EXPECT_EQ(Value::object(a->handle(), "A"), Value::object(a->handle(), "B"));
    EXPECT_NE(Value::object(a->handle()), Value::object(b->handle()));

    Value holder = Value::record("T", {{"x", Value(2)}});
    const auto& record = holder.asRecord();
    // A field that exists gives a pointer and an unknown one gives null, so the pointer is checked
    // before it is dereferenced.
    ASSERT_NE(record.find("x"), nullptr);
    EXPECT_EQ(*record.find("x"), Value(2));
    EXPECT_EQ(record.find("y"), nullptr);
}

}  // namespace
}  // namespace arbook::engine
