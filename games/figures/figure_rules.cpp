/*
 * Decides figure placement on plain numbers, without views. The queries turn a shape into cells,
 * shift them to an origin and test them with CellsAreFree; PlaceOffer is the step that changes
 * board and tray. PickDrop chains the queries and yields a slot and cells in the form PlaceOffer
 * takes.
 */
#include "games/figures/figure_rules.h"

namespace septet {

std::vector<Coords> FigureCellsAt(const FigureShape& shape, float rotation, Coords origin) {
    std::vector<Coords> cells = shape.Cells(rotation);
    for (Coords& c : cells) c = c + origin;
    return cells;
}

// Contains runs before the lookup, so cells off the board are refused rather than read. An empty
// list passes, which is why PlaceOffer rejects that case itself.
bool CellsAreFree(const NumberField& board, const std::vector<Coords>& cells) {
    for (Coords c : cells)
        if (!board.Contains(c) || board[c] != 0) return false;
    return true;
}

// Shape cells start at 0 on both axes, so a placement inside the board has its origin inside it
// too, and scanning the board's cells misses none.
bool FitsAnywhere(const NumberField& board, const FigureShape& shape, float rotation) {
    const std::vector<Coords> cells = shape.Cells(rotation);
    std::vector<Coords> moved(cells.size());
    for (int x = 0; x < board.width(); ++x)
        for (int y = 0; y < board.height(); ++y) {
            for (size_t i = 0; i < cells.size(); ++i) moved[i] = cells[i] + Coords{x, y};
            if (CellsAreFree(board, moved)) return true;
        }
    return false;
}

bool AnyFigureFits(const NumberField& board, const FigureTrayValues& tray, const std::vector<FigureShape>& shapes) {
    for (const FigureOffer& offer : tray) {
        if (offer.Empty() || offer.shape >= (int)shapes.size()) continue;
        if (FitsAnywhere(board, shapes[(size_t)offer.shape], offer.rotation)) return true;
    }
    return false;
}

bool TrayIsEmpty(const FigureTrayValues& tray) {
    for (const FigureOffer& offer : tray)
        if (!offer.Empty()) return false;
    return true;
}

// Scans column by column from `start`, wrapping round the end, so `start` must not be negative. On
// a board 4 wide and 5 high, index 7 is cell (1, 2), and a start of 18 visits 18, 19, 0 and so on
// up to 17.
bool FindPlace(const NumberField& board, const FigureShape& shape, float rotation, int start, Coords& origin) {
    const int cellsCount = board.width() * board.height();
    if (cellsCount == 0) return false;
    const std::vector<Coords> cells = shape.Cells(rotation);
    std::vector<Coords> moved(cells.size());
    for (int k = 0; k < cellsCount; ++k) {
        const int index = (start + k) % cellsCount;
        const Coords o{index / board.height(), index % board.height()};
        for (size_t i = 0; i < cells.size(); ++i) moved[i] = cells[i] + o;
        if (CellsAreFree(board, moved)) {
            origin = o;
            return true;
        }
    }
    return false;
}

bool PlaceOffer(NumberField& board, FigureTrayValues& tray, int slot, const std::vector<Coords>& cells) {
    if (slot < 0 || slot >= (int)tray.size() || tray[(size_t)slot].Empty()) return false;
    FigureOffer& offer = tray[(size_t)slot];
    if (cells.empty() || cells.size() != offer.values.size() || !CellsAreFree(board, cells)) return false;
    for (size_t i = 0; i < cells.size(); ++i) board[cells[i]] = offer.values[i];
    offer = FigureOffer{};
    return true;
}

bool PickDrop(const NumberField& board, const FigureTrayValues& tray, const std::vector<FigureShape>& shapes,
              Random& random, int& slot, std::vector<Coords>& cells) {
    std::vector<int> fitting;
    for (size_t i = 0; i < tray.size(); ++i)
        if (!tray[i].Empty() && FitsAnywhere(board, shapes[(size_t)tray[i].shape], tray[i].rotation))
            fitting.push_back((int)i);
    if (fitting.empty()) return false;
    slot = fitting[(size_t)random.Range(0, (int)fitting.size())];
    const FigureOffer& offer = tray[(size_t)slot];
    const FigureShape& shape = shapes[(size_t)offer.shape];
    Coords origin;
    // The figure already passed FitsAnywhere, so a wrapped scan reaches a place for it from
    // wherever it starts.
    if (!FindPlace(board, shape, offer.rotation, random.Range(0, board.width() * board.height()), origin)) return false;
    cells = FigureCellsAt(shape, offer.rotation, origin);
    return true;
}

}  // namespace septet
