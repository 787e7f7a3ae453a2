#include "framework/bricks/sorting_order_applier.h"

#include <gtest/gtest.h>

#include "tests/support/harness.h"

namespace septet {
namespace {

// A cell under a full-screen blocker, as while a booster waits for its target.
class SortingOrderApplierTest : public ::testing::Test {
protected:
    SortingOrderApplierTest() {
        View& root = t.world().root();
        cell = root.AddChild("cell");
        cell->sizeDelta = {200, 200};
        cell->Add<Image>();
        View* blocker = root.AddChild("blocker");
        blocker->Stretch();
        blocker->Add<Image>();
        applier = cell->Add<SortingOrderApplier>();
    }

    View* Hit() { return t.world().HitTest(t.CentreOf(*cell)); }

    testing::TestWorld t;
    View* cell = nullptr;
    SortingOrderApplier* applier = nullptr;
};

TEST_F(SortingOrderApplierTest, RaisedViewTakesThePointerAboveTheBlockerUntilHidden) {
    EXPECT_EQ(Hit()->name, "blocker");
    applier->SetSortingOrder(30);
    EXPECT_TRUE(cell->overrideSorting);
    EXPECT_EQ(cell->sortingOrder, 30);
    EXPECT_EQ(Hit(), cell);
    applier->Hide();
    EXPECT_FALSE(cell->overrideSorting);
    EXPECT_EQ(Hit()->name, "blocker");
}

TEST_F(SortingOrderApplierTest, HideRestoresALayerTheViewAlreadyHad) {
    cell->overrideSorting = true;
    cell->sortingOrder = 5;
    applier->SetSortingOrder(30);
    applier->SetSortingOrder(40);  // raising twice keeps the first layer to come back to
    applier->Hide();
    EXPECT_TRUE(cell->overrideSorting);
    EXPECT_EQ(cell->sortingOrder, 5);
    applier->Hide();  // lowering a lowered view changes nothing
    EXPECT_TRUE(cell->overrideSorting);
    EXPECT_EQ(cell->sortingOrder, 5);
}

}  // namespace
}  // namespace septet
