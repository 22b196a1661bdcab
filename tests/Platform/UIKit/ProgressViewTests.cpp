/*
 * Draws progress bars to image files, reads them back and judges the fill by the colour of single
 * pixels. drawn() does this for one progress value and returns the number of blue columns and
 * whether the remaining track is grey, which the tests compare with the value given. Clamping is
 * checked on the stored value as well as on the drawing.
 */
#include "UIKit/ProgressView.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace UIKit;

namespace {

bool isBlue(const QColor& color)
{
    // Compares blue with red instead of asking for one exact colour, so shading within the fill
    // does not matter.
    return color.blue() - color.red() > 60;
}
bool isLightGrey(const QColor& color)
{
    return color.alpha() == 255 && color.lightness() > 170
        && std::abs(color.blue() - color.red()) < 10;
}

// The blue columns along the bar's middle row, and whether the rest of the track is light grey.
struct Drawn {
    int blueColumns;
    bool restIsGrey;
};

Drawn drawn(float progress)
{
    auto bar = std::make_shared<ProgressView>();
    bar->setFrame(Rect(0, 0, 178, 9));
    bar->setProgress(progress);
    // Each progress value gets its own file name.
    const std::string path = "/tmp/uikit-progress-" + std::to_string(progress) + ".png";
    EXPECT_TRUE(bar->renderToImage(path));
    const QImage image(QString::fromStdString(path));
    EXPECT_EQ(image.size(), QSize(178, 9));
    Drawn result { 0, true };
    // Two columns at each end are left out for the rounded ends, which leaves 178 - 4 = 174 to
    // count.
    for (int x = 2; x < image.width() - 2; ++x) {
        const QColor color = image.pixelColor(x, 4);
        if (isBlue(color))
            ++result.blueColumns;
        else if (x > result.blueColumns + 4)
            result.restIsGrey = result.restIsGrey && isLightGrey(color);
    }
    return result;
}

TEST(ProgressView, TheBlueFillFollowsTheProgressOverALightGreyTrack)
{
    for (const float progress : { 0.0f, 0.1f, 0.5f, 0.75f, 1.0f }) {
        const Drawn bar = drawn(progress);
        // For 0.75 this is 130.5, rounded to 131, give or take 3 columns for the rounded end of
        // the fill.
        EXPECT_NEAR(bar.blueColumns, std::lround(progress * 174), 3) << progress;
        EXPECT_TRUE(bar.restIsGrey) << progress;
    }
}

TEST(ProgressView, ProgressIsClampedToZeroToOne)
{
    // NaN compares false with everything, so it can slip through a simple clamp; it has to end up
    // as 0.
    const struct {
        float given;
        float kept;
    } cases[] = {
        { 0.42f, 0.42f },
        { 1.7f, 1 },
        { -0.3f, 0 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
        { std::numeric_limits<float>::infinity(), 1 },
    };
    for (const auto& entry : cases) {
        ProgressView bar;
        EXPECT_EQ(bar.progress(), 0);
        bar.setProgress(entry.given);
        EXPECT_EQ(bar.progress(), entry.kept) << entry.given;
    }
    EXPECT_EQ(drawn(1.7f).blueColumns, drawn(1).blueColumns);
}

TEST(ProgressView, TheTrackIsNineRoundedPointsCentredInATallerView)
{
    auto bar = std::make_shared<ProgressView>();
    bar->setFrame(Rect(0, 0, 100, 21));
    bar->setProgress(1);
    ASSERT_TRUE(bar->renderToImage("/tmp/uikit-progress-tall.png"));
    const QImage image("/tmp/uikit-progress-tall.png");
    // The track is centred at (21 - 9) / 2 = 6 and fills rows 6 to 14, so rows 5 and 15 are the
    // first empty ones.
    EXPECT_EQ(image.pixelColor(50, 5).alpha(), 0);
    EXPECT_TRUE(isBlue(image.pixelColor(50, 10)));
    EXPECT_EQ(image.pixelColor(50, 15).alpha(), 0);
    EXPECT_LT(image.pixelColor(0, 6).alpha(), 128) << "the corners are rounded";
}

} // namespace
