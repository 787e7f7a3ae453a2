/*
 * Builds a small view tree by hand, dumps it with DumpViewTree, parses the text as JSON and looks
 * the views up by path. The layout measures y upwards from the bottom left, while the dumped
 * rectangles measure it downwards from the top left, so the expected numbers are flipped against
 * the canvas height of 1920.
 */
#include "backends/sdl/view_dump.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace septet {
namespace {

TEST(ViewDump, ListsActiveViewsWithTopLeftRectsTextAndPointerUse) {
    World world{WorldServices{}};
    world.log().echoToStderr = false;
    View* panel = world.root().AddChild("Panel");
    panel->anchorMin = panel->anchorMax = panel->pivot = {0, 0};
    panel->anchoredPosition = {100, 200};
    panel->sizeDelta = {300, 100};
    panel->Add<Image>();
    View* label = panel->AddChild("Label");
    label->Stretch();
    label->Add<Text>()->text = "Hi \"there\"";
    View* turned = panel->AddChild("Turned");
    turned->sizeDelta = {80, 20};
    turned->localRotation = 90;
    auto* quiet = turned->Add<Image>();
    quiet->raycastTarget = false;
    View* hidden = panel->AddChild("Hidden");
    hidden->AddChild("Inside");
    // Only the parent is switched off; Inside keeps its own flag, so the dump has to leave out the
    // whole branch.
    hidden->SetActive(false);

    nlohmann::json dump = nlohmann::json::parse(DumpViewTree(world));
    EXPECT_EQ(dump["canvas"]["height"], 1920);
    std::map<std::string, nlohmann::json> byPath;
    for (auto& v : dump["views"]) byPath[v["path"].get<std::string>()] = v;
    ASSERT_EQ(byPath.size(), 4u);  // the canvas, the panel and two children; nothing of the hidden view

    const auto& p = byPath.at("Canvas/Panel");
    EXPECT_EQ(p["name"], "Panel");
    // The panel's top edge is 200 + 100 = 300 above the bottom, which gives y = 1920 - 300 = 1620.
    EXPECT_EQ(p["rect"], (nlohmann::json{{"x", 100.0}, {"y", 1620.0}, {"width", 300.0}, {"height", 100.0}}));
    EXPECT_TRUE(p["takesPointer"].get<bool>());
    EXPECT_FALSE(p.contains("text"));

    const auto& l = byPath.at("Canvas/Panel/Label");
    EXPECT_EQ(l["text"], "Hi \"there\"");
    EXPECT_FALSE(l["takesPointer"].get<bool>());

    // A turned view reports the box it covers on screen.
    const auto& t = byPath.at("Canvas/Panel/Turned");
    EXPECT_NEAR(t["rect"]["width"].get<double>(), 20, 0.01);
    EXPECT_NEAR(t["rect"]["height"].get<double>(), 80, 0.01);
    // The centre stays at (100 + 150, 200 + 50) = (250, 250); the turned box is 20 wide and 80
    // high, so its left edge is 250 - 10 = 240.
    EXPECT_NEAR(t["rect"]["x"].get<double>(), 240, 0.01);
    EXPECT_NEAR(t["rect"]["y"].get<double>(), 1920 - 250 - 40, 0.01);
    EXPECT_FALSE(t["takesPointer"].get<bool>());
}

}  // namespace
}  // namespace septet
