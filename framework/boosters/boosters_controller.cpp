/*
 * Keeps the selected booster and the bar's configuration, and changes the held boosters in the
 * progress record. A held booster is one purchased item under the game id plus preset name, so
 * counts are kept per game. A purchase adds items, a successful run on the board removes one, and
 * a fresh board resets the bar to its start counts. Each of these changes the record first and
 * raises its event afterwards, so listeners that read the count see the new value.
 */
#include "framework/boosters/boosters_controller.h"

#include "framework/board/base_game_controller.h"
#include "framework/boosters/booster_execute.h"
#include "framework/lastchance/last_chance_rules.h"
#include "framework/state/user_progress.h"
#include "platform/log.h"
#include "platform/world.h"

namespace septet {

BoostersController& BoostersController::Instance() { return World::Get().Service<BoostersController>(); }

BoostersController::BoostersController() {
    InstallBoardFrameHooks();
    progressUpdate_ = UserProgress::Current().ProgressUpdate.Listen([this] { OnProgressUpdate(); });
    // The subscription only reports later updates, so the game id is fetched once here; ItemName
    // would otherwise build keys without it.
    OnProgressUpdate();
}

// Null clears the selection, after which OnBoosterProceeded only logs an error.
void BoostersController::SetCurrentBooster(const BoosterPreset* preset) {
    if (preset) currentBooster = *preset;
    else currentBooster.reset();
}

void BoostersController::SetBoostersConfig(const std::vector<BoosterConfig>& list) { configs = list; }

bool BoostersController::IsBoosterPurchased(const BoosterPreset& preset) const {
    return UserProgress::Current().IsItemPurchased(ItemName(preset));
}

int BoostersController::GetBoosterPurchaseCount(const BoosterPreset& preset) const {
    return UserProgress::Current().GetItemsPurchasedCount(ItemName(preset));
}

void BoostersController::RemoveBoosterPurchase(const BoosterPreset& preset) {
    UserProgress& progress = UserProgress::Current();
    const std::string item = ItemName(preset);
    progress.RemoveItemPurchase(item);
    // Must follow the removal: this call is what writes the record, so it is made even when the
    // progress is already 0.
    progress.SetItemPurchaseProgress(item, 0);
}

void BoostersController::OnBoosterPurchased(const BoosterPreset& purchased) {
    // The argument may refer to currentBooster, obtained through CurrentBooster, which a listener
    // could replace during the calls below.
    const BoosterPreset preset = purchased;
    UserProgress& progress = UserProgress::Current();
    const std::string item = ItemName(preset);
    // One item per booster: a countToBuy of 3 adds the same item three times and raises the count
    // by 3.
    for (int i = 0; i < preset.countToBuy; ++i) progress.OnItemPurchased(item);
    // The videos watched towards this purchase are spent; left standing, they would pay for the next
    // purchase of the item at once.
    if (progress.GetItemPurchaseProgress(item) != 0) progress.SetItemPurchaseProgress(item, 0);
    BoosterPurchased.Raise(preset);
}

void BoostersController::OnBoosterProceeded(bool succeed) {
    if (!currentBooster) {
        Log::Error("OnBoosterProceeded: no booster is selected");
        return;
    }
    const BoosterPreset preset = *currentBooster;
    // A failed booster, such as an undo without a snapshot, stays held, but listeners are still
    // told.
    if (succeed) RemoveBoosterPurchase(preset);
    BoosterProceeded.Raise(preset, succeed);
}

void BoostersController::SetBoosters() {
    UserProgress& progress = UserProgress::Current();
    // A copy: a listener may hand over another bar.
    const std::vector<BoosterConfig> list = configs;
    for (const BoosterConfig& entry : list) {
        std::shared_ptr<const BoosterPreset> preset = ResolveBooster(entry);
        const std::string item = ItemName(*preset);
        // Cleared before granting, so the result does not depend on what was held: 5 held with a
        // startCount of 2 ends at 2.
        progress.RemoveAllItemPurchase(item);
        for (int i = 0; i < entry.startCount; ++i) progress.OnItemPurchased(item);
        BoosterUpdated.Raise(*preset);
    }
    // Removing writes nothing by itself: with a start count of 0 the dropped boosters would otherwise
    // come back from the store on the next run.
    progress.Save();
}

void BoostersController::OnProgressUpdate() { currentGameId = UserProgress::Current().CurrentGameId(); }

std::shared_ptr<const BoosterPreset> ResolveBooster(const BoosterConfig& config) {
    // A preset already attached to the entry wins over the name; only the lookup by name can read
    // a file and throw its errors.
    if (config.preset) return config.preset;
    return BoosterPresets::Get(config.booster);
}

void InstallBoardFrameHooks() {
    BoardFrameHooks& hooks = BoardFrameHooks::Current();
    // Filling only empty hooks lets a game install its own body beforehand, and makes a repeated
    // call harmless to it.
    if (!hooks.boosterExecute) hooks.boosterExecute = ExecuteSharedBooster;
    // Instance is looked up when the hook runs, not here, because this function is also called
    // from the controller's constructor.
    if (!hooks.setStartBoosters) hooks.setStartBoosters = [] { BoostersController::Instance().SetBoosters(); };
    InstallLastChanceRules();
}

}  // namespace septet
