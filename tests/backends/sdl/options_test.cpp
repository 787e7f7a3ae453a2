/*
 * Checks command line parsing and the help text. Parsing cases look at the result kind and, on
 * failure, at the message; the help case searches the generated text for the rows built from the
 * game's key list.
 */
#include "backends/sdl/options.h"

#include <gtest/gtest.h>

#include "app/content/key_list.h"

namespace septet {
namespace {

TEST(Options, ReadsEveryOptionInBothForms) {
    Options o;
    // The seed is 2^32 - 1, the largest 32-bit value. The path with a space is one argument, and a
    // closing "--" with nothing after it is accepted.
    ParseResult r = ParseOptions({"--headless", "--frames", "120", "--seed=4294967295", "--data-dir", "/tmp/x y",
                                  "--script=s.txt", "--screenshot", "out.png", "--verbose", "--"},
                                 o);
    ASSERT_EQ(r.kind, ParseResult::Kind::Run) << r.message;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_TRUE(o.hasSeed);
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.dataDir, "/tmp/x y");
    EXPECT_EQ(o.scriptFile, "s.txt");
    EXPECT_EQ(o.screenshotFile, "out.png");
    EXPECT_TRUE(o.verbose);
}

TEST(Options, HelpAndVersionWinOverTheRest) {
    Options o;
    EXPECT_EQ(ParseOptions({"--headless", "--help"}, o).kind, ParseResult::Kind::Help);
    EXPECT_EQ(ParseOptions({"--version", "--frames", "3"}, o).kind, ParseResult::Kind::Version);
    // A bad option still counts as an error, as with getopt.
    EXPECT_EQ(ParseOptions({"--help", "--bogus"}, o).kind, ParseResult::Kind::Error);
}

TEST(Options, HelpListsThePlayKeysWithTheirActionsLinedUp) {
    std::vector<HelpKey> keys;
    for (const content::KeyUse& use : content::PlayKeys()) keys.push_back({use.keys, use.action});
    const std::string help = UsageText("septet", keys);
    const size_t section = help.find("Keys while playing:\n");
    ASSERT_NE(section, std::string::npos);
    size_t column = std::string::npos;
    for (const content::KeyUse& use : content::PlayKeys()) {
        SCOPED_TRACE(use.keys);
        // The newline and two spaces tie the match to the start of a row, so the same key name
        // inside another row's action is not taken for it.
        const size_t line = help.find(std::string("\n  ") + use.keys, section);
        ASSERT_NE(line, std::string::npos);
        const size_t action = help.find(use.action, line);
        // The search starts at line + 1 because line is itself a newline. The next newline must
        // follow the action directly, so nothing trails it.
        ASSERT_EQ(help.find('\n', line + 1), action + std::string(use.action).size());
        const size_t at = action - line;
        // The first row sets the column, counted from its leading newline; later rows must match
        // it.
        if (column == std::string::npos) column = at;
        EXPECT_EQ(at, column);
    }
    // A program with no key list (the backend's demo) shows no empty section.
    EXPECT_EQ(UsageText("demo").find("Keys while playing"), std::string::npos);
}

TEST(Options, RejectsValuesOutOfRangeNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
    // 4294967296 is one above the largest seed. The value " 1" must fail even though C's number
    // parsers skip leading spaces, and "1e3" must not be read as 1.
    const Case cases[] = {
        {{"--seed", "4294967296"}, "'--seed'"},
        {{"--seed", "12x"}, "'12x'"},
        {{"--seed", " 1"}, "'--seed'"},
        {{"--frames", "-5"}, "'--frames'"},
        {{"--frames", "1e3"}, "'--frames'"},
        {{"--data-dir="}, "'--data-dir' requires a non-empty argument"},
        {{"--script"}, "'--script' requires an argument"},
        {{"--", "file"}, "unexpected argument 'file'"},
        {{"-"}, "unexpected argument '-'"},
    };
    for (const Case& c : cases) {
        Options o;
        ParseResult r = ParseOptions(c.args, o);
        EXPECT_EQ(r.kind, ParseResult::Kind::Error) << c.args[0];
        EXPECT_NE(r.message.find(c.fragment), std::string::npos) << r.message;
    }
}

}  // namespace
}  // namespace septet
