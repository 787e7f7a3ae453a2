#include <gtest/gtest.h>

#include "platform/json_record.h"

namespace septet {
namespace {

enum class Kind { Plain = 0, Fancy = 1 };

struct Item : JsonRecord {
    std::string item;
    int value = 0;
    void Members(JsonMembers& m) override {
        m("item", item);
        m("value", value);
    }
};

struct Base : JsonRecord {
    int score = 0;
    std::vector<int> field;
    bool over = false;
    void Members(JsonMembers& m) override {
        m("score", score);
        m("field", field);
        m("over", over);
    }
};

struct Derived : Base {
    std::string name = "none";
    float speed = 1.5f;
    Kind kind = Kind::Plain;
    std::vector<Item> items;
    std::vector<std::vector<int>> grid;
    void Members(JsonMembers& m) override {
        Base::Members(m);
        m("name", name);
        m("speed", speed);
        m("kind", kind);
        m("items", items);
        m("grid", grid);
    }
};

TEST(JsonRecord, ExactCompactTextBaseMembersFirst) {
    Derived d;
    EXPECT_EQ(ToJson(d),
              R"({"score":0,"field":[],"over":false,"name":"none","speed":1.5,"kind":0,"items":[],"grid":[]})");
    d.score = -7;
    d.field = {2, 0, 4};
    d.over = true;
    d.name = "say \"hi\"\n\\";
    d.speed = 0.1f;
    d.kind = Kind::Fancy;
    d.items.push_back({});
    d.items[0].item = "ClassicUndo";
    d.items[0].value = 3;
    d.grid = {{1}, {}};
    const std::string text = ToJson(d);
    EXPECT_EQ(text,
              R"({"score":-7,"field":[2,0,4],"over":true,"name":"say \"hi\"\n\\","speed":0.1,"kind":1,)"
              R"("items":[{"item":"ClassicUndo","value":3}],"grid":[[1],[]]})");

    Derived back;
    ASSERT_TRUE(FromJson(text, back));
    EXPECT_EQ(ToJson(back), text);
}

TEST(JsonRecord, IntegerExtremesRoundTrip) {
    for (int v : {0, 9, 10, -1, 2147483647, -2147483647 - 1}) {
        Base b;
        b.score = v;
        b.field = {v};
        Base back;
        ASSERT_TRUE(FromJson(ToJson(b), back)) << ToJson(b);
        EXPECT_EQ(back.score, v);
        EXPECT_EQ(back.field, std::vector<int>{v});
    }
}

TEST(JsonRecord, MissingMembersKeepDefaultsUnknownAreIgnored) {
    Derived d;
    std::string error;
    ASSERT_TRUE(FromJson(R"({"score":12,"extra":{"deep":[1,2,{"x":null}]},"name":null})", d, &error)) << error;
    EXPECT_EQ(d.score, 12);
    EXPECT_EQ(d.speed, 1.5f);
    EXPECT_EQ(d.name, "");  // a none string
    EXPECT_TRUE(d.field.empty());
    ASSERT_TRUE(FromJson("{}", d));
}

TEST(JsonRecord, ReportsTextThatIsNotJsonOrHasTheWrongShape) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"score\":1", "not valid JSON"},
        {"{\"score\":1} trailing", "not valid JSON"},
        {"[1,2]", "not a JSON object"},
        {"\"text\"", "not a JSON object"},
        {R"({"field":"1,2"})", "\"field\""},
        {R"({"items":[5]})", "\"items\""},
        {R"({"items":{"item":"a"}})", "\"items\""},
        {R"({"score":1.5})", "\"score\""},
        {R"({"score":99999999999})", "\"score\""},
        {R"({"over":1})", "\"over\""},
        {R"({"grid":[[1,"x"]]})", "\"grid\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Derived d;
        std::string error;
        EXPECT_FALSE(FromJson(c.text, d, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(ParseJson<Derived>(c.text), nullptr);
    }
}

TEST(JsonRecord, DeepNestingInUnknownMembersIsHarmless) {
    std::string text = "{\"extra\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"score\":3}";
    auto d = ParseJson<Derived>(text);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->score, 3);
}

}  // namespace
}  // namespace septet
