/*
 * Supplies the pieces that panels are assembled from: a full-screen frame with a scrim, a card
 * with its shadow, rows measured from the card's top, and two kinds of button. A caller builds the
 * frame, puts a card on its content and fills the card with rows. The buttons come back without a
 * handler, so the caller has to wire them.
 */
#include "app/content/card_building.h"

#include "app/content/view_building.h"
#include "platform/sprites.h"

namespace septet::content {

using ColorType = SetThemeColor::ColorType;

// The scrim is created first inside the content, so a card added later is drawn over it and both
// are hidden together.
PanelFrame BuildPanelFrame(View& parent, const std::string& name, Color scrim) {
    PanelFrame frame;
    frame.root = parent.AddChild(name);
    frame.root->Stretch();
    frame.content = frame.root->AddChild("Content");
    frame.content->Stretch();
    View* scrimView = frame.content->AddChild("Scrim");
    scrimView->Stretch();
    AddImage(*scrimView, "rect", true)->color = scrim;
    scrimView->Add<ScreenDim>();
    frame.scrim = scrimView->Add<Button>();
    return frame;
}

// The size is the view's full size only while its anchors coincide; with stretched anchors it
// would be a difference from the parent's size.
View* Child(View& parent, const std::string& name, Vec2 size) {
    View* v = parent.AddChild(name);
    v->sizeDelta = size;
    return v;
}

// Heights grow upwards, hence the minus sign. A row 80 units high with its centre at 340 covers
// 300 to 380 below the top. A view stretched over the card serves equally well as the parent.
View* FromCardTop(View& card, const std::string& name, float centreFromTop, Vec2 size) {
    View* v = Child(card, name, size);
    v->anchorMin = v->anchorMax = {0.5f, 1};
    v->anchoredPosition = {0, -centreFromTop};
    return v;
}

// The surface is a child of its own, added after the shadow, so that it covers the shadow's
// middle. The shadow reaches 36 units out at the sides, 48 below and 24 above, because it is
// shifted down by 12.
View* Card(View& parent, float height) {
    View* card = Child(parent, kCardName, {kPanelWidth, height});
    constexpr float band = 36;
    View* shadow = card->AddChild("Shadow");
    shadow->Stretch(-band);
    shadow->anchoredPosition = {0, -band / 3};
    Image* shadowImage = AddImage(*shadow, "shadow", false);
    shadowImage->color = kShadow;
    shadowImage->cornerRadius = band;
    View* surface = card->AddChild("Surface");
    surface->Stretch();
    Image* image = AddImage(*surface, "rect", true);
    image->cornerRadius = kPanelRadius;
    Theme(*surface, ColorType::Background);
    return card;
}

// The clear circle spans the full touch target around a 52-unit glyph. Its outer edges stay 12
// units inside the card's top and right edges.
Button* CloseButton(View& card, const std::string& name) {
    View* close = Child(card, name, {kTouchTarget, kTouchTarget});
    close->anchorMin = close->anchorMax = {1, 1};
    close->anchoredPosition = {-kTouchTarget / 2 - 12, -kTouchTarget / 2 - 12};
    AddImage(*close, "circle", true)->color = Color::Clear();
    View* glyph = Child(*close, "Icon", {52, 52});
    AddImage(*glyph, IconSprite(icons::kClose), false);
    Theme(*glyph, ColorType::Text);
    return close->Add<Button>();
}

Button* PrimaryButton(View& card, const std::string& name, float centreFromTop, Color fill, uint32_t glyph,
                      const std::string& label) {
    View* v = FromCardTop(card, name, centreFromTop, {kCardContentWidth, kPrimaryButtonHeight});
    Image* image = AddImage(*v, "rect", true);
    image->color = fill;
    image->cornerRadius = kPrimaryButtonHeight / 2;
    View* icon = Child(*v, "Icon", {72, 72});
    icon->anchorMin = icon->anchorMax = {0, 0.5f};
    icon->anchoredPosition = {110, 0};
    AddImage(*icon, IconSprite(glyph), false)->color = Color::White();
    View* textView = v->AddChild("Label");
    textView->Stretch();
    // On stretched anchors this trims 160 units from each side. The icon covers 74 to 146 from the
    // left, so the label starts 14 units after it and still stays centred on the button.
    textView->sizeDelta = {-320, 0};
    auto* text = textView->Add<Text>();
    text->text = label;
    text->fontSize = 56;
    text->color = Color::White();
    return v->Add<Button>();
}

}  // namespace septet::content
