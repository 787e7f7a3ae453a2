// The theme in force for the current game, and the event every themed view repaints on.
#pragma once

#include <string>
#include <vector>

#include "platform/event.h"
#include "presentation/themes/theme_preset.h"

namespace septet {

class UserProgress;

class ThemeController {
public:
    // The world's single controller, created on first use: it loads the current game's collection and
    // then follows the current game.
    static ThemeController& Instance();

    ThemeController();
    ThemeController(const ThemeController&) = delete;
    ThemeController& operator=(const ThemeController&) = delete;

    const ThemePreset& CurrentTheme() const { return currentTheme_; }
    // Raises ThemeChanged, also when the theme is the one already in force.
    void SetCurrentTheme(const ThemePreset& theme);

    // A copy of the loaded collection's themes, in display order.
    std::vector<ThemePreset> GetThemes() const { return themes_; }
    // The game whose collection is loaded.
    const std::string& CurrentGameId() const { return currentGameId_; }

    bool IsThemePurchased(const ThemePreset& theme) const;
    // Records the purchase, then raises ThemePurchased.
    void OnThemePurchased(const ThemePreset& theme);
    // Stores the current theme's name as the current game's themeId.
    void SaveCurrentTheme();

    // Loads the current game's collection and selects its stored theme (the first one when the stored
    // id names none). Throws std::invalid_argument when the collection cannot be read; the previous
    // themes stay in force then. Before any game is current there is no collection: a neutral built-in
    // theme is in force and GetThemes() is empty.
    void LoadThemeCollection();
    // Reloads when the current game has changed.
    void OnProgressUpdate();

    // Listeners read CurrentTheme().
    Event<> ThemeChanged;
    Event<const ThemePreset&> ThemePurchased;

private:
    std::vector<ThemePreset> themes_;
    ThemePreset currentTheme_;
    std::string currentGameId_;
    Subscription progressUpdate_;
};

}  // namespace septet
