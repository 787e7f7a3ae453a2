#include "presentation/themes/theme_controller.h"

#include <stdexcept>

#include "framework/state/user_progress.h"
#include "platform/data_files.h"
#include "platform/log.h"
#include "platform/world.h"

namespace septet {

namespace {

// In force while no game has been chosen yet (nothing to load a collection for): plain light colours,
// so a view that asks that early still paints legibly.
ThemePreset NeutralTheme() {
    ThemePreset theme;
    theme.name = "Neutral";
    theme.labelColors = {Color(0.2f, 0.2f, 0.2f)};
    theme.spriteColors = {Color(0.93f, 0.89f, 0.85f)};
    theme.buttonColors = {Color(0.29f, 0.47f, 0.83f)};
    theme.emptyColor = Color(0.80f, 0.76f, 0.71f);
    theme.fieldColor = Color(0.73f, 0.68f, 0.63f);
    theme.text = Color(0.2f, 0.2f, 0.2f);
    theme.backgroundColor = Color(0.98f, 0.97f, 0.94f);
    return theme;
}

}  // namespace

ThemeController& ThemeController::Instance() { return World::Get().Service<ThemeController>(); }

ThemeController::ThemeController() {
    LoadThemeCollection();
    progressUpdate_ = UserProgress::Current().ProgressUpdate.Listen([this] { OnProgressUpdate(); });
}

void ThemeController::SetCurrentTheme(const ThemePreset& theme) {
    currentTheme_ = theme;
    ThemeChanged.Raise();
}

bool ThemeController::IsThemePurchased(const ThemePreset& theme) const {
    return UserProgress::Current().IsItemPurchased(theme.name);
}

void ThemeController::OnThemePurchased(const ThemePreset& theme) {
    UserProgress::Current().OnItemPurchased(theme.name);
    ThemePurchased.Raise(theme);
}

void ThemeController::SaveCurrentTheme() { UserProgress::Current().SetCurrentThemeId(currentTheme_.name); }

void ThemeController::LoadThemeCollection() {
    UserProgress& progress = UserProgress::Current();
    std::string gameId = progress.CurrentGameId();
    if (gameId.empty()) {
        currentGameId_.clear();
        themes_.clear();
        SetCurrentTheme(NeutralTheme());
        return;
    }
    std::string relative = ThemesCollectionPath(gameId);
    // The game id comes from the stored progress record and becomes part of the path. An id that names
    // no game (a stored record, before the hub puts the first game in its place) gets the neutral look;
    // the hub has checked every real game's collection at start-up.
    std::string unknown;
    if (!IsPlainName(gameId)) unknown = "is not a plain name";
    else if (!DataFileExists(relative)) unknown = "names no theme collection";
    if (!unknown.empty()) {
        Log::Error("Themes: the game id \"" + gameId + "\" " + unknown + "; the neutral theme is shown");
        currentGameId_ = gameId;
        themes_.clear();
        SetCurrentTheme(NeutralTheme());
        return;
    }
    // Read completely before anything changes, so a broken file leaves the previous look in force.
    ThemesCollection collection = LoadThemesCollectionFile(DataPath(relative));
    currentGameId_ = gameId;
    themes_ = std::move(collection.themes);
    std::string storedId = progress.CurrentThemeId();
    const ThemePreset* chosen = &themes_.front();
    for (const ThemePreset& theme : themes_)
        if (theme.name == storedId) {
            chosen = &theme;
            break;
        }
    SetCurrentTheme(*chosen);
}

void ThemeController::OnProgressUpdate() {
    if (UserProgress::Current().CurrentGameId() == currentGameId_) return;
    LoadThemeCollection();
}

}  // namespace septet
