/*
 * Checks the pull-to-refresh header's state texts, its last-update line and its bottom border. The
 * first two tests ask the view for its strings, while the third renders it and samples pixels.
 */
#include "Views/PullToRefreshHeaderView.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QLocale>

#include <gtest/gtest.h>

using namespace UIKit;
using namespace Views;

namespace {

TEST(PullToRefreshHeader, StartsInStateOneAndShowsEachStatesText)
{
    auto header = std::make_shared<PullToRefreshHeaderView>(Rect(0, -416, 320, 416));
    EXPECT_EQ(header->state(), 1);
    // Indexed by state number, so the starting state 1 reads "Pull down to refresh...".
    const std::vector<std::string> texts { "Release to refresh...", "Pull down to refresh...",
        "Refreshing...", "Up-to-date." };
    // Ends on 1, the value that the rejected 4 must leave in place.
    for (int state : { 0, 1, 2, 3, 1 }) {
        header->setState(state);
        EXPECT_EQ(header->state(), state);
        EXPECT_EQ(header->statusText(), texts[std::size_t(state)]);
    }
    header->setState(4);
    EXPECT_EQ(header->state(), 1) << "an unknown state is ignored";
}

TEST(PullToRefreshHeader, TheLastUpdateUsesTheLocalesShortFormsOrNever)
{
    auto header = std::make_shared<PullToRefreshHeaderView>(Rect(0, -416, 320, 416));
    EXPECT_EQ(header->lastUpdatedText(), "Never Updated");
    const double when = 1700000000;
    header->setLastUpdatedDate(when);
    // Built from local time and the default locale at run time, so the test does not depend on one
    // time zone or language.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(qint64(when));
    const QLocale locale;
    const std::string expected
        = "Last Updated: " + locale.toString(local.date(), QLocale::ShortFormat).toStdString() + " "
        + locale.toString(local.time(), QLocale::ShortFormat).toStdString();
    EXPECT_EQ(header->lastUpdatedText(), expected);
}

TEST(PullToRefreshHeader, TheBottomBorderIsDrawnAtTheBottomEdge)
{
    auto header = std::make_shared<PullToRefreshHeaderView>(Rect(0, 0, 320, 100));
    header->setBackgroundColor(Color::whiteColor());
    header->setBottomBorderThickness(1);
    header->setState(2);
    ASSERT_TRUE(header->renderToImage("/tmp/uikit-pull-header.png"));
    const QImage image("/tmp/uikit-pull-header.png");
    // Row 99 is the last of 100 and holds the border of thickness 1; row 97 must already show the
    // background.
    EXPECT_LT(image.pixelColor(300, 99).lightness(), 60);
    EXPECT_EQ(image.pixelColor(300, 97), QColor(Qt::white));
}

} // namespace
