// The 1010 board on its test screen, with stored games laid out as an earlier session would have
// left them.
#pragma once

#include <map>
#include <vector>

#include "games/block1010/game_controller_1010.h"
#include "tests/games/figures/figure_test_support.h"

namespace septet::testing {

// One slot as stored: shape (−1 used up), rotation and colour.
struct StoredFigure {
    int shape = -1;
    float rotation = 0;
    int color = 0;
};

class Board1010Test : public FigureBoardTest<GameController1010> {
protected:
    Board1010Test() {
        gameId = "1010";
        screen = "BoardTest1010";
    }

    // Bricks by cell with their colour index.
    void StoreGame(const std::map<std::pair<int, int>, int>& bricks, const std::vector<StoredFigure>& figures,
                   int score = 0) {
        GameState1010 state;
        state.field.assign((size_t)(size.x * size.y), 0);
        for (auto& [cell, color] : bricks) state.field[(size_t)(cell.first * size.y + cell.second)] = color + 1;
        for (const StoredFigure& f : figures) {
            state.figures.push_back(f.shape);
            state.figureRotations.push_back(f.rotation);
            state.figureIndexes.push_back(f.shape < 0 ? 0 : f.color);
        }
        state.score = score;
        state.topScore = score;
        t.store().SetString(gameId, ToJson(state));
    }

    std::unique_ptr<GameState1010> StoredState() { return ParseJson<GameState1010>(t.store().GetString(gameId)); }

    // Colour index + 1 per cell, as stored.
    std::vector<int> Live() {
        return LiveField([](NumberedBrick& b) { return b.ColorIndex() + 1; });
    }

    // Per slot: shape, rotation, colour of the figure on screen (shape −1 for an empty figure).
    std::vector<StoredFigure> LiveTray() {
        std::vector<StoredFigure> out;
        GameController1010& g = Board();
        for (size_t i = 0; i < g.tray.Size(); ++i) {
            FigureController& f = Figure((int)i);
            StoredFigure s;
            if (!f.IsEmpty()) {
                s.shape = g.figures[i];
                s.rotation = f.view().localRotation;
                s.color = f.BrickAt(0)->ColorIndex();
            }
            out.push_back(s);
        }
        return out;
    }
};

inline bool operator==(const StoredFigure& a, const StoredFigure& b) {
    return a.shape == b.shape && (a.shape < 0 || (a.rotation == b.rotation && a.color == b.color));
}

}  // namespace septet::testing
