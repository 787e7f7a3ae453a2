// The rings game as the registry knows it.
#pragma once

#include <string>
#include <vector>

#include "framework/hub/game_registry.h"
#include "platform/json_math.h"
#include "platform/json_record.h"

namespace septet {

// The settings the board reads from its preset's board object beyond the common ones.
struct RingsSettings : JsonRecord {
    Coords bricksCount{3, 3};  // read again here: the line test and the centre clears need 3 x 3
    int startColorsCount = 3;
    int colorsCount = 8;
    std::vector<int> scoresForUpgrade;
    std::vector<float> colorsProbabilities;
    std::vector<std::string> ringMarks;

    void Members(JsonMembers& m) override {
        m("bricksCount", bricksCount);
        m("startColorsCount", startColorsCount);
        m("colorsCount", colorsCount);
        m("scoresForUpgrade", scoresForUpgrade);
        m("colorsProbabilities", colorsProbabilities);
        m("ringMarks", ringMarks);
    }
    void Check() const;
};

GameEntry RingsGameEntry();  // "RingsBoard"

}  // namespace septet
