/*
 * Places active children in a grid by giving each an anchor across the line and a pixel offset
 * along the direction of growth, then sizes its own rect to hold them. ResetAllItems finds the
 * rect and hands over to LayOut, which checks its inputs, fixes its own anchors, works out the
 * anchor spacing and then walks the children. Results such as the spacing and the last line are
 * also kept in public fields. Problems go through ReportOnce.
 */
#include "game/TarnLib/Common/GridControlSize.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

namespace Tarn_Library::Common
{

using engine::Vector2;

void GridControlSize::ResetAllItems()
{
    // Looked up on first use and kept, so later layouts skip the search.
    if (!rectTrans) rectTrans = GetComponent<engine::RectTransform>();
    if (!rectTrans) return ReportOnce("it has no RectTransform");
    LayOut(isVertical);
}

// Told for a vertical grid; a horizontal one swaps rows for columns and widths for heights.
void GridControlSize::LayOut(bool vertical)
{
    engine::RectTransform& own = *rectTrans;
    // 2.
    std::vector<engine::SceneObject*> items;
    for (int i = 0; i < transform().childCount(); ++i)
    {
        engine::SceneObject& child = transform().GetChild(i).gameObject();
        // Inactive children take no cell, so the grid closes up around them at the next layout.
        if (child.activeSelf()) items.push_back(&child);
    }
    const int count = static_cast<int>(items.size());
    // 3.
    const int n = std::max(1, vertical ? numberOfItemInRow : numberOfItemInCol);
    // An empty grid needs no parent, because its size simply becomes zero further down. This check
    // and the next come before the first change to the rect, so a refused layout leaves it
    // untouched.
    if (count > 0 && !mainParent) return ReportOnce("mainParent is not set");
    const Vector2 parentSize = mainParent ? mainParent->rect().size() : Vector2::zero();
    const float parentAlong = vertical ? parentSize.x : parentSize.y;
    const float content = vertical ? widthOfContent : heighOfContent;
    // Only a line of two or more items divides by this difference; a single item sits at anchor
    // 0.5, so equal sizes are allowed there.
    if (count > 0 && n > 1 && parentAlong == content)
        return ReportOnce("the main parent's size equals the content size, so no anchor margin can be made");

    // 1.
    if (vertical)
    {
        // Pinned to the parent's top edge with the pivot at the top, so added height extends
        // downward while the width follows the parent.
        own.SetPivot(Vector2(0.5f, 1));
        own.SetAnchorMin(Vector2(0, 1));
        own.SetAnchorMax(Vector2(1, 1));
    }
    else
    {
        // Pinned to the left edge with the pivot on it, so added width extends to the right.
        own.SetPivot(Vector2(0, 0.5f));
        own.SetAnchorMin(Vector2(0, 0));
        own.SetAnchorMax(Vector2(0, 1));
    }
    // 2.
    if (count == 0)
    {
        own.SetSizeDelta(Vector2::zero());
        return;
    }
    // 3.
    if (vertical)
        realWidth = isConstWidth ? widthOfContent - parentSize.x : widthOfContent;
    else
        realHeigh = isConstHeigh ? heighOfContent - parentSize.y : heighOfContent;
    // 4.
    const float itemAlong = vertical ? widthItem : heightItem;
    float edge = 0.5f;
    anchorsSpace = 0;
    if (n > 1)
    {
        // With marginAnchor 0, items of 100, a parent of 800 and content of 400, edge is 50 / 400
        // = 0.125. For n = 3 the spacing is 0.75 / 2 = 0.375, giving anchors 0.125, 0.5 and 0.875.
        edge = marginAnchor + (itemAlong * 0.5f) / (parentAlong - content);
        anchorsSpace = (1 - 2 * edge) / static_cast<float>(n - 1);
    }
    // 5.
    const int last = (count - 1) / n;
    // A remainder of 0 means a full last line. For 8 items and n = 3 the last line holds 2, and
    // with spacing 0.375 it starts at 0.3125, so its anchors 0.3125 and 0.6875 lie evenly around
    // 0.5.
    const int inLast = count % n == 0 ? n : count % n;
    const float edgeLast = inLast < 2 ? 0.5f : 0.5f - anchorsSpace * static_cast<float>(inLast - 1) * 0.5f;
    if (vertical)
    {
        anchorsLeft = edge;
        lastRow = last;
        anchorsLeftLastRow = edgeLast;
    }
    else
    {
        anchorsTop = edge;
        lastCol = last;
        anchorsTopLastCol = edgeLast;
    }
    // 6-8.
    for (int i = 0; i < count; ++i)
    {
        const int r = i / n;
        const int c = i - n * r;
        const float base = isAlignmentCenter && r == last ? edgeLast : edge;
        const float along = anchorsSpace * static_cast<float>(c) + base;
        const float rf = static_cast<float>(r);
        Vector2 anchor;
        Vector2 position;
        if (vertical)
        {
            // Set again for each item; the height grows with the row, so the last row decides.
            // Three rows of 100 with gaps of 10 give 110 * 3 - 10 = 320 plus the top and bottom
            // distances.
            own.SetSizeDelta(Vector2(realWidth, (heightItem + spaceOfRow) * (rf + 1) - spaceOfRow +
                                                    static_cast<float>(topDistance + botDistance)));
            anchor = Vector2(along, 1);
            position =
                Vector2(0, -0.5f * heightItem - (heightItem + spaceOfRow) * rf - static_cast<float>(topDistance));
        }
        else
        {
            own.SetSizeDelta(Vector2((widthItem + spaceOfCol) * (rf + 1) - spaceOfCol +
                                         static_cast<float>(leftDistance + rightDistance),
                                     realHeigh));
            // Vertical anchors count upward from the bottom, so the value is flipped to put the
            // first item of a column at the top: 0.125 becomes 0.875.
            anchor = Vector2(0, 1 - along);
            position = Vector2((widthItem + spaceOfCol) * rf + 0.5f * widthItem + static_cast<float>(leftDistance), 0);
        }
        auto* item = items[static_cast<size_t>(i)]->GetComponent<engine::RectTransform>();
        if (!item)
        {
            ReportOnce("an active child has no RectTransform");
            continue;
        }
        // Equal minimum and maximum anchors make a point, so the item keeps its own size instead
        // of stretching with the grid.
        item->SetAnchorMin(anchor);
        item->SetAnchorMax(anchor);
        item->SetAnchoredPosition(position);
    }
}

// One flag covers all reasons and is not cleared, so after the first message this component logs
// no other.
void GridControlSize::ReportOnce(const char* what)
{
    if (reported) return;
    reported = true;
    engine::Log::Errorf("GridControlSize on '{}': {}; the layout is left as it is", gameObject().name(), what);
}

ZK_REFLECT(GridControlSize, engine::Behaviour)
    .fullName("Tarn_Library.Common.GridControlSize")
    .field("isVertical", &GridControlSize::isVertical)
    .field("numberOfItemInRow", &GridControlSize::numberOfItemInRow)
    .field("numberOfItemInCol", &GridControlSize::numberOfItemInCol)
    .field("spaceOfRow", &GridControlSize::spaceOfRow)
    .field("spaceOfCol", &GridControlSize::spaceOfCol)
    .field("marginAnchor", &GridControlSize::marginAnchor)
    .field("topDistance", &GridControlSize::topDistance)
    .field("leftDistance", &GridControlSize::leftDistance)
    .field("botDistance", &GridControlSize::botDistance)
    .field("rightDistance", &GridControlSize::rightDistance)
    .field("heightItem", &GridControlSize::heightItem)
    .field("widthItem", &GridControlSize::widthItem)
    .field("mainParent", &GridControlSize::mainParent)
    .field("isConstWidth", &GridControlSize::isConstWidth)
    .field("widthOfContent", &GridControlSize::widthOfContent)
    .field("isConstHeigh", &GridControlSize::isConstHeigh)
    .field("heighOfContent", &GridControlSize::heighOfContent)
    .field("isAlignmentCenter", &GridControlSize::isAlignmentCenter)
    .method("ResetAllItems", &GridControlSize::ResetAllItems);

} // namespace Tarn_Library::Common
