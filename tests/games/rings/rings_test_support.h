// A rings board on a test screen of its own, started as the hub starts it, with helpers to lay out a
// stored board, drag the set onto a cell and read the board back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/content/content.h"
#include "framework/state/user_progress.h"
#include "games/rings/game_controller_rings.h"
#include "platform/json_record.h"
#include "tests/support/harness.h"

namespace septet::testing {

// A cell of a laid-out board.
struct PlacedCell {
    int x, y;
    RingSlots slots;
};

// Cell k = x * 3 + y holds [k, k, k + 4] (mod 8), and (2, 2) [5, 5, -1]: no colour runs through any
// line, and the small slot of (2, 2) is the last one free.
inline std::vector<RingSlots> AlmostFull() {
    std::vector<RingSlots> cells;
    for (int k = 0; k < 9; ++k) cells.push_back({k % 8, k % 8, (k + 4) % 8});
    cells[8] = {5, 5, -1};
    return cells;
}

class RingsBoardTest : public ::testing::Test {
public:
    static constexpr RingSlots kNone = ring_slots::kNone;

    // Nine cells, element x * 3 + y; the cells not named are empty.
    static std::vector<RingSlots> Layout(const std::vector<PlacedCell>& placed) {
        std::vector<RingSlots> cells(9, kNone);
        for (const PlacedCell& c : placed) cells[(size_t)(c.x * 3 + c.y)] = c.slots;
        return cells;
    }

protected:
    TestWorld t{[](World& w) {
        RegisterContent(w);
        RegisterBoardScreen(w, "RingsTest", "Rings");
    }};
    const std::string gameId = "Rings";
    const std::string screen = "RingsTest";
    float coinProbability = 0;

    void StoreGame(const std::vector<RingSlots>& cells, RingSlots set, int score = 0, int colors = 3) {
        GameStateRings state;
        for (const RingSlots& c : cells) state.rings.emplace_back(std::vector<int>(c.begin(), c.end()));
        state.nextRing.assign(set.begin(), set.end());
        state.colors = colors;
        state.score = score;
        state.topScore = score;
        t.store().SetString(gameId, ToJson(state));
    }

    GameController_Rings& Start() {
        t.world().LoadScreen(screen);
        Board().coinProbability = coinProbability;
        t.RunFrames(1);
        return Board();
    }

    GameController_Rings& Board() {
        View* v = t.Find(gameId);
        if (!v || !v->Get<GameController_Rings>()) throw std::runtime_error("no board " + gameId);
        return *v->Get<GameController_Rings>();
    }

    RingSlots SlotsAt(int x, int y) { return Board().rings.At(x, y)->States(); }
    std::vector<RingSlots> LiveCells() {
        std::vector<RingSlots> out;
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) out.push_back(SlotsAt(x, y));
        return out;
    }
    std::vector<int> OfferedVector() {
        const RingSlots set = OfferedSet();
        return {set.begin(), set.end()};
    }
    RingSlots OfferedSet() { return Board().nextRing ? Board().nextRing->State() : kNone; }

    View& SetView() {
        if (!Board().nextRing) throw std::runtime_error("no set on offer");
        return Board().nextRing->view();
    }

    // Drags the set so that it is let go over the cell: the pointer ends below the cell by the height the
    // held set floats above it.
    void DropAt(int x, int y) {
        GameController_Rings& g = Board();
        NextRingController& set = *g.nextRing;
        Vec3 corners[4];
        set.view().parent()->GetWorldCorners(corners);
        const float scale = (corners[2].x - corners[0].x) / set.view().parent()->size().x;
        Vec2 target = t.CentreOf(g.rings.At(x, y)->view());
        t.Drag(set.view(), target - Vec2{0, set.verticalOffset * scale}, 0.2f);
    }

    std::unique_ptr<GameStateRings> StoredState() { return ParseJson<GameStateRings>(t.store().GetString(gameId)); }
    static std::vector<RingSlots> CellsOf(const GameStateRings& state) {
        std::vector<RingSlots> out;
        for (const RingState& r : state.rings) {
            if (r.State.size() != 3) return {};
            out.push_back({r.State[0], r.State[1], r.State[2]});
        }
        return out;
    }
};

}  // namespace septet::testing
