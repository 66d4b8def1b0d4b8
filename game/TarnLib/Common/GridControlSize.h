#pragma once
// Lays its active children out in a grid by anchors and sizes itself to them. A vertical grid fills rows from the
// top and grows downward; a horizontal one fills columns from the left and grows to the right. Nothing lays it out
// by itself: the scene data or a caller invokes ResetAllItems.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine
{
class RectTransform;
}

namespace Tarn_Library::Common
{

class GridControlSize : public engine::Behaviour
{
public:
    // ---- Editor settings (sizes in pixels, margins of anchors as fractions) ---------------------------------
    bool isVertical = true;
    int numberOfItemInRow = 1; // per row of a vertical grid; below 1 counts as 1
    int numberOfItemInCol = 1; // per column of a horizontal grid; below 1 counts as 1
    float spaceOfRow = 0;
    float spaceOfCol = 0;
    float marginAnchor = 0;
    int topDistance = 0;
    int leftDistance = 0;
    int botDistance = 0;
    int rightDistance = 0;
    float heightItem = 0;
    float widthItem = 0;
    engine::Ref<engine::RectTransform> mainParent;
    bool isConstWidth = false;
    float widthOfContent = 0;
    bool isConstHeigh = false;
    float heighOfContent = 0;
    bool isAlignmentCenter = false;

    // ---- Written by ResetAllItems ----------------------------------------------------------------------------
    engine::Ref<engine::RectTransform> rectTrans;
    float realWidth = 0;
    float realHeigh = 0;
    float anchorsLeft = 0;
    float anchorsTop = 0;
    float anchorsLeftLastRow = 0;
    float anchorsTopLastCol = 0;
    float anchorsSpace = 0;
    int lastRow = 0;
    int lastCol = 0;

    // Places every active child and sizes the grid. When the main parent's size equals the content size along
    // the line (the anchor margin divides by their difference), or the rects are missing, nothing changes (logged
    // once).
    void ResetAllItems();

private:
    void LayOut(bool vertical);
    void ReportOnce(const char* what);

    bool reported = false;
};

} // namespace Tarn_Library::Common
