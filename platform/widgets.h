// Graphics and widgets on views: images, text, buttons, toggles and layout groups.
#pragma once

#include <string>

#include "platform/event.h"
#include "platform/view.h"

namespace septet {

// Something drawn in the view's rectangle. raycastTarget makes it catch the pointer.
class Graphic : public Behaviour {
public:
    Graphic() { SetGraphicKind(GraphicKind::Other); }
    Color color = Color::White();
    Tracked<bool> raycastTarget = true;  // counted: the hit test reads it
};

// Sprites are named procedural shapes: "" or "rect" (a plain or rounded rectangle), "circle",
// "ring", "coin", "shadow", or "icon:<glyph>" for an icon font glyph (names and looks: platform/sprites.h).
class Image : public Graphic {
public:
    Image() { SetGraphicKind(GraphicKind::Image); }
    std::string sprite;
    float cornerRadius = 0;     // reference pixels, for rectangles
    // When above 0, the corner radius is this fraction of the shorter side (cells of any size).
    float cornerFraction = 0;
    float ringThickness = 0.2f;  // fraction of the radius, for rings
    // Part of the rectangle that is drawn, from the left (progress bars).
    float fillAmount = 1;
};

// Marks a scrim: the image on its view dims everything behind the panel it serves. A backend that shows
// more than the canvas (the page around it, letterbox bands, an ad banner drawn over it) dims that too.
class ScreenDim : public Behaviour {};

// The dimming on screen: the largest alpha, as drawn (the view alphas above it included), of the active
// ScreenDim images under root; 0 when none shows.
float ScreenDimAlpha(const View& root);

enum class TextAlign { Left, Center, Right };

class Text : public Graphic {
public:
    Text() {
        SetGraphicKind(GraphicKind::Text);
        raycastTarget = false;
    }
    std::string text;
    float fontSize = 40;
    // When above 0, the size is this fraction of the rectangle's height (a brick's number follows its cell).
    float relativeSize = 0;
    TextAlign alignment = TextAlign::Center;
    bool bold = true;
    // "sans" for words and digits, "icons" for icon glyphs.
    std::string font = "sans";
    // Shrink the size until the text fits the rectangle's width.
    bool fitWidth = true;
};

class Button : public Behaviour {
public:
    Event<> onClick;
    bool interactable = true;
    int PointerHandlers() const override { return kHandlesPointerClick | kHandlesPointerDown | kHandlesPointerUp; }
    void OnPointerClick(const PointerEvent&) override {
        if (interactable && IsActiveAndEnabled()) onClick.Raise();
    }
    // A pressed button sinks a little under the finger.
    void OnPointerDown(const PointerEvent&) override {
        if (interactable) view().animScale = {0.95f, 0.95f};
    }
    void OnPointerUp(const PointerEvent&) override { view().animScale = {1, 1}; }
};

class Toggle : public Behaviour {
public:
    Event<bool> onValueChanged;
    bool interactable = true;
    bool isOn() const { return isOn_; }
    void SetIsOn(bool on, bool notify = true) {
        if (on == isOn_) return;
        isOn_ = on;
        if (notify) onValueChanged.Raise(on);
    }
    int PointerHandlers() const override { return kHandlesPointerClick; }
    void OnPointerClick(const PointerEvent&) override {
        if (interactable && IsActiveAndEnabled()) SetIsOn(!isOn_);
    }

private:
    bool isOn_ = true;
};

enum class LayoutAxis { Horizontal, Vertical };

// Places the active children in a row or a column, centred, with fixed spacing and padding. Children
// keep their own sizes.
// Places children; the world applies every active layout group once per frame, parents first.
class LayoutGroup : public Behaviour {
public:
    virtual void Apply() = 0;
};

class LinearLayoutGroup : public LayoutGroup {
public:
    explicit LinearLayoutGroup(LayoutAxis axis = LayoutAxis::Horizontal) : axis(axis) {}
    LayoutAxis axis;
    float spacing = 0;
    float padding = 0;
    void Apply() override;
};

// Places the active children in a grid of fixed cells, left to right and top to bottom, centred.
class GridLayoutGroup : public LayoutGroup {
public:
    Vec2 cellSize{100, 100};
    Vec2 spacing;
    int columns = 1;
    void Apply() override;
};

}  // namespace septet
