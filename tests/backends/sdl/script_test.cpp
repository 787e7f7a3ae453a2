/*
 * Checks script parsing first and then the playing of parsed scripts against a World. ParseScript
 * turns text into ScriptCommands or into one error that names file and line. A ScriptPlayer takes
 * those commands and feeds input in BeforeFrame, which has to run ahead of the World::Step that
 * handles it; Play repeats that pair until the script ends, quits or fails. A Recorder on a view
 * of known position shows which gestures arrived.
 */
#include "backends/sdl/script.h"

#include <gtest/gtest.h>

namespace septet {
namespace {

TEST(ScriptParse, ReadsEveryCommandAndSkipsCommentsAndBlankLines) {
    // The odd lines are deliberate input: an indent, a carriage return before the newline, a
    // fractional coordinate and a file name with a space in it.
    const char* text =
        "# warm up\n"
        "wait 0.5\n"
        "\n"
        "   tap 540 1700\r\n"
        "drag 100 200 300 400.5 0.25\n"
        "key escape\n"
        "screenshot shots/first frame.png\n"
        "dump tree.json\n"
        "quit\n";
    std::vector<ScriptCommand> c;
    std::string error;
    ASSERT_TRUE(ParseScript(text, "s", c, error)) << error;
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[0].kind, ScriptCommand::Kind::Wait);
    EXPECT_FLOAT_EQ(c[0].seconds, 0.5f);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].kind, ScriptCommand::Kind::Tap);
    EXPECT_EQ(c[1].from, Vec2(540, 1700));
    EXPECT_EQ(c[1].line, 4);
    EXPECT_EQ(c[2].kind, ScriptCommand::Kind::Drag);
    EXPECT_EQ(c[2].from, Vec2(100, 200));
    EXPECT_EQ(c[2].to, Vec2(300, 400.5f));
    EXPECT_FLOAT_EQ(c[2].seconds, 0.25f);
    EXPECT_EQ(c[3].key, Key::Escape);
    // The file name is the rest of the line, not the next word.
    EXPECT_EQ(c[4].file, "shots/first frame.png");
    EXPECT_EQ(c[5].kind, ScriptCommand::Kind::Dump);
    EXPECT_EQ(c[6].kind, ScriptCommand::Kind::Quit);
}

TEST(ScriptParse, ReadsEveryKeyTheGameTakes) {
    // Key names ignore case and may have more than one spelling, such as "enter" and "Return";
    // two-word names have to survive the split into words.
    const std::pair<const char*, Key> cases[] = {
        {"enter", Key::Enter},        {"Return", Key::Enter},     {"space", Key::Space},
        {"tab", Key::Tab},            {"shift+tab", Key::BackTab}, {"esc", Key::Escape},
        {"page up", Key::PageUp},     {"pagedown", Key::PageDown}, {"F1", Key::F1},
        {"?", Key::Help},             {"0", Key::Digit0},          {"3", Key::Digit3},
        {"R", Key::R},                {"z", Key::Z},               {"down", Key::Down},
    };
    for (auto& [name, key] : cases) {
        std::vector<ScriptCommand> c;
        std::string error;
        ASSERT_TRUE(ParseScript(std::string("key ") + name + "\n", "s", c, error)) << name << ": " << error;
        EXPECT_EQ(c.at(0).key, key) << name;
        // The name a key is given back as reads as the same key.
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << name;
    }
}

