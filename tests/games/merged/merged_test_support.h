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
#include "tests/games/board_test_support.h"

namespace septet::testing {

class MergedBoardTest : public BoardFixture<GameController_Merged, GameState> {
protected:
    MergedBoardTest() : BoardFixture("Merged", "BoardTestMerged", {5, 5}) {}

    using Cells = CellNumbers;

    // Stores a running game with these bricks and this piece, as an earlier session would have.
    void StoreGame(const Cells& bricks, const std::vector<int>& piece, int score = 0) {
        GameState state;
        state.field = FieldOf(bricks, size);
        state.nextBricks = piece;
        state.score = score;
        state.topScore = score;
        t.store().SetString(gameId, ToJson(state));
    }

    GameController_Merged& Start() { return StartBoard(); }

    NextBrickController& Piece() { return *Board().nextBrickController; }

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
