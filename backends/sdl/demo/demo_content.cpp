/*
 * Builds one fixed screen of sample widgets and makes it react to taps and keys.
 * RegisterDemoContent gives the world a click sound and a template; when the template runs,
 * BuildScreen creates the view tree through the small helpers and hands a DemoScreen behaviour the
 * two labels and the button it will change. From then on a tap goes through the button's onClick
 * to Press, which updates the counter, plays the sound and starts the Pop animation, while Update
 * polls the keys. The behaviour's pointers must be filled before either path runs, because neither
 * checks them.
 */
#include "backends/sdl/demo/demo_content.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/sprites.h"
#include "platform/world.h"

namespace septet {

namespace {

constexpr float kCanvasHeight = 1920;

// The parse result is not passed on, so this is meant for the colour literals written in this
// file, not for outside text.
Color Hex(const char* text) {
    Color c;
    Color::TryParseHex(text, c);
    return c;
}

// A view placed by its centre in top-left reference pixels, as the layout tables give it.
View* Place(View* parent, const std::string& name, Vec2 centreTopLeft, Vec2 size) {
    // Anchoring at the parent's bottom left makes y count upwards, so the table's downward y is
    // flipped: a centre at y = 130 becomes 1920 - 130 = 1790. This holds only under a parent as
    // tall as the canvas.
    View* v = parent->AddChild(name);
    v->anchorMin = v->anchorMax = {0, 0};
    v->pivot = {0.5f, 0.5f};
    v->anchoredPosition = {centreTopLeft.x, kCanvasHeight - centreTopLeft.y};
    v->sizeDelta = size;
    return v;
}

// A view centred in its parent.
View* Centred(View* parent, const std::string& name, Vec2 size) {
    // Anchors and pivot stay at the View's defaults, and the centring rests on those.
    View* v = parent->AddChild(name);
    v->sizeDelta = size;
    return v;
}

Image* AddImage(View* v, const std::string& sprite, Color color, float cornerRadius = 0) {
    auto* img = v->Add<Image>();
    img->sprite = sprite;
    img->color = color;
    img->cornerRadius = cornerRadius;
    return img;
}

// The text gets a child view of its own, stretched over the parent, so a parent can carry an image
// and a label together. Callers adjust the returned Text, or its box through view().
Text* AddText(View* parent, const std::string& name, const std::string& text, float size, Color color) {
    View* v = parent->AddChild(name);
    v->Stretch();
    auto* t = v->Add<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    return t;
}

// Runs through three targets at five frames each, 15 frames in all. Each leg starts from the scale
// the view has at that moment: from 1.0 the first leg rises by 0.024 a frame to 1.12, and the next
// falls by 0.034 a frame to 0.95. The raw view pointer is used across frames, so the view must
// outlive the sequence.
Sequence Pop(View* view) {
    const float keys[] = {1.12f, 0.95f, 1.0f};
    for (float target : keys) {
        float from = view->animScale.x;
        for (int f = 1; f <= 5; ++f) {
            float s = from + (target - from) * (float)f / 5;
            view->animScale = {s, s};
            co_await NextFrame{};
        }
    }
}

class DemoScreen : public Behaviour {
public:
    Text* taps = nullptr;
    Text* keys = nullptr;
    View* button = nullptr;
    int count = 0;

