/*
 * Walks the view tree depth first and appends one flat JSON object per active view, parents before
 * their children, then wraps the array with the screen and canvas size and serialises it. An
 * inactive view ends its whole branch, so active views beneath it are left out too.
 */
#include "backends/sdl/view_dump.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/canvas_mapping.h"

namespace septet {

namespace {

// Stays in double to the end, so 10.126 prints as 10.13; a float result would show its conversion
// error as extra digits.
double Round2(float v) { return std::round((double)v * 100) / 100; }

void Visit(View& view, Vec2 canvas, nlohmann::ordered_json& out) {
    if (!view.activeSelf()) return;
    Vec3 corners[4];
    view.GetWorldCorners(corners);
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    // All four corners count, because in a rotated view any of them can hold an extreme.
    for (const Vec3& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    Vec2 topLeft = CanvasToTopLeft({minX, maxY}, canvas);
    nlohmann::ordered_json v;
    v["name"] = view.name;
    v["path"] = view.Path();
    v["rect"] = {{"x", Round2(topLeft.x)}, {"y", Round2(topLeft.y)}, {"width", Round2(maxX - minX)},
                 {"height", Round2(maxY - minY)}};
    bool takesPointer = false;
    for (auto& c : view.components()) {
        // The first enabled text wins. The graphic test below is separate, so one component can
        // supply both the label and the pointer flag.
        if (auto* text = dynamic_cast<Text*>(c.get()); text && text->IsActiveAndEnabled() && !v.contains("text"))
            v["text"] = text->text;
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->IsActiveAndEnabled())
            takesPointer = true;
    }
    v["takesPointer"] = takesPointer;
    out.push_back(std::move(v));
    for (auto& child : view.children()) Visit(*child, canvas, out);
}

}  // namespace

std::string DumpViewTree(World& world) {
    nlohmann::ordered_json root;
    root["screen"] = world.activeScreen();
    root["canvas"] = {{"width", world.canvasSize().x}, {"height", world.canvasSize().y}};
    nlohmann::ordered_json views = nlohmann::ordered_json::array();
    Visit(world.root(), world.canvasSize(), views);
    root["views"] = std::move(views);
    // Invalid UTF-8 in a label is replaced rather than stopping the dump.
    return root.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace septet
