// A merged board on a test screen of its own, started as the hub starts it, with helpers to lay out
// stored boards, drag the piece like a finger and read the board back.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/content/content.h"
#include "framework/state/user_progress.h"
#include "games/merged/game_controller_merged.h"
#include "platform/json_record.h"
#include "presentation/sound/sound_id.h"
#include "tests/support/harness.h"

namespace septet::testing {

class MergedBoardTest : public ::testing::Test {
protected:
    TestWorld t{[](World& w) {
        RegisterContent(w);
        RegisterBoardScreen(w, "BoardTestMerged", "Merged");
    }};
    std::string gameId = "Merged";
    std::string screen = "BoardTestMerged";
    Coords size{5, 5};
    // Coins are off unless a test turns them on, so scripted draws serve the board alone.
    float coinProbability = 0;

    using Cells = std::map<std::pair<int, int>, int>;

    // Stores a running game with these bricks and this piece, as an earlier session would have.
    void StoreGame(const Cells& bricks, const std::vector<int>& piece, int score = 0) {
        GameState state;
        state.field.assign((size_t)(size.x * size.y), 0);
        for (auto& [cell, number] : bricks) state.field[(size_t)(cell.first * size.y + cell.second)] = number;
        state.nextBricks = piece;
        state.score = score;
        state.topScore = score;
        t.store().SetString(gameId, ToJson(state));
    }

    GameController_Merged& Start() {
        t.world().LoadScreen(screen);
        Board().coinProbability = coinProbability;
        t.RunFrames(1);
        return Board();
    }

    GameController_Merged& Board() {
        View* v = t.Find(gameId);
        if (!v || !v->Get<GameController_Merged>()) throw std::runtime_error("no board " + gameId);
        return *v->Get<GameController_Merged>();
    }
    NextBrickController& Piece() { return *Board().nextBrickController; }

    int NumberAt(int x, int y) {
        NumberedBrick* b = Board().field.At(x, y).get();
        return b ? b->Number() : 0;
    }
    // The board as the saved array reads it (x outer, y inner).
    std::vector<int> LiveField() {
        std::vector<int> out;
        for (int x = 0; x < size.x; ++x)
            for (int y = 0; y < size.y; ++y) out.push_back(NumberAt(x, y));
        return out;
    }
    std::unique_ptr<GameState> StoredState() { return ParseJson<GameState>(t.store().GetString(gameId)); }

    // World position of a cell's centre.
    Vec2 CellCentre(Coords c) {
        Vec3 corners[4];
        Board().fieldTransform->GetWorldCorners(corners);
        Vec2 w = Board().GetWorldBrickSize();
        return corners[0].xy() + Vec2{w.x * ((float)c.x + 0.5f), w.y * ((float)c.y + 0.5f)};
    }
    Vec2 BrickAt(size_t i) { return Piece().bricks[i]->view().position().xy(); }

    // Presses the piece and drags it until its first brick stands over `cell` (which may lie off the
    // board); returns the pointer's position. The piece is still held.
    Vec2 Hold(Vec2 cellCentre) {
        Vec2 pointer = t.CentreOf(Piece().view());
        t.world().PointerDown(pointer);
        t.world().Step(TestWorld::kStep);
        // Up over the board, then wait for the lift to finish.
        for (int i = 0; i < 4; ++i) {
            pointer = pointer + Vec2{0, 60};
            t.world().PointerMove(pointer);
            t.world().Step(TestWorld::kStep);
        }
        t.RunFor(0.2f);
        // The held piece moves with the pointer: shift by what is left.
        pointer = pointer + (cellCentre - BrickAt(0));
        t.world().PointerMove(pointer);
        t.world().Step(TestWorld::kStep);
        return pointer;
    }
    void Release(Vec2 pointer) {
        t.world().PointerUp(pointer);
        t.world().Step(TestWorld::kStep);
    }
    // Drops the piece with its first brick on the cell.
    void DropAt(Coords cell) { Release(Hold(CellCentre(cell))); }
    void DropAtPoint(Vec2 worldPoint) { Release(Hold(worldPoint)); }

    // A tap on the piece, as a finger makes it.
    void TapPiece() { t.Click(Piece().view()); }

    int Played(SoundId id) {
        int n = 0;
        for (auto& p : t.audio().played) n += p.clip == SoundClipName(id);
        return n;
    }
};

}  // namespace septet::testing
