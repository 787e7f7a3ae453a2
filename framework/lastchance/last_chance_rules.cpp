/*
 * Clears part of a lost board after a last-chance video and words the offer for the player.
 * InstallLastChanceRules puts ExecuteLastChance in the board frame's hook; that body picks a
 * clearing by the rule's type and hands it one completion callback, through which the board
 * resumes play.
 */
#include "framework/lastchance/last_chance_rules.h"

#include <algorithm>
#include <string>

#include <utility>
#include <vector>

#include "framework/board/base_game_controller.h"
#include "framework/board/boosters_helper.h"
#include "platform/log.h"

namespace septet {

void ClearNumbers::Execute(BrickField& field, int maxValue, std::function<void()> onComplete) {
    // The cells are gathered before anything is destroyed, so the scan never walks a field that is
    // already changing.
    std::vector<Coords> cells;
    for (int x = 0; x < field.width(); ++x)
        for (int y = 0; y < field.height(); ++y)
            if (NumberedBrick* brick = field.At(x, y).get(); brick && brick->Number() <= maxValue)
                cells.push_back({x, y});
    Explosion::Execute(field, cells, std::move(onComplete));
}

void ClearCrossLines::Execute(BrickField& field, std::function<void()> onComplete) {
    const int w = field.width(), h = field.height();
    for (int x = 0; x < w; ++x) BoostersHelper::DestroyBrick(field, {x, h / 2}, nullptr);
    // With no rows the column loop below never runs, so the callback has to run here.
    if (h == 0) {
        if (onComplete) onComplete();
        return;
    }
    for (int y = 0; y < h; ++y) BoostersHelper::DestroyBrick(field, {w / 2, y}, y == h - 1 ? onComplete : nullptr);
}

void ExecuteLastChance(BaseGameController& board, const LastChance& lastChance) {
    // The clearing may outlast this call, so the callback tests a Ref instead of keeping a
    // reference to a board that may be gone.
    Ref<BaseGameController> self(&board);
    auto complete = [self] {
        if (self) self->OnLastChanceCompleted();
    };
    BrickField& field = board.field;
    const int w = board.bricksCount.x, h = board.bricksCount.y;
    switch (lastChance.lastChanceType) {
        case LastChanceType::Numbers: ClearNumbers::Execute(field, lastChance.maxNumber, complete); return;
        case LastChanceType::CrossLines: ClearCrossLines::Execute(field, complete); return;
        case LastChanceType::LinesHorizontal:
            // Integer division picks the lower start when the lines cannot be centred: 2 lines on
            // a height of 5 start at (5 - 2) / 2 = 1.
            ClearHorizontalLines::Execute(field, (h - lastChance.linesCount) / 2, lastChance.linesCount, complete);
            return;
        case LastChanceType::LinesVertical:
            ClearVerticalLines::Execute(field, (w - lastChance.linesCount) / 2, lastChance.linesCount, complete);
            return;
        case LastChanceType::Explosion: board.AnimateDestroy({w / 2, h / 2}, complete); return;
    }
    // Each case returns, so only a stored int outside the enum gets here.
    Log::Error("LastChance: unknown rule " + std::to_string((int)lastChance.lastChanceType));
    complete();
}

void InstallLastChanceRules() {
    auto& hook = BoardFrameHooks::Current().lastChance;
    // GameOverAds::Awake calls this for each panel, so a repeated call must leave the hook as it
    // is.
    if (!hook) hook = ExecuteLastChance;
}

std::string DescribeLastChance(const LastChance& lastChance) {
    const int lines = std::max(1, lastChance.linesCount);
    auto middle = [lines](const char* one, const char* many) {
        return lines == 1 ? std::string("A video clears the middle ") + one
                          : "A video clears the " + std::to_string(lines) + " middle " + many;
    };
    switch (lastChance.lastChanceType) {
        case LastChanceType::Numbers: return "A video clears every brick up to " + std::to_string(lastChance.maxNumber);
        case LastChanceType::CrossLines: return "A video clears the middle row and column";
        case LastChanceType::LinesHorizontal: return middle("row", "rows");
        case LastChanceType::LinesVertical: return middle("column", "columns");
        case LastChanceType::Explosion: return "A video blasts the middle of the board";
    }
    return "A video lets you play on";
}

}  // namespace septet
