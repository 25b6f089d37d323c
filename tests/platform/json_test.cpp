/*
 * Checks the text that Dump writes and how Parse reads it back or refuses it. Numbers must survive
 * the round trip exactly while being written with few digits, which is why floats and doubles are
 * tested apart. Values JSON cannot hold and text that cannot be read must leave a log entry.
 */
#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/core/Log.h"

namespace dx {
namespace {

using json::ordered_json;

TEST(Json, DumpIsCompactOrderedAndShortest) {
    ordered_json j;
    // Widened to double this is about 0.10000000149, yet it must print with the digits a float
    // needs, 0.1.
    j["b"] = 0.1f;
    j["a"] = std::vector<int>{1, 2};
    j["whole"] = 2.0f;
    j["s"] = "x\"y";
    j["flag"] = true;
    j["neg"] = -7;
    j["v"] = {{"x", 1.5f}, {"y", -0.3f}, {"z", 1e-8f}};
    EXPECT_EQ(json::Dump(j), R"({"b":0.1,"a":[1,2],"whole":2.0,"s":"x\"y","flag":true,"neg":-7,)"
                             R"("v":{"x":1.5,"y":-0.3,"z":1e-08}})");
}

TEST(Json, FloatsReadBackBitExact) {
    const float cases[] = {0.1f,
                           1.0f / 3.0f,
                           -123456.789f,
                           3.4028235e38f,
                           std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::denorm_min(),
                           16777216.0f,
                           1e10f,
                           -0.0f};
    for (float f : cases) {
        ordered_json j = {{"f", f}};
        std::string text = json::Dump(j);
        auto back = json::Parse(text);
        ASSERT_TRUE(back) << text;
        float g = (*back)["f"].get<float>();
        // Bytes are compared because -0.0 == 0.0 holds, so a plain comparison would miss a lost
        // sign.
        EXPECT_EQ(std::memcmp(&f, &g, sizeof f), 0) << text;
        // Whole values such as 16777216.0 must keep their decimal point, or they would read back
        // as integers.
        EXPECT_TRUE((*back)["f"].is_number_float()) << text;
        EXPECT_EQ(json::Dump(*back), text);  // stable on a second pass
    }
}

TEST(Json, DoublesThatAreNotFloatsKeepTheirPrecision) {
    const double d = 0.1;  // not a 32-bit float
    auto back = json::Parse(json::Dump(ordered_json(d)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->get<double>(), d);
}

TEST(Json, NonFiniteIsWrittenAsNullWithAWarning) {
    LogCapture log;
    ordered_json j = {{"n", std::numeric_limits<float>::quiet_NaN()}};
    EXPECT_EQ(json::Dump(j), R"({"n":null})");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "non-finite"));
}

TEST(Json, MalformedTextLogsAndGivesNothing) {
    // Includes a complete object followed by a stray x: a valid beginning is not enough.
    const char* cases[] = {"", "{", R"({"a":})", "[1,2", R"({"a":1}x)", "nul", "\"\\x\""};
    for (const char* text : cases) {
        // A new capture for each text keeps an earlier error from satisfying this check.
        LogCapture log;
        std::string error;
        EXPECT_FALSE(json::Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "JSON: cannot read the text")) << text;
    }
}

TEST(Json, DeepNestingIsRefusedNotRecursed) {
    LogCapture log;
    // This text is also unclosed, so the error must mention nesting to prove that the depth limit
    // stopped it. Recursing once per bracket could exhaust the stack.
    std::string deep(100000, '[');
    std::string error;
    EXPECT_FALSE(json::Parse(deep, &error));
    EXPECT_NE(error.find("nesting"), std::string::npos);
    // Brackets inside strings do not count.
    EXPECT_TRUE(json::Parse("\"" + std::string(1000, '[') + "\""));
}

}  // namespace
}  // namespace dx
