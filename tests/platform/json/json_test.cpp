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

namespace {

// `count` members in one object, on one line.
std::string objectOf(int count) {
    std::string text = "{";
    for (int i = 0; i < count; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\":[]";
    return text + "}";
}

json::ParseError errorOf(const std::string& text, const json::ParseLimits& limits = {}) {
    try {
        json::parseLimited(text, limits);
    } catch (const json::ParseError& e) {
        return e;
    }
    ADD_FAILURE() << "parsed: " << text.substr(0, 80);
    return json::ParseError(json::ParseError::Kind::malformed, "");
}

}  // namespace

TEST(Json, ObjectsWiderThanTheLimitAreRefusedWhereTheyOverflow) {
    using Kind = json::ParseError::Kind;
    const int limit = json::ParseLimits::kMaxMembers;
    EXPECT_EQ(json::parseLimited(objectOf(limit)).size(), std::size_t(limit));
    // A million members (some 13 MB) once took minutes; the shape check stops at the first one too many.
    const auto huge = errorOf(objectOf(1000000), {.maxBytes = 64 * 1024 * 1024});
    EXPECT_EQ(huge.kind(), Kind::tooManyMembers);
    EXPECT_EQ(huge.line(), 1);
    EXPECT_EQ(huge.column(), int(objectOf(limit).size()));  // the comma before the extra member
    // Arrays are no objects; the limit counts per object, commas inside strings and nested values not at all.
    std::string wide = "[";
    for (int i = 0; i < 3 * limit; ++i) wide += i ? ",{\"a\":\",,,\",\"b\":[1,2,3]}" : "{\"a\":\",,,\",\"b\":[1,2,3]}";
    EXPECT_EQ(json::parseLimited(wide + "]", {.maxMembers = 2}).size(), std::size_t(3 * limit));
    EXPECT_EQ(errorOf(R"({"a":{"x":1,"y":2,"z":3}})", {.maxMembers = 2}).kind(), Kind::tooManyMembers);
}

TEST(Json, ErrorsSayWhatAndWhereInCharacters) {
    using Kind = json::ParseError::Kind;
    struct Case {
        const char* text;
        Kind kind;
        int line, column;
    };
    const Case cases[] = {
        {"[{]", Kind::malformed, 1, 3},
        {"{\n  \"Größe\": 1\n  \"Weite\": 2\n}", Kind::malformed, 3, 9},  // the key after the missing comma
        {"{\"ä\": tru}", Kind::malformed, 1, 10},
        {"{\"a\": ", Kind::malformed, 1, 7},
        {"[[[[\n[[", Kind::tooDeep, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto e = errorOf(c.text, {.maxDepth = 4});
        EXPECT_EQ(e.kind(), c.kind);
        EXPECT_EQ(std::pair(e.line(), e.column()), std::pair(c.line, c.column));
    }
    EXPECT_EQ(errorOf(std::string(100, ' '), {.maxBytes = 10}).kind(), Kind::tooLarge);
}
