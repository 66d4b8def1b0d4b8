/*
 * Checks where GridControlSize puts its active children and how large it makes its own rect inside
 * a parent. Each test builds a parent, a grid and its items through Grid(), adjusts the grid for
 * its case, calls ResetAllItems() and reads the rects back through the fixture's pointers. The
 * mode fields are set before that call because the layout they lead to is what the call produces.
 * The expected numbers all derive from the sizes set in Grid().
 */
#include "game/TarnLib/Common/GridControlSize.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "tests/testkit/TestWorld.h"

#include <vector>

namespace
{

using engine::RectTransform;
using engine::Vector2;
using Tarn_Library::Common::GridControlSize;

// Absolute tolerance for anchors, which come from divisions whose results a float cannot hold
// exactly.
constexpr float kEps = 1e-4f;

class GridControlSizeTest : public zk::testkit::TestWorld
{
protected:
    // A 600 x 400 parent, the grid under it and `count` items of which the first `active` are active.
    GridControlSize& Grid(int count, int active)
    {
        engine::SceneObject& parent = Make("Parent");
        auto& parentRect = parent.AddComponent<RectTransform>();
        parentRect.SetSizeDelta(Vector2(600, 400));
        engine::SceneObject& gridObject = Make("Grid");
        gridObject.transform().SetParent(&parent.transform());
        gridRect = &gridObject.AddComponent<RectTransform>();
        GridControlSize& grid = gridObject.AddComponent<GridControlSize>();
        grid.mainParent = &parentRect;
        // Together with the gaps below, these give a step of 100 + 10 = 110 from row to row and
        // 120 + 20 = 140 from column to column.
        grid.widthItem = 120;
        grid.heightItem = 100;
        grid.spaceOfRow = 10;
        grid.spaceOfCol = 20;
        grid.marginAnchor = 0.05f;
        // The four distances differ, so using one side in place of another changes an expected
        // number.
        grid.topDistance = 5;
        grid.botDistance = 7;
        grid.leftDistance = 3;
        grid.rightDistance = 4;
        items.clear();
        for (int i = 0; i < count; ++i)
        {
            engine::SceneObject& item = Make("Item");
            item.transform().SetParent(&gridObject.transform());
            items.push_back(&item.AddComponent<RectTransform>());
            item.SetActive(i < active);
        }
        return grid;
    }

    // Both fields refer to the objects of the latest Grid() call. The items stay in creation
    // order, inactive ones included.
    RectTransform* gridRect = nullptr;
    std::vector<RectTransform*> items;
};

TEST_F(GridControlSizeTest, VerticalGridFillsRowsAndCentresAnIncompleteLastRow)
{
    GridControlSize& grid = Grid(8, 7);
    grid.numberOfItemInRow = 3;
    grid.isAlignmentCenter = true;
    grid.ResetAllItems();

    // The index is zero-based: 7 items at 3 per row fill rows 0 and 1 and leave one item in row 2.
    EXPECT_EQ(grid.lastRow, 2);
    // Half an item is 60 / 600 = 0.1 of the parent, which with the 0.05 margin puts the outer
    // columns at 0.15 and 0.85. The 0.7 between them is split into two steps of 0.35.
    EXPECT_NEAR(grid.anchorsLeft, 0.05f + 60.0f / 600, kEps);
    EXPECT_NEAR(grid.anchorsSpace, (1 - 2 * 0.15f) / 2, kEps);
    // The seventh item is alone in its row, so centring moves it from 0.15 to 0.5.
    const float expectedX[] = {0.15f, 0.5f, 0.85f, 0.15f, 0.5f, 0.85f, 0.5f};
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_NEAR(items[i]->anchorMin().x, expectedX[i], kEps) << i;
        EXPECT_EQ(items[i]->anchorMin(), items[i]->anchorMax()) << i;
        EXPECT_FLOAT_EQ(items[i]->anchorMin().y, 1) << i;
        // Items hang from the top edge by their centres: row 2 lies at -50 - 220 - 5 = -275.
        EXPECT_FLOAT_EQ(items[i]->anchoredPosition().y, -50.0f - 110.0f * static_cast<float>(i / 3) - 5) << i;
    }
    EXPECT_EQ(items[7]->anchorMin(), Vector2(0.5f, 0.5f)); // inactive: untouched
    EXPECT_EQ(gridRect->pivot(), Vector2(0.5f, 1));
    EXPECT_EQ(gridRect->anchorMin(), Vector2(0, 1));
    EXPECT_EQ(gridRect->anchorMax(), Vector2(1, 1));
    // Three row steps less the gap after the last row, plus the top and bottom distances, make
    // 332. The zero width leaves the grid as wide as its stretched anchors.
    EXPECT_EQ(gridRect->sizeDelta(), Vector2(0, 110.0f * 3 - 10 + 5 + 7));

