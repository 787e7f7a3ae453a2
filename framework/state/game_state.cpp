#include "framework/state/game_state.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace septet {

void GameSave::Members(JsonMembers& m) {
    if (!m.writing()) text_.clear();
    m("score", score);
    m("field", field);
    m("nextBricks", nextBricks);
}

const std::string& GameSave::Text() const {
    if (text_.empty()) {
        text_ = ToJson(*this);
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
    GameSave read;
    if (!ApplyJson(j, read, nullptr)) return false;
    v = std::move(read);
    return true;
}

void JsonCodec<std::vector<GameSave>>::Write(std::string& out, const std::vector<GameSave>& v) {
    // The history is most of a state's text: it is copied in one pass into room made for it at once,
    // with some to spare for the members after it.
    size_t size = v.empty() ? 2 : v.size() + 1;
    for (const GameSave& save : v) size += save.Text().size();
    const size_t at = out.size();
    out.reserve(at + size + size / 4 + 256);
    out.resize(at + size);
    char* p = out.data() + at;
    *p++ = '[';
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) *p++ = ',';
        const std::string& text = v[i].Text();
        std::memcpy(p, text.data(), text.size());
        p += text.size();
    }
    *p = ']';
}

bool JsonCodec<std::vector<GameSave>>::Read(const nlohmann::json& j, std::vector<GameSave>& v) {
    if (!json_detail::IsArray(j)) return false;
    std::vector<GameSave> items(json_detail::ArraySize(j));
    for (size_t i = 0; i < items.size(); ++i)
        if (!JsonCodec<GameSave>::Read(json_detail::ArrayAt(j, i), items[i])) return false;
    v = std::move(items);
    return true;
}

void GameState::SetScore(int value) {
    score = value;
    if (topScore < value) topScore = value;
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
        if (member == "fieldSaves") historyLost = true;
        else boardLost = true;
    }
    if (score < 0) {
        mended.push_back("score " + std::to_string(score) + " set to 0");
        score = 0;
    }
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
    m("fieldSaves", fieldSaves);
    m("isGameOver", isGameOver);
    m("themeId", themeId);
}

}  // namespace septet
