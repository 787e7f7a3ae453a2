// A figure board on its test screen, started as the hub starts it, with a player's drag of a figure
// onto chosen cells and helpers to store and read boards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/content/content.h"
#include "framework/state/user_progress.h"
#include "games/figures/figure_tray.h"
#include "platform/json_record.h"
#include "tests/support/harness.h"

namespace septet::testing {

template <class Controller>
class FigureBoardTest : public ::testing::Test {
protected:
    TestWorld t{[](World& w) { RegisterContent(w); }};
    std::string gameId;
    std::string screen;
    Coords size{10, 10};
    float coinProbability = 0;

    Controller& Start() {
        t.world().LoadScreen(screen);
        Board().coinProbability = coinProbability;
        t.RunFrames(1);
        return Board();
    }

    Controller& Board() {
        View* v = t.Find(gameId);
        if (!v || !v->Get<Controller>()) throw std::runtime_error("no board " + gameId);
        return *v->Get<Controller>();
    }

    FigureController& Figure(int slot) { return *Board().tray.figureControllers[(size_t)slot]; }

    // The canvas point over a board cell's centre.
    Vec2 CellCentre(Coords c) {
        Controller& g = Board();
        Vec3 corners[4];
        g.fieldTransform->GetWorldCorners(corners);
        const Vec2 w = g.GetWorldBrickSize();
        return corners[0].xy() + Vec2{((float)c.x + 0.5f) * w.x, ((float)c.y + 0.5f) * w.y};
    }

    // The cell under the lower-left corner of the figure's bricks as they are shown.
    Coords FigureOrigin(FigureController& f) {
        Coords min{INT_MAX, INT_MAX};
        for (NumberedBrick* b : f.LiveBricks()) {
            Coords c = Board().GetCoords(*b);
            min.x = std::min(min.x, c.x);
            min.y = std::min(min.y, c.y);
        }
        return min;
    }

    // The lower-left corner of a figure's cells.
    static Coords FigureOrigin(const std::vector<Coords>& cells) {
        Coords min{INT_MAX, INT_MAX};
        for (Coords c : cells) {
            min.x = std::min(min.x, c.x);
            min.y = std::min(min.y, c.y);
        }
        return min;
    }

    // Presses the figure, moves the finger until the lower-left corner of its bricks stands on
    // `origin`, and releases there.
    void DragFigure(int slot, Coords origin) {
        Pick(slot);
        MoveTo(origin);
        Release();
    }

    // Presses the figure at its centre.
    void Pick(int slot) {
        held_ = &Figure(slot);
        finger_ = t.CentreOf(held_->view());
        t.world().PointerDown(finger_);
        t.world().Step(TestWorld::kStep);
    }

    // Moves the pressed finger until the held figure's lower-left brick stands on `origin`.
    void MoveTo(Coords origin) {
        World& w = t.world();
        const Vec2 start = finger_;
        const Vec2 target = CellCentre(origin);
        for (int i = 1; i <= 4; ++i) {
            finger_ = Vec2::Lerp(start, target, (float)i / 4);
            w.PointerMove(finger_);
            w.Step(TestWorld::kStep);
        }
        t.RunFrames(10);
        // Then the lower-left brick centre onto the cell centre.
        for (int attempt = 0; attempt < 3 && held_ && !held_->IsEmpty(); ++attempt) {
            Vec2 min{1e30f, 1e30f};
            for (NumberedBrick* b : held_->LiveBricks()) {
                const Vec2 p = b->view().position().xy();
                min.x = std::min(min.x, p.x);
                min.y = std::min(min.y, p.y);
            }
            const Vec2 delta = target - min;
            if (std::abs(delta.x) < 0.5f && std::abs(delta.y) < 0.5f) break;
            finger_ = finger_ + delta;
            w.PointerMove(finger_);
            w.Step(TestWorld::kStep);
            t.RunFrames(2);
        }
    }

    void Release() {
        t.world().PointerUp(finger_);
        t.world().Step(TestWorld::kStep);
        held_ = nullptr;
    }

    // Gives the player boosters of this game, as bought ones.
    void Hold(const std::string& booster, int count) {
        for (int i = 0; i < count; ++i) UserProgress::Current().OnItemPurchased(gameId + booster);
    }

    // The board as the saved array reads it (x outer, y inner), from the views.
    template <class Value>
    std::vector<int> LiveField(Value value) {
        std::vector<int> out;
        for (int x = 0; x < size.x; ++x)
            for (int y = 0; y < size.y; ++y) {
                NumberedBrick* b = Board().field.At(x, y).get();
                out.push_back(b ? value(*b) : 0);
            }
        return out;
    }

    int BrickCount() {
        int n = 0;
        for (int x = 0; x < size.x; ++x)
            for (int y = 0; y < size.y; ++y) n += Board().field.At(x, y) ? 1 : 0;
        return n;
    }

private:
    FigureController* held_ = nullptr;
    Vec2 finger_;
};

}  // namespace septet::testing