    void Press() {
        ++count;
        taps->text = "Taps: " + std::to_string(count);
        // The count is raised first, so the second argument runs 1.1, 1.2, 1.3, then 1.0 on the
        // fourth tap. The name must match the one ClickClip sets.
        world().audio().Play("click", 1 + 0.1f * (float)(count % 4), 0.8f);
        StartSequence(Pop(button));
    }

protected:
    void Update() override {
        const std::pair<Key, const char*> names[] = {
            {Key::Left, "left"}, {Key::Right, "right"}, {Key::Up, "up"}, {Key::Down, "down"}, {Key::Escape, "escape"}};
        // There is no break, so when several keys go down in one frame the last in the table is
        // shown: left with escape reads "escape".
        for (auto& [key, name] : names)
            if (world().GetKeyDown(key)) keys->text = std::string("Key: ") + name;
    }
};

std::shared_ptr<AudioClip> ClickClip() {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "click";
    // A twelfth of a second. By its end the decay exp(-40 / 12) has brought the 880 Hz tone to
    // under 4% of its starting level, so it stops without an audible cut.
    const int n = clip->sampleRate / 12;
    clip->samples.resize(n);
    for (int i = 0; i < n; ++i) {
        float t = (float)i / (float)clip->sampleRate;
        clip->samples[i] = 0.5f * std::sin(2 * 3.14159265f * 880 * t) * std::exp(-t * 40);
    }
    return clip;
}

View* BuildScreen(View& parent) {
    World& world = parent.world();
    const Color ink = Hex("#2E3440");
    const Color paper = Hex("#F4F1EA");
    world.cameraColor = paper;

    View* screen = parent.AddChild("Main");
    screen->Stretch();
    // Added before the widgets exist; its taps, keys and button are assigned below as each is
    // built.
    auto* demo = screen->Add<DemoScreen>();

    // Top bar: coins left, the tap counter centred, a sound icon right.
    View* coin = Place(screen, "Coin", {100, 130}, {84, 84});
    AddImage(coin, "coin", Hex("#F2B632"))->raycastTarget = false;
    View* coins = Place(screen, "Coins", {250, 130}, {180, 90});
    AddText(coins, "Label", "1250", 64, ink)->alignment = TextAlign::Left;
    View* score = Place(screen, "Score", {540, 130}, {420, 110});
    demo->taps = AddText(score, "Label", "Taps: 0", 72, ink);
    View* sound = Place(screen, "Sound", {980, 130}, {120, 120});
    AddImage(sound, "circle", Hex("#E2DCCD"));
    View* soundIcon = Centred(sound, "Icon", {64, 64});
    AddImage(soundIcon, IconSprite(icons::kVolumeUp), ink)->raycastTarget = false;

    // The board: a soft shadow, the frame, and 4 x 4 rounded cells with numbers in shuffled order.
    View* shadow = Place(screen, "BoardShadow", {540, 830}, {1000, 1000});
    AddImage(shadow, "shadow", Color(0, 0, 0, 0.22f), 40)->raycastTarget = false;
    View* board = Place(screen, "Board", {540, 810}, {920, 920});
    AddImage(board, "rect", Hex("#CFC6B4"), 36);
    std::vector<int> numbers = {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 65536, 0};
    // A Fisher-Yates shuffle from the end: slot i swaps with one of 0 to i. It needs Range to
    // exclude its upper bound, or i = 15 could reach index 16.
    for (int i = (int)numbers.size() - 1; i > 0; --i) std::swap(numbers[i], numbers[Random::Current().Range(0, i + 1)]);
    const char* palette[] = {"#F0E6D2", "#F5C98B", "#F29E5C", "#E8734A", "#D9534F", "#C2417A", "#8E44AD", "#3F6FD8",
                             "#2A9D8F", "#43AA5B", "#E9C46A", "#264653", "#6D597A", "#B56576", "#355070"};
    for (int i = 0; i < 16; ++i) {
        int x = i % 4, y = i / 4;
        View* cell = board->AddChild("Cell" + std::to_string(i));
        cell->anchorMin = cell->anchorMax = {0, 0};
        cell->sizeDelta = {210, 210};
        // Cell centres run from 125 to 125 + 3 * 223.3 = 794.9. With cells 210 wide that leaves
        // about 20 at the board's edges and 13.3 between cells.
        cell->anchoredPosition = {125.0f + 223.3f * (float)x, 125.0f + 223.3f * (float)y};
        int n = numbers[i];
        // Zero marks the empty cell and must leave the loop here, since log2 of 0 is minus
        // infinity and has no int value.
        if (n == 0) {
            AddImage(cell, "rect", Hex("#E4DDCF"), 28);
            continue;
        }
        // The exponent picks the colour: 2 gives index 0 and 16384 gives 13. 65536 gives 15, which
        // the remainder below wraps to 0, the colour of 2.
        int colour = (int)std::log2((double)n) - 1;
        Color fill = Hex(palette[colour % 15]);
        AddImage(cell, "rect", fill, 28);
        Color label = fill.RelativeLuminance() > 0.35f ? ink : Color::White();
        // The second Stretch replaces the full one AddText made, keeping long numbers off the
        // cell's edge.
        AddText(cell, "Number", std::to_string(n), 96, label)->view().Stretch(14);
    }
    // A tile turned a little and a ring, to show rotation and ring thickness.
    View* tilted = Place(screen, "Tilted", {170, 1400}, {150, 150});
    tilted->localRotation = 12;
    AddImage(tilted, "rect", Hex("#3F6FD8"), 24);
    AddText(tilted, "Number", "11", 70, Color::White());
    View* ring = Place(screen, "Ring", {370, 1400}, {150, 150});
    AddImage(ring, "ring", Hex("#E8734A"))->ringThickness = 0.3f;
    View* undo = Place(screen, "Undo", {570, 1400}, {150, 150});
    AddImage(undo, "circle", Hex("#E2DCCD"));
    View* undoIcon = Centred(undo, "Icon", {80, 80});
    AddText(undoIcon, "Glyph", IconText(icons::kUndo), 80, ink)->font = "icons";
    View* progress = Place(screen, "Progress", {850, 1400}, {300, 40});
    AddImage(progress, "rect", Hex("#E2DCCD"), 20);
    View* bar = progress->AddChild("Fill");
    bar->Stretch();
    AddImage(bar, "rect", Hex("#43AA5B"), 20)->fillAmount = 0.6f;

    View* keys = Place(screen, "Keys", {540, 1540}, {600, 70});
    demo->keys = AddText(keys, "Label", "Key: none", 44, ink);

    // The button: full width, 160 high, sinks under the finger and pops when clicked.
    View* button = Place(screen, "TapButton", {540, 1700}, {900, 160});
    AddImage(button, "rect", Hex("#3F6FD8"), 48);
    auto* b = button->Add<Button>();
    AddText(button, "Label", "Tap", 64, Color::White());
    demo->button = button;
    // The lambda holds a raw pointer to the behaviour, which sits on the screen that is also the
    // button's parent.
    b->onClick.Subscribe([demo] { demo->Press(); });

    View* banner = Place(screen, "Banner", {540, 1860}, {1080, 120});
    AddImage(banner, "rect", Hex("#E2DCCD"))->raycastTarget = false;
    AddText(banner, "Label", "Backend demo  \xC2\xB7  DejaVu Sans Bold", 36, Hex("#6B6558"))->bold = false;
    return screen;
}

}  // namespace

void RegisterDemoContent(World& world) {
    world.audio().RegisterClip(ClickClip());
    world.RegisterTemplate(kDemoScreen, [](View& parent) { return BuildScreen(parent); });
}

}  // namespace septet
