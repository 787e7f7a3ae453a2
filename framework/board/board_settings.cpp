/*
 * Fills the common members from a JSON object and keeps its whole text, which alone is written
 * back, so later member changes aren't saved.
 */
#include "framework/board/board_settings.h"

#include <nlohmann/json.hpp>

namespace septet {

void JsonCodec<BoardSettings>::Write(std::string& out, const BoardSettings& v) { out += v.text; }

bool JsonCodec<BoardSettings>::Read(const nlohmann::json& j, BoardSettings& v) {
    if (!j.is_object()) return false;
    v = BoardSettings{};
    if (!ApplyJson(j, v, nullptr)) return false;
    v.text = j.dump();
    return true;
}

}  // namespace septet