    grid.isAlignmentCenter = false;
    grid.ResetAllItems();
    EXPECT_NEAR(items[6]->anchorMin().x, 0.15f, kEps);
}

TEST_F(GridControlSizeTest, HorizontalGridFillsColumnsAndGrowsToTheRight)
{
    GridControlSize& grid = Grid(5, 5);
    grid.isVertical = false;
    grid.numberOfItemInCol = 2;
    grid.isConstHeigh = true;
    grid.heighOfContent = 300;
    grid.ResetAllItems();

    // Five items at 2 per column end in column 2, which holds one item.
    EXPECT_EQ(grid.lastCol, 2);
    EXPECT_FLOAT_EQ(grid.realHeigh, 300 - 400);
    // The margin is divided by the difference between parent and content height, 100, so it comes
    // to 0.05 + 0.5 = 0.55. Item 0 therefore gets 0.45 and item 1 gets 0.55.
    const float top = 0.05f + 50.0f / (400 - 300);
    EXPECT_NEAR(grid.anchorsTop, top, kEps);
    EXPECT_NEAR(items[1]->anchorMin().y, 1 - (1 - top), kEps);
    EXPECT_NEAR(items[0]->anchorMin().y, 1 - top, kEps);
    EXPECT_FLOAT_EQ(items[4]->anchorMin().x, 0);
    // Two column steps, half an item and the left distance: 280 + 60 + 3 = 343.
    EXPECT_FLOAT_EQ(items[4]->anchoredPosition().x, 140.0f * 2 + 60 + 3);
    EXPECT_EQ(gridRect->pivot(), Vector2(0, 0.5f));
    EXPECT_EQ(gridRect->anchorMax(), Vector2(0, 1));
    EXPECT_EQ(gridRect->sizeDelta(), Vector2(140.0f * 3 - 20 + 3 + 4, -100));
}

TEST_F(GridControlSizeTest, NoActiveChildrenShrinksToZeroAndMovesNothing)
{
    GridControlSize& grid = Grid(2, 0);
    // A non-zero start size, so that the zero expected below must come from ResetAllItems().
    gridRect->SetSizeDelta(Vector2(300, 300));
    grid.ResetAllItems();
    EXPECT_EQ(gridRect->sizeDelta(), Vector2(0, 0));
    EXPECT_EQ(items[0]->anchorMin(), Vector2(0.5f, 0.5f));
}

TEST_F(GridControlSizeTest, ZeroItemsPerLineCountAsOne)
{
    GridControlSize& grid = Grid(2, 2);
    grid.numberOfItemInRow = 0;
    grid.ResetAllItems();
    // With one item per row the second item opens row 1, at -50 - 110 - 5 = -165.
    EXPECT_EQ(grid.lastRow, 1);
    EXPECT_FLOAT_EQ(items[1]->anchorMin().x, 0.5f);
    EXPECT_FLOAT_EQ(items[1]->anchoredPosition().y, -50.0f - 110 - 5);
}

// The anchor margin divides by the difference of the parent's width and the content width.
TEST_F(GridControlSizeTest, ParentAsWideAsTheContentLeavesTheLayoutAndLogsOnce)
{
    GridControlSize& grid = Grid(3, 3);
    grid.numberOfItemInRow = 3;
    grid.widthOfContent = 600;
    gridRect->SetSizeDelta(Vector2(77, 77));
    grid.ResetAllItems();
    grid.ResetAllItems();
    EXPECT_EQ(gridRect->sizeDelta(), Vector2(77, 77));
    // An unchanged pivot shows that the layout stops before it touches the grid's own rect, not
    // just before the items.
    EXPECT_EQ(gridRect->pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(items[0]->anchorMin(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(log().Count("GridControlSize on 'Grid'"), 1);
}

} // namespace
