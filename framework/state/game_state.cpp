/*
 * Holds a game's score, board and undo snapshots, and saves them without formatting the whole
 * history each time. A snapshot formats its text once and gets an id with it; HistoryText matches
 * those ids against its last output and appends just the texts that are new. Reading goes through
 * the plain list codec, and MendStored then repairs what was read.
 */
#include "framework/state/game_state.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace septet {

void GameSave::Members(JsonMembers& m) {
    // Writing passes through here too, from Text() itself, so the kept text is dropped on reading
    // only; left in place, it would be saved instead of the new values.
    if (!m.writing()) {
        text_.clear();
        textId_ = 0;
    }
    m("score", score);
    m("field", field);
    m("nextBricks", nextBricks);
}

const std::string& GameSave::Text() const {
    if (text_.empty()) {
        // Ids start at 1, leaving 0 for a snapshot without text. Relaxed order is enough because
        // the ids only have to differ.
        static std::atomic<uint64_t> lastId{0};
        text_ = ToJson(*this);
        textId_ = lastId.fetch_add(1, std::memory_order_relaxed) + 1;
    } else {
#ifndef NDEBUG
        if (text_ != ToJson(*this)) {
            std::fprintf(stderr, "GameSave: a snapshot was changed after its text was kept: %s\n", text_.c_str());
            std::abort();
        }
#endif
    }
    return text_;
}

bool JsonCodec<GameSave>::Read(const nlohmann::json& j, GameSave& v) {
    if (!json_detail::IsObject(j)) return false;
    // Read into a fresh record, so a failure halfway leaves v as it was.
    GameSave read;
    if (!ApplyJson(j, read, nullptr)) return false;
    v = std::move(read);
    return true;
}

void JsonCodec<std::vector<GameSave>>::Write(std::string& out, const std::vector<GameSave>& v) {
    // The history is most of a state's text: room is made for it at once, with some to spare for the
    // members after it, and the texts are appended (not copied over a resized string, which would
    // first fill it with zeros).
    size_t size = v.empty() ? 2 : v.size() + 1;
    // The starting size covers brackets and commas: 3 snapshots need 2 + 2 = 4 characters.
    for (const GameSave& save : v) size += save.Text().size();
    out.reserve(out.size() + size + 256);
    out += '[';
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) out += ',';
        out += v[i].Text();
    }
    out += ']';
}

// Example: text_ is ",A,B,C" with ends_ 2, 4, 6, and the history is now B, C, D. The match begins
// at from = 1 and runs for same = 2, so start_ becomes ends_[0] = 2. Appending ",D" gives
// ",A,B,C,D", and the output is the text from start_ + 1 in brackets: "[B,C,D]".
void HistoryText::Write(std::string& out, const std::vector<GameSave>& saves) {
    // The run of kept snapshots the history begins with: it starts at the first save's text, if kept.
    size_t from = first_;
    if (!saves.empty()) {
        (void)saves[0].Text();
        while (from < ids_.size() && ids_[from] != saves[0].TextId()) ++from;
    }
    size_t same = 0;
    if (from < ids_.size()) {
        while (same < saves.size() && from + same < ids_.size()) {
            (void)saves[same].Text();
            if (ids_[from + same] != saves[same].TextId()) break;
            ++same;
        }
    }
    if (same == 0) {
        text_.clear();
        ids_.clear();
        ends_.clear();
        first_ = start_ = 0;
    } else {
        const size_t last = from + same;
        // Cuts off the snapshots an undo removed, so new texts follow directly on the last matched
        // one.
        text_.resize(ends_[last - 1]);
        ids_.resize(last);
        ends_.resize(last);
        first_ = from;
        start_ = from == 0 ? 0 : ends_[from - 1];
        // Once the parts the cap dropped are most of the text, they go.
        if (first_ > 64 && first_ * 2 > ids_.size()) {
            // With 199 snapshots still matched this waits until first_ is 200, so a full history
            // does not shift its text on every save.
            text_.erase(0, start_);
            ids_.erase(ids_.begin(), ids_.begin() + (long)first_);
            ends_.erase(ends_.begin(), ends_.begin() + (long)first_);
            // The ends are offsets into text_, so they move by start_ before it is zeroed.
            for (size_t& end : ends_) end -= start_;
            first_ = start_ = 0;
        }
    }
    for (size_t i = same; i < saves.size(); ++i) {
        const std::string& text = saves[i].Text();
        text_.reserve(text_.size() + (saves.size() - i) * (text.size() + 1));
        text_ += ',';
        text_ += text;
        // Taken after the Text() call above, which assigns the id.
        ids_.push_back(saves[i].TextId());
        ends_.push_back(text_.size());
    }
    if (saves.empty()) {
        out += "[]";
        return;
    }
    // Room for the members after the history too.
    out.reserve(out.size() + (text_.size() - start_) + 256);
    out += '[';
    out.append(text_, start_ + 1);
    out += ']';
}

