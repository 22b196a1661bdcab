/*
 * Renders grouped-row backgrounds to PNG files, reads them back with QImage and judges them by
 * single pixels. A helper turns one picture into a pair of rounded-or-square flags, which the
 * first test compares with a table of positions. The mapping from row to position is checked
 * without drawing, and the last test compares lightness down the middle column.
 */
#include "Views/GroupedCellBackgroundView.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

using namespace UIKit;
using namespace Views;

namespace {

struct Corners {
    bool topRounded;
    bool bottomRounded;
};

// Whether the outer corner pixels are left clear (rounded) for a row at `position`.
Corners drawnCorners(int position)
{
    auto view = std::make_shared<GroupedCellBackgroundView>(Rect(0, 0, 300, 44));
    view->setPosition(position);
    const std::string path = "/tmp/uikit-grouped-" + std::to_string(position) + ".png";
    EXPECT_TRUE(view->renderToImage(path));
    const QImage image(QString::fromStdString(path));
    // A rounded corner leaves its pixel fully transparent, while a square one paints it. Columns
    // run 0 to 299 and rows 0 to 43, so 298 and 42 mirror 1 and 1.
    const auto clear = [&](int x, int y) { return image.pixelColor(x, y).alpha() == 0; };
    // A view that drew nothing would be clear at all corners and pass for Single; the middle pixel
    // rules that out.
    EXPECT_FALSE(clear(150, 22)) << "the middle is filled";
    EXPECT_EQ(clear(1, 1), clear(298, 1));
    EXPECT_EQ(clear(1, 42), clear(298, 42));
    return { clear(1, 1), clear(1, 42) };
}

TEST(GroupedCellBackground, EachPositionRoundsItsOwnCorners)
{
    const struct {
        int position;
        Corners expected;
    } cases[] = {
        { GroupedCellBackgroundView::Single, { true, true } },
        { GroupedCellBackgroundView::Top, { true, false } },
        { GroupedCellBackgroundView::Bottom, { false, true } },
        { GroupedCellBackgroundView::Middle, { false, false } },
    };
    for (const auto& entry : cases) {
        const Corners drawn = drawnCorners(entry.position);
        EXPECT_EQ(drawn.topRounded, entry.expected.topRounded) << "position " << entry.position;
        EXPECT_EQ(drawn.bottomRounded, entry.expected.bottomRounded)
            << "position " << entry.position;
    }
}

TEST(GroupedCellBackground, ARowsPositionFollowsItsPlaceInItsGroup)
{
    // The arguments are the row's index and the group's row count. A lone row is both first and
    // last, hence Single rather than Top.
    EXPECT_EQ(GroupedCellBackgroundView::positionForRow(0, 1), GroupedCellBackgroundView::Single);
    EXPECT_EQ(GroupedCellBackgroundView::positionForRow(0, 2), GroupedCellBackgroundView::Top);
    EXPECT_EQ(GroupedCellBackgroundView::positionForRow(1, 2), GroupedCellBackgroundView::Bottom);
    EXPECT_EQ(GroupedCellBackgroundView::positionForRow(0, 3), GroupedCellBackgroundView::Top);
    EXPECT_EQ(GroupedCellBackgroundView::positionForRow(1, 3), GroupedCellBackgroundView::Middle);
    EXPECT_EQ(GroupedCellBackgroundView::positionForRow(2, 3), GroupedCellBackgroundView::Bottom);
}

TEST(GroupedCellBackground, TheFillIsAGradientInsideALighterBorder)
{
    auto view = std::make_shared<GroupedCellBackgroundView>(Rect(0, 0, 300, 44));
    view->setPosition(GroupedCellBackgroundView::Single);
    ASSERT_TRUE(view->renderToImage("/tmp/uikit-grouped-fill.png"));
    const QImage image("/tmp/uikit-grouped-fill.png");
    // Column 150 is far from the rounded corners, so the samples differ only by height: row 0 is
    // border, rows 4 and 40 are fill.
    EXPECT_GT(image.pixelColor(150, 4).lightness(), image.pixelColor(150, 40).lightness());
    EXPECT_GT(image.pixelColor(150, 0).lightness(), image.pixelColor(150, 4).lightness());
}

} // namespace