TEST(ScriptParse, NamesTheFileAndLineOfAMalformedLine) {
    // Numbers have to be plain, finite decimals, so hexadecimal, nan and an overflowing exponent
    // are refused by name. Commands are case-sensitive, unlike key names: "Tap" is unknown.
    const std::pair<const char*, const char*> cases[] = {
        {"tap 1", "'tap' takes X Y"},
        {"tap a 2", "'a' is not a number"},
        {"tap 0x10 5", "'0x10' is not a number"},
        {"wait nan", "'nan' is not a number"},
        {"wait 1e999", "'1e999' is not a number"},
        {"wait -1", "negative"},
        {"wait", "'wait' takes SECONDS"},
        {"drag 0 0 1 1", "'drag' takes X1 Y1 X2 Y2 SECONDS"},
        {"drag 0 0 1 1 -0.1", "negative"},
        {"key f13", "unknown key 'f13'"},
        {"key 12", "unknown key '12'"},
        {"key", "'key' takes one of"},
        {"screenshot   ", "'screenshot' takes FILE"},
        {"dump", "'dump' takes FILE"},
        {"quit now", "'quit' takes nothing"},
        {"Tap 1 2", "unknown command 'Tap'"},
    };
    for (auto& [line, fragment] : cases) {
        std::vector<ScriptCommand> c;
        std::string error;
        // The bad line comes third, after a valid command and a comment, which is why the error
        // has to start with "run.script:3: ".
        std::string text = std::string("wait 1\n# fine so far\n") + line + "\nquit\n";
        EXPECT_FALSE(ParseScript(text, "run.script", c, error)) << line;
        EXPECT_EQ(error.rfind("run.script:3: ", 0), 0u) << error;
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
        // One bad line discards the whole script, including the valid wait ahead of it.
        EXPECT_TRUE(c.empty());
    }
}

// Records the gestures that reach it.
class Recorder : public Behaviour {
public:
    int clicks = 0;
    std::vector<std::string> events;
    Vec2 lastDrag;
    // One flag for each handler overridden below; a new handler needs its flag here as well.
    int PointerHandlers() const override {
        return kHandlesPointerClick | kHandlesBeginDrag | kHandlesDrag | kHandlesEndDrag;
    }
    void OnPointerClick(const PointerEvent&) override { ++clicks; }
    void OnBeginDrag(const PointerEvent&) override { events.push_back("begin"); }
    // Moves are not added to events, because their number depends on the length of the drag; only
    // the latest position is kept.
    void OnDrag(const PointerEvent& e) override { lastDrag = e.position; }
    void OnEndDrag(const PointerEvent& e) override {
        events.push_back("end");
        lastDrag = e.position;
    }
};

class ScriptPlayerTest : public ::testing::Test {
protected:
    ScriptPlayerTest() : world(WorldServices{}) {
        world.log().echoToStderr = false;
        // 400 x 200 target whose centre is at canvas (540, 400), that is (540, 1520) from the top.
        View* v = world.root().AddChild("Target");
        // Anchored to the lower left corner, so the position below is in canvas units from there.
        // The view covers x 340 to 740 and y 300 to 500, which is 1420 to 1620 from the top of the
        // 1920 high canvas.
        v->anchorMin = v->anchorMax = {0, 0};
        v->anchoredPosition = {540, 400};
        v->sizeDelta = {400, 200};
        v->Add<Image>();
        recorder = v->Add<Recorder>();
    }

    // Steps the way the headless program does; returns the frames stepped.
    int Play(ScriptPlayer& player, int limit = 1000) {
        // The limit ends a script that would never finish.
        int frames = 0;
        while (frames < limit) {
            player.BeforeFrame(world, 1.0 / 60);
            // Quitting or failing ends the run before the step, so that frame is not counted.
            if (player.quitRequested() || player.failed()) break;
            // A finished script may have fed its last input in this very call, such as the release
            // of a tap. One more step lets the world handle it before the loop ends.
            if (player.finished() && !player.fedInput()) break;
            world.Step(1.0f / 60);
            ++frames;
        }
        return frames;
    }

    static ScriptPlayer Parse(const std::string& text) {
        std::vector<ScriptCommand> c;
        std::string error;
        // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a
        // value. "t" would appear in parse errors, "t.script" in errors while playing.
        EXPECT_TRUE(ParseScript(text, "t", c, error)) << error;
        return ScriptPlayer(std::move(c), "t.script");
    }

    World world;
    Recorder* recorder = nullptr;
};