bool JsonCodec<std::vector<GameSave>>::Read(const nlohmann::json& j, std::vector<GameSave>& v) {
    if (!json_detail::IsArray(j)) return false;
    std::vector<GameSave> items(json_detail::ArraySize(j));
    // One unreadable snapshot refuses the whole list, and v stays untouched.
    for (size_t i = 0; i < items.size(); ++i)
        if (!JsonCodec<GameSave>::Read(json_detail::ArrayAt(j, i), items[i])) return false;
    v = std::move(items);
    return true;
}

void GameState::SetScore(int value) {
    score = value;
    if (topScore < value) topScore = value;
    // Raised last, so listeners see the new score and best together.
    StateUpdate.Raise();
}

void GameState::SaveGameState() {
    fieldSaves.emplace_back(score, field, nextBricks);
    TrimHistory(fieldSaves);
}

bool GameState::UndoGameState() {
    if (fieldSaves.empty()) return false;
    GameSave save = std::move(fieldSaves.back());
    fieldSaves.pop_back();
    score = save.score;
    field = std::move(save.field);
    nextBricks = std::move(save.nextBricks);
    isGameOver = false;
    return true;
}

void GameState::Reset() {
    isGameOver = true;
    // Virtual, so a subclass's own undo records go as well.
    ClearSave();
}

void GameState::ClearSave() { fieldSaves.clear(); }

void GameState::MendStored(const std::vector<std::string>& dropped, std::vector<std::string>& mended) {
    bool boardLost = false;
    bool historyLost = false;
    for (const std::string& entry : dropped) {
        const std::string member = entry.substr(0, entry.find('['));
        // These keep their new-record values, which any game can start from.
        if (member == "score" || member == "topScore" || member == "isGameOver" || member == "themeId") continue;
        // A name not known here counts as a lost board, so subclasses must filter out their own
        // entries first.
        if (member == "fieldSaves") historyLost = true;
        else boardLost = true;
    }
    if (score < 0) {
        mended.push_back("score " + std::to_string(score) + " set to 0");
        score = 0;
    }
    // Runs after the score is mended: a score of -5 and a best of -9 both end at 0.
    if (topScore < score) {
        mended.push_back("best score " + std::to_string(topScore) + " raised to the score " + std::to_string(score));
        topScore = score;
    }
    auto possible = [this](const std::vector<int>& values) {
        return std::all_of(values.begin(), values.end(), [this](int v) { return IsPossibleBoardValue(v); });
    };
    if (!boardLost && !(possible(field) && possible(nextBricks))) {
        mended.push_back("the board holds a value no game makes");
        boardLost = true;
    }
    for (const GameSave& save : fieldSaves)
        if (save.score < 0 || !possible(save.field) || !possible(save.nextBricks)) historyLost = true;
    // A lost board takes the history with it, so just the board's note is added.
    if (boardLost) {
        mended.push_back("the board is set aside and the next start begins a fresh one");
        // Emptied too, so that a record written before that start reads cleanly.
        field.clear();
        nextBricks.clear();
        isGameOver = true;
        ClearSave();
    } else if (historyLost) {
        mended.push_back("the undo history is dropped");
        ClearSave();
    }
    TrimHistory(fieldSaves);
}

void GameState::Members(JsonMembers& m) {
    m("score", score);
    m("topScore", topScore);
    m("field", field);
    m("nextBricks", nextBricks);
    if (m.writing()) {
        KeptHistory history{fieldSaves, historyText_};
        m("fieldSaves", history);
    } else {
        // historyText_ needs no reset: snapshots just read get new ids, so the next save finds no
        // match and starts its text afresh.
        m("fieldSaves", fieldSaves);
    }
    m("isGameOver", isGameOver);
    m("themeId", themeId);
}

}  // namespace septet
