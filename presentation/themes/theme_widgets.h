// Components that paint one view from the current theme and repaint it when the theme changes.
#pragma once

#include "platform/view.h"
#include "platform/widgets.h"
#include "presentation/themes/theme_preset.h"

namespace septet {

class ThemeController;

// Base of the three: paints at start, then on every ThemeChanged until destroyed.
class ThemedBehaviour : public Behaviour {
public:
    virtual void UpdateColor(const ThemePreset& theme) = 0;

protected:
    void Start() override;
};

// Colours the view's graphic (Image or Text) with one colour of the theme.
class SetThemeColor : public ThemedBehaviour {
public:
    enum class ColorType { Text = 0, Background = 1, Field = 2, Label = 3, Sprite = 4, Empty = 5, Button = 6 };

    ColorType colorType = ColorType::Text;
    int index = 0;         // for Label, Sprite and Button, clamped into the table
    bool setAlpha = true;  // false keeps the graphic's own alpha

    static Color Pick(const ThemePreset& theme, ColorType type, int index);
    void UpdateColor(const ThemePreset& theme) override;
};

// The screen background: the view's image takes the theme's background picture and colour.
class SetThemeBackground : public ThemedBehaviour {
public:
    void UpdateColor(const ThemePreset& theme) override;
};

// The world's clear colour (what shows around the canvas and behind everything) follows the theme.
class SetCameraColor : public ThemedBehaviour {
public:
    void UpdateColor(const ThemePreset& theme) override;
};

}  // namespace septet
