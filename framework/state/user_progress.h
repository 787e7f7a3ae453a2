// The player's progress record and the cache through which every game reads and writes its state.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/state/game_state.h"
#include "platform/event.h"
#include "platform/json_record.h"

namespace septet {

// Videos watched so far towards an item priced in videos.
struct PurchaseProgress : JsonRecord {
    PurchaseProgress() = default;
    PurchaseProgress(std::string item, int value) : item(std::move(item)), value(value) {}

    std::string item;
    int value = 0;

    void Members(JsonMembers& m) override;
};

class UserProgress : public JsonRecord {
public:
    static constexpr const char* kKey = "UserProgress";

    // The single record of the running world, loaded from the store on first use. Stored text that
    // cannot be read is reported once and treated as missing; nothing is written at load.
    static UserProgress& Current();

    UserProgress() = default;
    UserProgress(const UserProgress&) = delete;
    UserProgress& operator=(const UserProgress&) = delete;

    // Persisted, in this order.
    int coins = 0;
    std::vector<std::string> purchasedItems;  // a multiset: held boosters are counted by repetition
    std::vector<PurchaseProgress> purchaseInProgress;
    std::string currentGameId;

    Event<> ProgressUpdate;

    int Coins() const { return coins; }
    // Stores, saves the record and raises ProgressUpdate.
    void SetCoins(int value);
    const std::string& CurrentGameId() const { return currentGameId; }
    void SetCurrentGameId(const std::string& value);

    // The theme of the current game's state; empty when that game has no state.
    std::string CurrentThemeId() const;
    // Writes both records. Does nothing when the current game has no state.
    void SetCurrentThemeId(const std::string& value);

    // Item names compare exactly (case-sensitive).
    bool IsItemPurchased(const std::string& item) const;
    int GetItemsPurchasedCount(const std::string& item) const;
    void OnItemPurchased(const std::string& item);
    // These two change the record in memory only; the caller's next write stores the change.
    void RemoveItemPurchase(const std::string& item);
    void RemoveAllItemPurchase(const std::string& item);

    int GetItemPurchaseProgress(const std::string& item) const;
    // Replaces every entry for the item by one at the end of the list.
    void SetItemPurchaseProgress(const std::string& item, int value);

    // The cached state when it is a T; otherwise the stored one read as a T, which then replaces the
    // cache entry. Null for an empty id, for an id with nothing stored, and for stored text that cannot
    // be read as a T (which is reported once and left in the store until the game next saves). The cache
    // owns the state; the pointer stays valid until the entry is replaced.
    template <class T>
    T* GetGameState(const std::string& id);
    // Puts a state into the cache under the id, replacing (and destroying) any entry; writes nothing.
    // A null state removes the entry. Returns the cached pointer.
    template <class T>
    T* SetGameState(const std::string& id, std::unique_ptr<T> state);

    // Writes the cached state of the id, as its own type; nothing when the id is not cached.
    void SaveGameState(const std::string& id);
    void Save();

    void Members(JsonMembers& m) override;

private:
    GameState* CachedState(const std::string& id) const;
    GameState* PutState(const std::string& id, std::unique_ptr<GameState> state);
    // False when the store has no such key.
    bool ReadStoredState(const std::string& id, std::string& text) const;
    void ReportUnreadable(const std::string& key, const std::string& text, const std::string& error) const;

    // Mutable because reading the current theme may load a state into the cache.
    mutable std::map<std::string, std::unique_ptr<GameState>> gameStates_;
    // The unreadable text last reported per key, so a game that asks again does not repeat the error.
    mutable std::map<std::string, std::string> reportedUnreadable_;
};

template <class T>
T* UserProgress::GetGameState(const std::string& id) {
    static_assert(std::is_base_of_v<GameState, T>, "a game state derives from GameState");
    if (id.empty()) return nullptr;
    if (T* cached = dynamic_cast<T*>(CachedState(id))) return cached;
    std::string text;
    if (!ReadStoredState(id, text)) return nullptr;
    std::string error;
    std::unique_ptr<T> parsed = ParseJson<T>(text, &error);
    // Unreadable text counts as missing, so an entry of another type stays cached as it would then.
    if (!parsed) {
        ReportUnreadable(id, text, error);
        return nullptr;
    }
    return SetGameState(id, std::move(parsed));
}

template <class T>
T* UserProgress::SetGameState(const std::string& id, std::unique_ptr<T> state) {
    static_assert(std::is_base_of_v<GameState, T>, "a game state derives from GameState");
    T* raw = state.get();
    PutState(id, std::move(state));
    return raw;
}

}  // namespace septet
