// Every board the game list builds carries its score pop-ups, listening to that board, drawn over
// everything else on it.
#include <gtest/gtest.h>

#include "app/content/content.h"
#include "app/content/game_list.h"
#include "framework/board/score_popups.h"
#include "tests/support/harness.h"

namespace septet {
namespace {

TEST(BoardTemplates, EveryBoardShowsItsOwnScorePopUpsOverItsField) {
    testing::TestWorld t([](World& w) { RegisterContent(w); });
    View& holder = *t.world().root().AddChild("Holder");
    holder.SetActive(false);  // built, never started
    for (const GameEntry& entry : content::GameList()) {
        // Names the template in a failure message, since all boards run through the same checks.
        SCOPED_TRACE(entry.boardTemplate);
        View* root = entry.build(holder);
        // The ASSERTs end the whole test at the first missing part, because the lines below
        // dereference these pointers.
        ASSERT_NE(root, nullptr);
        auto* board = root->Get<BaseGameController>();
        ASSERT_NE(board, nullptr);
        View* overlay = root->Find("ScorePopups");
        ASSERT_NE(overlay, nullptr);
        auto* popups = overlay->Get<ScorePopups>();
        ASSERT_NE(popups, nullptr);
        // Compares addresses: the pop-ups must point to the controller on their own root, not to
        // one of another board built in this loop.
        EXPECT_EQ(popups->board, board);
        EXPECT_EQ(overlay->anchoredPosition.x, board->fieldTransform->anchoredPosition.x);
        EXPECT_EQ(overlay->anchoredPosition.y, board->fieldTransform->anchoredPosition.y);
        EXPECT_EQ(overlay->sizeDelta.x, board->fieldTransform->sizeDelta.x);
        EXPECT_EQ(overlay->sizeDelta.y, board->fieldTransform->sizeDelta.y);
        // The last child is drawn over its siblings: with 5 children the index must be 4. The cast
        // comes before the subtraction, so no children would give -1 and not a huge unsigned
        // number.
        EXPECT_EQ(overlay->GetSiblingIndex(), (int)root->childCount() - 1);
    }
}

}  // namespace
}  // namespace septet
