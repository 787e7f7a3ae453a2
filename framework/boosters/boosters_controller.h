// The process-wide keeper of the current game's booster bar and of the held boosters, which live in the
// progress record as repeated purchased items "<game id><preset name>".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/boosters/booster_preset.h"
#include "framework/hub/booster_config.h"
#include "platform/event.h"

namespace septet {

class UserProgress;

class BoostersController {
public:
    // The single controller of the running world, created on first use. Creating it also installs the
    // booster and last-chance bodies of the board frame (InstallBoardFrameHooks).
    static BoostersController& Instance();

    BoostersController();
    BoostersController(const BoostersController&) = delete;
    BoostersController& operator=(const BoostersController&) = delete;

    // The booster last selected; null before any. The controller keeps its own copy.
    const BoosterPreset* CurrentBooster() const { return currentBooster ? &*currentBooster : nullptr; }
    void SetCurrentBooster(const BoosterPreset& preset) { currentBooster = preset; }
    void SetCurrentBooster(const BoosterPreset* preset);

    // The current game's bar, as the hub hands it over; also an empty list.
    void SetBoostersConfig(const std::vector<BoosterConfig>& list);
    const std::vector<BoosterConfig>& BoostersConfig() const { return configs; }

    // Copy of the progress record's current game id, refreshed on every ProgressUpdate.
    const std::string& CurrentGameId() const { return currentGameId; }

    std::string ItemName(const BoosterPreset& preset) const { return currentGameId + preset.name; }
    bool IsBoosterPurchased(const BoosterPreset& preset) const;
    int GetBoosterPurchaseCount(const BoosterPreset& preset) const;
    // One booster less; resets the item's video progress, which writes the progress record.
    void RemoveBoosterPurchase(const BoosterPreset& preset);
    // CountToBuy boosters more (each written), the item's video progress spent, then BoosterPurchased.
    void OnBoosterPurchased(const BoosterPreset& preset);
    // A booster ran on the board: consumes the current booster when it succeeded, then raises
    // BoosterProceeded. Without a current booster nothing was selected, so nothing happens.
    void OnBoosterProceeded(bool succeed);
    // Every booster of the bar back to its start count, dropping what was bought or left over; the
    // board calls it whenever it begins a fresh board. Raises BoosterUpdated per booster.
    void SetBoosters();
    void OnProgressUpdate();

    // The events hand listeners a copy of the preset, so a listener may change CurrentBooster.
    Event<const BoosterPreset&, bool> BoosterProceeded;
    Event<const BoosterPreset&> BoosterPurchased;
    Event<const BoosterPreset&> BoosterUpdated;

private:
    std::optional<BoosterPreset> currentBooster;
    std::vector<BoosterConfig> configs;
    std::string currentGameId;

    Subscription progressUpdate_;
};

// The preset of a bar entry: the one resolved with the game presets, else read by its name.
std::shared_ptr<const BoosterPreset> ResolveBooster(const BoosterConfig& config);

// Installs into BoardFrameHooks the shared booster effect, the start boosters and the last-chance
// rules, keeping any body already installed. Boards in a world that never touches the boosters or
// the game-over panel run without them.
void InstallBoardFrameHooks();

}  // namespace septet
