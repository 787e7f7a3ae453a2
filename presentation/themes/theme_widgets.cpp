/*
 * Paints views from the current theme. Start paints once and subscribes, and each ThemeChanged
 * then runs the same virtual UpdateColor, so a subclass decides only where the colours land.
 */
#include "presentation/themes/theme_widgets.h"

#include "platform/world.h"
#include "presentation/themes/theme_controller.h"

namespace septet {

void ThemedBehaviour::Start() {
    ThemeController& controller = ThemeController::Instance();
    UpdateColor(controller.CurrentTheme());
    // The theme is fetched again inside the callback, so a repaint uses the theme current at that
    // moment and not the one seen at start.
    Listen(controller.ThemeChanged, [this, &controller] { UpdateColor(controller.CurrentTheme()); });
}

Color SetThemeColor::Pick(const ThemePreset& theme, ColorType type, int index) {
    switch (type) {
        case ColorType::Text: return theme.text;
        case ColorType::Background: return theme.backgroundColor;
        case ColorType::Field: return theme.fieldColor;
        case ColorType::Label: return theme.LabelColor(index);
        case ColorType::Sprite: return theme.SpriteColor(index);
        case ColorType::Empty: return theme.emptyColor;
        case ColorType::Button: return theme.ButtonColor(index);
    }
    // Reached only when type holds a number outside the enum, such as 7.
    return theme.text;
}

void SetThemeColor::UpdateColor(const ThemePreset& theme) {
    Graphic* graphic = view().Get<Graphic>();
    if (!graphic) return;
    Color color = Pick(theme, colorType, index);
    // The theme's alpha gives way to the graphic's, so a half-faded graphic stays half-faded.
    if (!setAlpha) color.a = graphic->color.a;
    graphic->color = color;
}

void SetThemeBackground::UpdateColor(const ThemePreset& theme) {
    Image* image = view().Get<Image>();
    if (!image) return;
    image->sprite = theme.backgroundSprite;
    image->color = theme.backgroundColor;
}

void SetCameraColor::UpdateColor(const ThemePreset& theme) { world().cameraColor = theme.backgroundColor; }

}  // namespace septet
