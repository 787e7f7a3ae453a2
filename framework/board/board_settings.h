// The authored settings of one game's board, read from the "board" object of the game's preset. Only
// what every board has is read here; each game reads its own settings from the same object (`text`)
// through ReadGameSettings, so no game's fields live in a shared record.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/json_math.h"
#include "platform/json_record.h"

namespace septet {

struct BoardSettings : JsonRecord {
    std::string boardTemplate;   // the view template that builds the board
    Coords bricksCount{5, 5};
    float coinProbability = 0;
    // The whole "board" object as compact JSON, kept for the game's own settings.
    std::string text = "{}";

    void Members(JsonMembers& m) override {
        m("boardTemplate", boardTemplate);
        m("bricksCount", bricksCount);
        m("coinProbability", coinProbability);
    }
};

// Reads a game's own settings record from a board object. Throws std::invalid_argument with the
// reader's fault when a member has the wrong shape, or with the record's own when Check() refuses it.
template <class Settings>
Settings ReadGameSettings(const BoardSettings& board) {
    Settings settings;
    std::string error;
    if (!FromJson(board.text, settings, &error)) throw std::invalid_argument("board: " + error);
    settings.Check();
    return settings;
}

// Keeps the object's text beside the common members.
template <>
struct JsonCodec<BoardSettings> {
    static void Write(std::string& out, const BoardSettings& v);
    static bool Read(const nlohmann::json& j, BoardSettings& v);
};

}  // namespace septet
