/*
 * Checks how a Value converts to bool, int, double and text, and how maps and vectors inside one
 * are copied, moved and read. The scalar test sends every row of a table through all four
 * conversions. The container test nests a vector and a map in a map, then follows it through a
 * copy and a move.
 */
#include "engine/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

TEST(Value, ScalarConversions) {
    struct Case {
        const char* name;
        Value value;
        bool asBool;
        int asInt;
        double asDouble;
        std::string asString;
    };
    // Text is not judged by its number alone: "yes" reads as 0 yet is true, while "0" and "" are
    // false. NaN is likewise true although its int is 0.
    const Case cases[] = {
        {"none", Value(), false, 0, 0, ""},
        {"true", Value(true), true, 1, 1, "true"},
        {"int", Value(-42), true, -42, -42, "-42"},
        {"double truncates", Value(2.75), true, 2, 2.75, "2.75"},
        {"numeric text", Value("12.5"), true, 12, 12.5, "12.5"},
        {"word text", Value("yes"), true, 0, 0, "yes"},
        {"zero text", Value("0"), false, 0, 0, "0"},
        {"empty text", Value(""), false, 0, 0, ""},
        // Out-of-range numbers must not overflow an int conversion.
        {"huge double", Value(1e300), true, std::numeric_limits<int>::max(), 1e300, "1e+300"},
        {"huge negative text", Value("-1e30"), true, std::numeric_limits<int>::min(), -1e30, "-1e30"},
        {"nan", Value(std::nan("")), true, 0, std::nan(""), "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        // NaN is unequal even to itself, so EXPECT_DOUBLE_EQ would fail on a correct result.
        if (std::isnan(c.asDouble))
            EXPECT_TRUE(std::isnan(c.value.asDouble()));
        else
            EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(Value, ContainersCopyDeeplyAndReadEmptyWhenAbsent) {
    ValueMap inner{{"n", Value(1)}};
    Value original(ValueMap{{"list", Value(ValueVector{Value(1), Value("two")})}, {"map", Value(inner)}});
    Value copy = original;
    EXPECT_EQ(copy, original);
    Value moved = std::move(copy);
    EXPECT_EQ(moved.asValueMap().at("list").asValueVector().at(1).asString(), "two");
    EXPECT_TRUE(copy.isNull()); // NOLINT(bugprone-use-after-move): a moved-from value is empty

    EXPECT_TRUE(Value(3).asValueMap().empty());
    EXPECT_TRUE(Value("x").asValueVector().empty());
    // Equality includes the stored type, so an int 1 differs from a double 1.0.
    EXPECT_NE(Value(1), Value(1.0));
}
