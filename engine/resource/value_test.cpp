/*
 * Checks the typed getters, lookups and mutators of Value across its types. A table runs one value
 * per row through five getters, with number and text defaults that no row converts to, so a
 * fallback can be told from a conversion. The other tests cover reads on a value of the wrong type
 * and the change of a scalar or null into a container.
 */
#include "engine/resource/value.h"

#include <gtest/gtest.h>

#include <climits>

namespace eng {
namespace {

struct Conversion {
    const char* what;
    Value v;
    bool asBool;
    int64_t asInt64;
    int asInt;
    double asReal;
    std::string asString;
};

// Defaults used throughout: bool true, int -7, real -7.5, text "def"; a conversion that
// does not apply shows the default.
TEST(Value, TypedGettersConvertNumbersAndFallBackToDefaults) {
    // 1 << 40 is 1099511627776: int64 and real hold it exactly, while asInt stops at INT_MAX. -3.9
    // is cut towards zero to -3, not down to -4.
    const Conversion cases[] = {
        {"null", Value(), true, -7, -7, -7.5, "def"},
        {"false", Value(false), false, 0, 0, 0.0, "def"},
        {"true", Value(true), true, 1, 1, 1.0, "def"},
        {"int", Value(42), true, 42, 42, 42.0, "def"},
        {"zero", Value(0), false, 0, 0, 0.0, "def"},
        {"big int clamps to int", Value(int64_t{1} << 40), true, int64_t{1} << 40, INT_MAX,
         1099511627776.0, "def"},
        {"negative big int", Value(-(int64_t{1} << 40)), true, -(int64_t{1} << 40), INT_MIN,
         -1099511627776.0, "def"},
        {"real truncates", Value(-3.9), true, -3, -3, -3.9, "def"},
        {"numeric text stays text", Value("12"), true, -7, -7, -7.5, "12"},
        {"empty text", Value(""), true, -7, -7, -7.5, ""},
        {"data", Value(Value::Bytes{1, 2}), true, -7, -7, -7.5, "def"},
        {"array", Value::array(), true, -7, -7, -7.5, "def"},
        {"dict", Value::dict(), true, -7, -7, -7.5, "def"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.v.asBool(true), c.asBool);
        EXPECT_EQ(c.v.asInt64(-7), c.asInt64);
        EXPECT_EQ(c.v.asInt(-7), c.asInt);
        EXPECT_DOUBLE_EQ(c.v.asReal(-7.5), c.asReal);
        EXPECT_EQ(c.v.asString("def"), c.asString);
    }
}

TEST(Value, DictionaryAccessIsSafeOnEveryType) {
    Value d = Value::dict({{"n", 3}, {"s", "x"}, {"inner", Value::dict({{"k", true}})}});
    EXPECT_EQ(d.getInt("n"), 3);
    EXPECT_EQ(d.getString("s"), "x");
    EXPECT_TRUE(d["inner"].getBool("k"));
    // The missing key yields a null value and indexing that yields null again, so chained lookups
    // need no check between the steps.
    EXPECT_TRUE(d["missing"]["deeper"].isNull());
    EXPECT_EQ(d.getInt("missing", 9), 9);
    EXPECT_FALSE(d.contains("missing"));

    Value notDict(5);
    EXPECT_TRUE(notDict["n"].isNull());
    EXPECT_EQ(notDict.size(), 0u);
    EXPECT_TRUE(notDict.asDict().empty());
    EXPECT_TRUE(Value("x").at(0).isNull());
}

// The first set drops the 5 and the second replaces the entry, so the size stays 1. The second
// erase finds the key already gone. push makes an array out of null in the same way.
TEST(Value, SetAndPushTurnOtherTypesIntoContainers) {
    Value v(5);
    v.set("a", 1);
    v.set("a", 2);  // replaces
    EXPECT_TRUE(v.isDict());
    EXPECT_EQ(v.size(), 1u);
    EXPECT_EQ(v.getInt("a"), 2);
    EXPECT_TRUE(v.erase("a"));
    EXPECT_FALSE(v.erase("a"));

    Value a;
    a.push("x");
    a.push(Value::dict({{"y", 1.5}}));
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a.at(0).asString(), "x");
    EXPECT_DOUBLE_EQ(a.at(1).getReal("y"), 1.5);
    EXPECT_TRUE(a.at(2).isNull());
}

}  // namespace
}  // namespace eng
