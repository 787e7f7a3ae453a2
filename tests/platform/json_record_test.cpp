/*
 * Pins down the JSON text that records are written as and how strictly it is read back. Each
 * record lists its members once, in Members, and that one list serves both ToJson and the readers.
 * FromJson and ParseJson refuse a text with any member of the wrong shape, while ReadStoredJson
 * keeps what fits and reports the names of what it dropped. Both ways of reading still demand a
 * complete JSON object.
 */
#include <gtest/gtest.h>

#include "platform/json_record.h"

namespace septet {
namespace {

// Stored as its number, so renumbering the values would change the meaning of text already
// written.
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

// The defaults differ from zero and empty where possible, so a test can tell a member left alone
// from one that was cleared.
struct Derived : Base {
    std::string name = "none";
    float speed = 1.5f;
    Kind kind = Kind::Plain;
    std::vector<Item> items;
    std::vector<std::vector<int>> grid;
    void Members(JsonMembers& m) override {
        // Comes first so that the base members lead in the text. Without this call they would be
        // neither written nor read.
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
    // Has no exact binary form, yet must be written as the short 0.1 and not with the digits of
    // its rounding error.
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
    // Compares the texts, since the records define no equality of their own. It covers every
    // member because ToJson writes them all.
    EXPECT_EQ(ToJson(back), text);
}

TEST(JsonRecord, IntegerExtremesRoundTrip) {
    // 0, 9 and 10 sit where the number of digits changes. The smallest int is spelled as a
    // subtraction because 2147483648 does not fit an int literal.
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
    // The unknown member holds nested values that must be skipped as a whole for the name after it
    // to be found. A null differs from a missing member: name becomes empty instead of keeping
    // "none".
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
    // Text that does not parse, or is no object, gets a general message; a member of the wrong
    // shape is named in quotes. 99999999999 is a valid JSON number but lies beyond 2147483647, so
    // it is refused rather than cut down to an int.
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

TEST(JsonRecord, StoredReadingKeepsWhatCanBeRead) {
    struct Case {
        const char* text;
        const char* loaded;
        std::vector<std::string> dropped;
    };
    // A dropped member keeps its default, as score stays 0 for 1.5. One bad number costs the whole
    // list of ints. Dropped elements are named by their index in the text, so items[1] and
    // items[2] go although "c" ends up at index 1. Names come in the order of Members: items
    // before grid, though the last text has grid first.
    const Case cases[] = {
        {R"({"score":1.5,"field":[2],"name":"x"})",
         R"({"score":0,"field":[2],"over":false,"name":"x","speed":1.5,"kind":0,"items":[],"grid":[]})", {"score"}},
        {R"({"score":4,"field":[2,"x"],"over":1})",
         R"({"score":4,"field":[],"over":false,"name":"none","speed":1.5,"kind":0,"items":[],"grid":[]})",
         {"field", "over"}},
        // In a list of records only the bad elements go; a bad member of a record costs that record.
        {R"({"items":[{"item":"a","value":1},7,{"item":"b","value":"2"},{"item":"c"}]})",
         R"({"score":0,"field":[],"over":false,"name":"none","speed":1.5,"kind":0,)"
         R"("items":[{"item":"a","value":1},{"item":"c","value":0}],"grid":[]})",
         {"items[1]", "items[2]"}},
        {R"({"grid":[[1],["x"]],"items":{"item":"a"}})",
         R"({"score":0,"field":[],"over":false,"name":"none","speed":1.5,"kind":0,"items":[],"grid":[]})",
         {"items", "grid"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Derived d;
        std::string error;
        std::vector<std::string> dropped;
        ASSERT_TRUE(ReadStoredJson(c.text, d, &error, &dropped)) << error;
        EXPECT_EQ(ToJson(d), c.loaded);
        EXPECT_EQ(dropped, c.dropped);
        // Authored data stays strict: the same text is refused whole.
        EXPECT_EQ(ParseJson<Derived>(c.text), nullptr);
    }
    // Nothing can be kept when the text as a whole is no object, so even the lenient reader fails
    // here. The list of dropped names is optional and may be null.
    for (const char* notARecord : {"", "[1]", "{\"score\":1", "7"}) {
        Derived d;
        std::string error;
        EXPECT_FALSE(ReadStoredJson(notARecord, d, &error, nullptr)) << notARecord;
        EXPECT_FALSE(error.empty());
    }
}

TEST(JsonRecord, DeepNestingInUnknownMembersIsHarmless) {
    // Recursing once per bracket could exhaust the stack at this depth. The score placed behind
    // the brackets shows that skipping stops exactly at the end of the unknown value.
    std::string text = "{\"extra\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"score\":3}";
    auto d = ParseJson<Derived>(text);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->score, 3);
}

}  // namespace
}  // namespace septet
