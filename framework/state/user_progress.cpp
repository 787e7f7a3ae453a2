#include "framework/state/user_progress.h"

#include <algorithm>
#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/world.h"

namespace septet {

namespace {

// Holds the record for the life of the world; the world creates it on first use.
struct UserProgressService {
    std::unique_ptr<UserProgress> progress;
};

SettingsStore& Store() { return World::Get().store(); }

// The reader's names for dropped members, as one clause: member "coins", member "purchasedItems[1]".
std::string DroppedClause(const std::vector<std::string>& dropped) {
    std::string out;
    for (const std::string& name : dropped) out += (out.empty() ? "member \"" : ", member \"") + name + "\"";
    return out + (dropped.size() == 1 ? " has" : " have") + " the wrong type";
}

std::string Joined(const std::vector<std::string>& notes) {
    std::string out;
    for (const std::string& note : notes) out += (out.empty() ? "" : ", ") + note;
    return out;
}

// Reads stored text into a new record and mends it. Returns false when the text is no record at all;
// `what` then says why, and otherwise what did not load as written (empty when everything did).
template <class Record>
bool ReadAndMend(const std::string& text, Record& record, std::string& what) {
    std::string error;
    std::vector<std::string> dropped;
    if (!ReadStoredJson(text, record, &error, &dropped)) {
        what = "cannot be read (" + error + "); starting fresh";
        return false;
    }
    std::vector<std::string> mended;
    record.MendStored(dropped, mended);
    if (!dropped.empty()) what = "is partly unreadable (" + DroppedClause(dropped) + "); the rest is kept";
    if (!mended.empty()) what += (what.empty() ? "holds values no game makes; " : "; ") + ("mended: " + Joined(mended));
    return true;
}

// The members of a stored object that the record read from it does not write, as member text
// ("\"a\":1,\"b\":[2]"); empty when the record knows them all.
std::string UnreadMembers(const std::string& text, const JsonRecord& record) {
    nlohmann::json stored = nlohmann::json::parse(text, nullptr, false);
    if (!stored.is_object()) return "";
    nlohmann::json known = nlohmann::json::parse(ToJson(record), nullptr, false);
    std::string out;
    for (auto& [key, value] : stored.items()) {
        if (known.is_object() && known.contains(key)) continue;
        if (!out.empty()) out += ',';
        out += nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        out += ':';
        out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return out;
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
        // The size only: a record can be large, and the log is no place for the player's data.
        Log::Debug("UserProgress : " + std::to_string(text.size()) + " characters");
        auto progress = std::make_unique<UserProgress>();
        std::string what;
        if (!ReadAndMend(text, *progress, what)) progress = std::make_unique<UserProgress>();
        if (!what.empty()) progress->ReportStored(kKey, text, what);
        service.progress = std::move(progress);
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
    if (currentGameId.empty()) return;
    GameState* state = GetGameState<GameState>(currentGameId);
    if (!state) {
        // Over, so that the board, when it starts, begins a fresh game instead of resuming an empty one.
        auto fresh = std::make_unique<GameState>();
        fresh->isGameOver = true;
        state = SetGameState(currentGameId, std::move(fresh));
    }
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
    GameState* state = CachedState(id);
    if (!state) return;
    // Written into a buffer kept from save to save, which then trades places with the text last
    // written: once the first saves have sized the two, a save allocates nothing.
    std::string& text = saveBuffer_;
    text.clear();
    json_detail::WriteRecord(text, *state);
    auto unread = unreadMembers_.find(id);
    if (unread != unreadMembers_.end() && !unread->second.empty() && text.size() >= 2 && text.back() == '}') {
        text.pop_back();
        if (text.size() > 1) text += ',';
        text += unread->second;
        text += '}';
    }
    // A state saved again unchanged (a move is stored when it is made and again when its animations
    // end) costs no second write.
    auto last = lastWritten_.find(id);
    if (last != lastWritten_.end() && last->second == text && Store().HasKey(id)) return;
    if (WriteRecord(id, text)) {
        if (last == lastWritten_.end()) last = lastWritten_.emplace(id, std::string()).first;
        last->second.swap(text);
    } else if (last != lastWritten_.end()) {
        lastWritten_.erase(last);
    }
}

void UserProgress::Save() { WriteRecord(kKey, ToJson(*this)); }

bool UserProgress::WriteRecord(const std::string& key, const std::string& text) {
    SettingsStore& store = Store();
    auto it = sideCopies_.find(key);
    if (it != sideCopies_.end()) {
        // Kept until the copy is made, so a failed copy is tried again before the next write.
        if (!store.SetString(it->second.sideKey, it->second.text)) return false;
        sideCopies_.erase(it);
    }
    return store.SetString(key, text);
}

void UserProgress::MendStored(const std::vector<std::string>&, std::vector<std::string>& mended) {
    if (coins < 0) {
        mended.push_back("coins " + std::to_string(coins) + " set to 0");
        coins = 0;
    }
    for (PurchaseProgress& entry : purchaseInProgress) {
        if (entry.value >= 0) continue;
        mended.push_back("videos watched for \"" + entry.item + "\" " + std::to_string(entry.value) + " set to 0");
        entry.value = 0;
    }
}

std::string UserProgress::SideKey(const std::string& key) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return key + ".unreadable." + stamp;
}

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
    unreadMembers_.erase(id);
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

bool UserProgress::LoadStoredState(const std::string& id, const std::string& text, GameState& state,
                                   std::string& unread) const {
    std::string what;
    bool readable = ReadAndMend(text, state, what);
    if (!what.empty()) ReportStored(id, text, what);
    if (readable) unread = UnreadMembers(text, state);
    return readable;
}

void UserProgress::KeepUnreadMembers(const std::string& id, std::string unread) {
    if (!unread.empty()) unreadMembers_[id] = std::move(unread);
}

void UserProgress::ReportStored(const std::string& key, const std::string& text, const std::string& what) const {
    auto reported = reportedUnreadable_.find(key);
    if (reported != reportedUnreadable_.end() && reported->second == text) return;
    reportedUnreadable_[key] = text;
    SettingsStore& store = Store();
    std::string sideKey = SideKey(key);
    for (int n = 2; store.HasKey(sideKey); ++n) sideKey = SideKey(key) + "-" + std::to_string(n);
    sideCopies_[key] = {sideKey, text};
    Log::Error("Stored record \"" + key + "\" " + what + "; its text goes to \"" + sideKey +
               "\" before anything replaces it");
}

}  // namespace septet
