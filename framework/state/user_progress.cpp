#include "framework/state/user_progress.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/world.h"

namespace septet {

namespace {

// Holds the record for the life of the world; the world creates it on first use.
struct UserProgressService {
    std::unique_ptr<UserProgress> progress;
};

SettingsStore& Store() { return World::Get().store(); }

std::string UnreadableMessage(const std::string& key, const std::string& error) {
    return "Stored record \"" + key + "\" cannot be read (" + error + "); starting fresh";
}

}  // namespace

void PurchaseProgress::Members(JsonMembers& m) {
    m("item", item);
    m("value", value);
}

UserProgress& UserProgress::Current() {
    auto& service = World::Get().Service<UserProgressService>();
    if (!service.progress) {
        std::string text = Store().GetString(kKey, "{}");
        Log::Info(std::string("UserProgress : ") + text);
        std::string error;
        service.progress = ParseJson<UserProgress>(text, &error);
        // The unreadable text stays in the store until the next save replaces it.
        if (!service.progress) {
            Log::Error(UnreadableMessage(kKey, error));
            service.progress = std::make_unique<UserProgress>();
        }
    }
    return *service.progress;
}

void UserProgress::SetCoins(int value) {
    coins = value;
    Save();
    ProgressUpdate.Raise();
}

void UserProgress::SetCurrentGameId(const std::string& value) {
    currentGameId = value;
    Save();
    ProgressUpdate.Raise();
}

std::string UserProgress::CurrentThemeId() const {
    // Only the cache changes (it is mutable), so this is sound on a const record too.
    const GameState* state = const_cast<UserProgress*>(this)->GetGameState<GameState>(currentGameId);
    return state ? state->themeId : std::string();
}

void UserProgress::SetCurrentThemeId(const std::string& value) {
    GameState* state = GetGameState<GameState>(currentGameId);
    if (!state) return;
    state->themeId = value;
    SaveGameState(currentGameId);
    Save();
    ProgressUpdate.Raise();
}

bool UserProgress::IsItemPurchased(const std::string& item) const {
    return std::find(purchasedItems.begin(), purchasedItems.end(), item) != purchasedItems.end();
}

int UserProgress::GetItemsPurchasedCount(const std::string& item) const {
    return (int)std::count(purchasedItems.begin(), purchasedItems.end(), item);
}

void UserProgress::OnItemPurchased(const std::string& item) {
    purchasedItems.push_back(item);
    Save();
    ProgressUpdate.Raise();
}

void UserProgress::RemoveItemPurchase(const std::string& item) {
    auto it = std::find(purchasedItems.begin(), purchasedItems.end(), item);
    if (it != purchasedItems.end()) purchasedItems.erase(it);
}

void UserProgress::RemoveAllItemPurchase(const std::string& item) {
    purchasedItems.erase(std::remove(purchasedItems.begin(), purchasedItems.end(), item), purchasedItems.end());
}

int UserProgress::GetItemPurchaseProgress(const std::string& item) const {
    for (const auto& entry : purchaseInProgress)
        if (entry.item == item) return entry.value;
    return 0;
}

void UserProgress::SetItemPurchaseProgress(const std::string& item, int value) {
    purchaseInProgress.erase(std::remove_if(purchaseInProgress.begin(), purchaseInProgress.end(),
                                            [&](const PurchaseProgress& p) { return p.item == item; }),
                             purchaseInProgress.end());
    purchaseInProgress.emplace_back(item, value);
    Save();
    ProgressUpdate.Raise();
}

void UserProgress::SaveGameState(const std::string& id) {
    if (GameState* state = CachedState(id)) Store().SetString(id, ToJson(*state));
}

void UserProgress::Save() { Store().SetString(kKey, ToJson(*this)); }

void UserProgress::Members(JsonMembers& m) {
    m("coins", coins);
    m("purchasedItems", purchasedItems);
    m("purchaseInProgress", purchaseInProgress);
    m("currentGameId", currentGameId);
}

GameState* UserProgress::CachedState(const std::string& id) const {
    auto it = gameStates_.find(id);
    return it == gameStates_.end() ? nullptr : it->second.get();
}

GameState* UserProgress::PutState(const std::string& id, std::unique_ptr<GameState> state) {
    if (!state) {
        gameStates_.erase(id);
        return nullptr;
    }
    auto& slot = gameStates_[id];
    slot = std::move(state);
    return slot.get();
}

bool UserProgress::ReadStoredState(const std::string& id, std::string& text) const {
    SettingsStore& store = Store();
    if (!store.HasKey(id)) return false;
    text = store.GetString(id, "");
    return true;
}

void UserProgress::ReportUnreadable(const std::string& key, const std::string& text, const std::string& error) const {
    auto it = reportedUnreadable_.find(key);
    if (it != reportedUnreadable_.end() && it->second == text) return;
    reportedUnreadable_[key] = text;
    Log::Error(UnreadableMessage(key, error));
}

}  // namespace septet