TEST_F(ScriptPlayerTest, WaitsTakeTheirTimeInWholeFrames) {
    // At 60 frames a second 0.5 s is 30 frames. The last 0.01 s is only 0.6 of a frame and still
    // costs a whole one, giving 61, while a wait of 0 costs none.
    const std::pair<const char*, int> cases[] = {
        {"wait 0.5\n", 30}, {"wait 0\n", 0}, {"wait 0.25\nwait 0.25\n", 30}, {"wait 1\nwait 0.01\n", 61}, {"", 0}};
    for (auto& [text, frames] : cases) {
        ScriptPlayer p = Parse(text);
        EXPECT_EQ(Play(p), frames) << text;
    }
}

TEST_F(ScriptPlayerTest, TapsCountFromTheTopLeftAndClick) {
    ScriptPlayer hit = Parse("tap 540 1520\n");
    EXPECT_EQ(Play(hit), 2);  // pressed in one frame, released in the next
    EXPECT_EQ(recorder->clicks, 1);
    // The same point measured from the bottom misses.
    ScriptPlayer miss = Parse("tap 540 400\n");
    Play(miss);
    EXPECT_EQ(recorder->clicks, 1);
}

TEST_F(ScriptPlayerTest, DragsMoveEveryFrameAndEndOnTheTarget) {
    // Both ends lie on the target, so the release happens over the view that was pressed. It still
    // must not count as a click, because the pointer was dragged.
    ScriptPlayer p = Parse("drag 400 1520 700 1480 0.5\n");
    EXPECT_EQ(Play(p), 32);  // press, 30 frames of movement, release
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin", "end"}));
    EXPECT_NEAR(recorder->lastDrag.x, 700, 1e-3);
    EXPECT_NEAR(recorder->lastDrag.y, 1920 - 1480, 1e-3);
    EXPECT_EQ(recorder->clicks, 0);
}

TEST_F(ScriptPlayerTest, CapturesSeeTheFrameAfterThePrecedingInput) {
    ScriptPlayer p = Parse("tap 540 1520\nscreenshot a.png\ndump b.json\nquit\nwait 5\n");
    std::vector<std::string> captured;
    // A capture callback returns true on success. The click count is stored at the moment of the
    // call to show what the world had handled by then.
    p.screenshot = [&](const std::string& file, std::string&) {
        captured.push_back(file + ":" + std::to_string(recorder->clicks));
        return true;
    };
    p.dump = p.screenshot;
    // Only the tap takes frames. The captures and the quit all run in the third BeforeFrame, after
    // the release was stepped, and the quit keeps the 5 s wait from starting.
    EXPECT_EQ(Play(p), 2);
    EXPECT_TRUE(p.quitRequested());
    EXPECT_EQ(captured, (std::vector<std::string>{"a.png:1", "b.json:1"}));
}

TEST_F(ScriptPlayerTest, AFailedCaptureStopsWithItsLine) {
    ScriptPlayer p = Parse("wait 0.1\nscreenshot /no/such/dir/x.png\nwait 1\n");
    p.screenshot = [](const std::string& file, std::string& error) {
        error = "cannot write '" + file + "'";
        return false;
    };
    Play(p);
    ASSERT_TRUE(p.failed());
    // The callback supplies only the message; the player puts its script name and the line of the
    // failed command in front.
    EXPECT_EQ(p.error(), "t.script:2: cannot write '/no/such/dir/x.png'");
}

TEST_F(ScriptPlayerTest, KeysArePressedForOneFrame) {
    ScriptPlayer p = Parse("key left\n");
    // Stepped by hand, because Play would run on to the end and the state between frames could not
    // be read.
    p.BeforeFrame(world, 1.0 / 60);
    EXPECT_TRUE(p.fedInput());
    world.Step(1.0f / 60);
    EXPECT_TRUE(world.GetKeyDown(Key::Left));
    // The script has nothing left to press, and the key-down state must not carry over into this
    // second frame.
    p.BeforeFrame(world, 1.0 / 60);
    world.Step(1.0f / 60);
    EXPECT_FALSE(world.GetKeyDown(Key::Left));
}

}  // namespace
}  // namespace septet
