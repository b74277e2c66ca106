#include "platform/json/json.h"

#include <gtest/gtest.h>

TEST(Json, KeepsOrderKindsAndIndentsByTwo) {
    Json j = Json::object();
    j["zeta"] = 1;
    j["alpha"] = 1.0;
    j["text"] = json::utf8(QStringLiteral("Größe"));
    EXPECT_EQ(json::write(j), QStringLiteral("{\n  \"zeta\": 1,\n  \"alpha\": 1.0,\n  \"text\": \"Größe\"\n}"));
    EXPECT_TRUE(j["zeta"].is_number_integer());
    EXPECT_TRUE(j["alpha"].is_number_float());
    EXPECT_EQ(json::qstr(j["text"]), QStringLiteral("Größe"));
}

TEST(Json, LimitedParserRefusesHostileInput) {
    EXPECT_EQ(json::parseLimited(QStringLiteral("{\"a\": [1, 2]}"))["a"][1], 2);
    EXPECT_THROW(json::parseLimited(QStringLiteral("{\"a\": ")), json::ParseError);
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');
    EXPECT_THROW(json::parseLimited(deep), json::ParseError);
    // Brackets inside strings do not count as nesting.
    EXPECT_NO_THROW(json::parseLimited(QStringLiteral("{\"a\": \"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"}")));
    EXPECT_THROW(json::parseLimited(std::string(100, ' '), json::ParseLimits{10, 64}), json::ParseError);
}
