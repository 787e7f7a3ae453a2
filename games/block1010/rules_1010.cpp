/*
 * Plays the 1010 game on number boards alone, with no views. DropFigure drives a turn: it places
 * the figure, clears the full lines, refills a used-up tray and then looks for the end of the
 * game, changing the board and tray it is given. Random values come from the caller's source, so
 * reordering the draws changes the game that a given sequence produces.
 */
#include "games/block1010/rules_1010.h"

#include <algorithm>

namespace septet {

void Rules1010::SpawnStartingBricks(NumberField& board, Random& random) const {
    std::vector<Coords> cells;
    for (int x = 0; x < board.width(); ++x)
        for (int y = 0; y < board.height(); ++y) cells.push_back({x, y});
    for (int n = 0; n < startingBricks && !cells.empty(); ++n) {
        // The upper bound is exclusive, so the index stays inside `cells`. Erasing the chosen cell
        // below keeps the starting bricks from landing on each other.
        const int index = random.Range(0, (int)cells.size());
        const int color = random.Range(0, maxColorIndex);
        board[cells[(size_t)index]] = StoredValue(color);
        cells.erase(cells.begin() + index);
    }
}

FigureTrayValues Rules1010::NewFigures(Random& random) const {
    FigureTrayValues tray((size_t)std::max(slots, 0));
    for (FigureOffer& offer : tray) {
        offer.shape = random.Range(0, (int)Shapes().size());
        // Draws 0 to 3 quarter turns, which gives 0, 90, 180 or 270 degrees.
        offer.rotation = (float)(random.Range(0, 4) * 90);
        const int color = random.Range(0, maxColorIndex);
        offer.values.assign((size_t)Shapes()[(size_t)offer.shape].Bricks(), StoredValue(color));
    }
    return tray;
}

std::vector<Coords> Rules1010::FullLines(const NumberField& board) {
    std::vector<Coords> cells;
    std::vector<char> listed((size_t)(board.width() * board.height()), 0);
    auto add = [&](Coords c) {
        // One flag per cell keeps the crossing of a full column and a full row from being listed
        // twice: on a 10 by 10 board such a pair gives 19 cells, not 20, and the score counts this
        // list.
        char& seen = listed[(size_t)(c.x * board.height() + c.y)];
        if (seen) return;
        seen = 1;
        cells.push_back(c);
    };
    for (int x = 0; x < board.width(); ++x) {
        // Without this test a column of height 0 would count as full, as the loop below would find
        // no empty cell.
        bool full = board.height() > 0;
        for (int y = 0; y < board.height() && full; ++y) full = board.At(x, y) != 0;
        if (full)
            for (int y = 0; y < board.height(); ++y) add({x, y});
    }
    for (int y = 0; y < board.height(); ++y) {
        bool full = board.width() > 0;
        for (int x = 0; x < board.width() && full; ++x) full = board.At(x, y) != 0;
        if (full)
            for (int x = 0; x < board.width(); ++x) add({x, y});
    }
    return cells;
}

std::vector<Coords> Rules1010::LinesCompletedBy(const NumberField& board, const std::vector<Coords>& cells) {
    if (!CellsAreFree(board, cells)) return {};
    NumberField after = board;
    // FullLines just tests for non-zero, so 1 serves as a filler whatever the figure's colour.
    for (Coords c : cells) after[c] = 1;
    return FullLines(after);
}

Rules1010::Drop Rules1010::DropFigure(NumberField& board, FigureTrayValues& tray, int slot,
                                      const std::vector<Coords>& cells, Random& random) const {
    Drop drop;
    // A refused drop returns before the first random draw.
    if (!PlaceOffer(board, tray, slot, cells)) return drop;
    drop.placed = true;
    drop.cells = cells;
    drop.score += (int)cells.size();
    drop.coin = random.Range(0.0f, 1.0f) < coinProbability;
    // Lines are collected before a cell is emptied; clearing a column first would break the full
    // rows that cross it.
    drop.cleared = FullLines(board);
    for (Coords c : drop.cleared) board[c] = 0;
    drop.score += (int)drop.cleared.size();
    if (TrayIsEmpty(tray)) {
        tray = NewFigures(random);
        drop.newSet = true;
    }
    // Judged after the clear and the new deal, so it concerns the cells and figures the player has
    // next.
    drop.gameOver = !AnyFigureFits(board, tray, Shapes());
    return drop;
}

}  // namespace septet
