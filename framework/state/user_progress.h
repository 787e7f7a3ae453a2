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

    // The single record of the running world, loaded from the store on first use. Only the text's size
    // is logged. Stored text that is not a JSON object is reported once and treated as missing; members
    // that cannot be read keep their new-record values while the rest is kept; impossible values are
    // mended (MendStored). Nothing is written at load: text that did not load as written is copied under
    // a side key just before the record is next written, and the one log line names that key.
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
    // Writes both records. A game with no state yet gets a new one marked as over, holding only the
    // theme, so its board begins a fresh game in that theme. Nothing without a current game.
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

    // Writes the cached state of the id, as its own type; nothing when the id is not cached. A state read
    // from the store through a type that does not know all of the record's members (the base type, as
    // the theme and the counters read it before the board has fetched its own) writes those members
    // back as they were stored, so the game's own members are never lost.
    void SaveGameState(const std::string& id);
    void Save();

    void Members(JsonMembers& m) override;

    // Negative coins and video counts become 0, with one note each. See GameState::MendStored.
    void MendStored(const std::vector<std::string>& dropped, std::vector<std::string>& mended);

    // The side key under which stored text of `key` that did not load as written goes, named for the
    // time of loading: "<key>.unreadable.<UTC yyyymmddThhmmssZ>".
    static std::string SideKey(const std::string& key);

private:
    GameState* CachedState(const std::string& id) const;
    GameState* PutState(const std::string& id, std::unique_ptr<GameState> state);
    // False when the store has no such key.
    bool ReadStoredState(const std::string& id, std::string& text) const;
    // Reads stored text into a new state. False when the text is not a record at all. Either way, text
    // that did not load as written is reported (once per key and text) and kept for a side copy.
    // `unread` receives the stored members the state's type does not know, as JSON member text.
    bool LoadStoredState(const std::string& id, const std::string& text, GameState& state, std::string& unread) const;
    // Kept with the cache entry just put under the id, until the entry is replaced.
    void KeepUnreadMembers(const std::string& id, std::string unread);
    // Writes one record, first copying the text it replaces aside when that text did not load as written.
    bool WriteRecord(const std::string& key, const std::string& text);
    // Logs one error line for stored text that did not load as written, once per key and text, and
    // keeps the text for its side copy.
    void ReportStored(const std::string& key, const std::string& text, const std::string& what) const;

    // Mutable because reading the current theme may load a state into the cache.
    mutable std::map<std::string, std::unique_ptr<GameState>> gameStates_;
    // Per cached entry read from the store: the stored members its type does not know ("\"a\":1,...").
    std::map<std::string, std::string> unreadMembers_;
    // The unreadable text last reported per key, so a game that asks again does not repeat the error.
    mutable std::map<std::string, std::string> reportedUnreadable_;
    // Per key: the side key and the stored text that did not load as written, until it is copied there.
    struct SideCopy {
        std::string sideKey;
        std::string text;
    };
    mutable std::map<std::string, SideCopy> sideCopies_;
    // The text last written under each game id, so an unchanged state is not written again.
    std::map<std::string, std::string> lastWritten_;
    // Where SaveGameState writes a state's text (see there).
    std::string saveBuffer_;
};

template <class T>
T* UserProgress::GetGameState(const std::string& id) {
    static_assert(std::is_base_of_v<GameState, T>, "a game state derives from GameState");
    if (id.empty()) return nullptr;
    if (T* cached = dynamic_cast<T*>(CachedState(id))) return cached;
    std::string text;
    if (!ReadStoredState(id, text)) return nullptr;
    auto parsed = std::make_unique<T>();
    std::string unread;
    // Unreadable text counts as missing, so an entry of another type stays cached as it would then.
    if (!LoadStoredState(id, text, *parsed, unread)) return nullptr;
    T* state = SetGameState(id, std::move(parsed));
    KeepUnreadMembers(id, std::move(unread));
    return state;
}

template <class T>
T* UserProgress::SetGameState(const std::string& id, std::unique_ptr<T> state) {
    static_assert(std::is_base_of_v<GameState, T>, "a game state derives from GameState");
    T* raw = state.get();
    PutState(id, std::move(state));
    return raw;
}

}  // namespace septet
