/*
 * Joins each game's registry entry, which comes from the game's own code, with the function that
 * builds its board here. RegisterContent passes the result to the GameRegistry.
 */
#include "app/content/game_list.h"

#include "app/content/block1010_board.h"
#include "app/content/board_templates.h"
#include "app/content/falling_board.h"
#include "app/content/get11_board.h"
#include "app/content/make10_board.h"
#include "app/content/merged_board.h"
#include "app/content/rings_board.h"
#include "games/block1010/block1010_entry.h"
#include "games/classic/classic_entry.h"
#include "games/falling/falling_entry.h"
#include "games/get11/get11_entry.h"
#include "games/make10/make10_entry.h"
#include "games/merged/merged_entry.h"
#include "games/rings/rings_entry.h"

namespace septet::content {

namespace {
// Takes the entry by value and returns it with the builder set, so the caller's expression stays a
// single line. The builder is a plain function pointer: a lambda that captures something does not
// fit.
GameEntry WithBoard(GameEntry entry, View* (*build)(View& parent)) {
    entry.build = build;
    return entry;
}
}  // namespace

std::vector<GameEntry> GameList() {
    return {
        WithBoard(ClassicGameEntry(), BuildClassicBoard),
        WithBoard(HexagonalGameEntry(), BuildHexagonalBoard),
        WithBoard(Get11GameEntry(), BuildGet11Board),
        WithBoard(Block1010GameEntry(), Build1010Board),
        WithBoard(MergedGameEntry(), BuildMergedBoard),
        WithBoard(Make10GameEntry(), BuildMake10Board),
        WithBoard(RingsGameEntry(), BuildRingsBoard),
        WithBoard(FallingGameEntry(), BuildFallingBoard),
    };
}

}  // namespace septet::content
