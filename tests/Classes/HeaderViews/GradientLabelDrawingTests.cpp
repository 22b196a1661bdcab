/*
 * Draws a gradient label into an image on black and checks the pixels: where the text sits, which
 * glyphs are used and where the moving band shows. Layout is fixed by the first draw, so the tests
 * render before they read the alignment, glyphs or text length. The band tests call tick by hand
 * without running the event loop, so the band's position at each render is known. They draw black
 * text and use a white copy of it as a mask, so light inside the glyphs can only come from the
 * band.
 */
#include "MMAnimatedGradientLabel.h"

#include "UIKit/Color.h"
#include "UIKit/Font.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using UIKit::Color;
using UIKit::Font;
using UIKit::Rect;
using UIKit::TextAlignment;

namespace {

constexpr double kWidth = 300;
constexpr double kHeight = 40;

// The label drawn alone on black, as the header strip shows it.
QImage rendered(MMAnimatedGradientLabel& label)
{
    // A fresh root is built for each draw, and grab() paints it without showing a window.
    auto root = std::make_shared<UIKit::View>(Rect(0, 0, kWidth, kHeight));
    root->setBackgroundColor(Color::blackColor());
    // The label must already be owned by a shared_ptr, or shared_from_this() throws.
    auto held = std::static_pointer_cast<MMAnimatedGradientLabel>(label.shared_from_this());
    root->addSubview(held);
    const QImage image = root->widget()->grab().toImage();
    // Detached again so that the same label can go under a new root for its next draw.
    held->removeFromSuperview();
    return image;
}

std::shared_ptr<MMAnimatedGradientLabel> makeLabel(
    const std::string& text, const Color& color, TextAlignment alignment = TextAlignment::Center)
{
    auto label = std::make_shared<MMAnimatedGradientLabel>(Rect(0, 0, kWidth, kHeight));
    label->setText(text);
    label->setFont(Font::fontWithName("ArialMT", 30));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    return label;
}

int gray(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y));
}

struct AlignmentCase {
    TextAlignment alignment;
    // Where the run starts, given its width.
    double (*start)(double runWidth);
};

class GradientLabelAlignment : public ::testing::TestWithParam<AlignmentCase> { };

TEST_P(GradientLabelAlignment, TheRunIsPlacedOnTheFirstDraw)
{
    auto label = makeLabel("Slide left", Color::whiteColor(), GetParam().alignment);
    const double runWidth = Font::fontWithName("ArialMT", 30).widthOfText("Slide left");
    const QImage image = rendered(*label);
    EXPECT_NEAR(label->alignment().x, GetParam().start(runWidth), 0.5);
    // The expected height is 40 / 2 + 30 / 4 + 1 = 28.5, from the label's height and the font
    // size, whatever the alignment.
    EXPECT_DOUBLE_EQ(label->alignment().y, kHeight / 2 + 30.0 / 4 + 1);
    int first = -1, last = -1;
    // Each column is searched only up to its first pixel brighter than 64, which skips faint
    // edges. The earliest lit column stays in first and the latest ends up in last; with nothing
    // lit both stay -1 and the check of last fails.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (gray(image, x, y) > 64) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    // The ink of a glyph need not fill its advance, so both ends get four pixels of slack.
    EXPECT_NEAR(first, GetParam().start(runWidth), 4)
        << "the glyphs are drawn where the run starts";
    EXPECT_NEAR(last, GetParam().start(runWidth) + runWidth, 4);
}

// For a run 100 wide in the 300 wide label the starts are 0, 150 - 50 = 100 and 300 - 100 = 200.
INSTANTIATE_TEST_SUITE_P(Alignments, GradientLabelAlignment,
    ::testing::Values(AlignmentCase { TextAlignment::Left, [](double) { return 0.0; } },
        AlignmentCase {
            TextAlignment::Center, [](double width) { return kWidth / 2 - width / 2; } },
        AlignmentCase { TextAlignment::Right, [](double width) { return kWidth - width; } }));

TEST(GradientLabelGlyphs, TheFirstDrawLooksUpOneGlyphPerUtf16Unit)
{
    auto label = makeLabel("A", Color::whiteColor());
    rendered(*label);
    EXPECT_EQ(label->textLength(), 1);
    EXPECT_EQ(label->glyphs(), std::vector<UIKit::Glyph> { 36 });
    // Two bytes for one unit, four bytes for a surrogate pair and the A make 1 + 2 + 1 = 4 units.
    // The literal is split because the A is a hex digit and would otherwise be read as part of the
    // last escape.
    auto wide = makeLabel("\xC3\xA9\xF0\x9F\x90\xA2"
                          "A",
        Color::whiteColor());
    rendered(*wide);
    EXPECT_EQ(wide->textLength(), 4);
}

TEST(GradientLabelGlyphs, ATextSetAfterTheFirstDrawIsNotDrawnDifferently)
{
    auto label = makeLabel("Slide left", Color::whiteColor());
    const QImage before = rendered(*label);
    // These are copies, so a later change inside the label can't alter what is compared below.
    const auto glyphs = label->glyphs();
    const auto alignment = label->alignment();
    label->setText("Other words entirely");
    label->setTextAlignment(TextAlignment::Left);
    const QImage after = rendered(*label);
    EXPECT_EQ(label->glyphs(), glyphs);
    EXPECT_EQ(label->alignment(), alignment);
    EXPECT_EQ(after, before);
}

// Black glyphs on black, with a white copy of the same label telling which pixels are glyph.
class GradientLabelBand : public ::testing::Test {
protected:
    // The alignment is read at the time of the call, so a test that changes it must call SetUp
    // again to get a matching mask.
    void SetUp() override { mask = rendered(*makeLabel(kText, Color::whiteColor(), alignment)); }
    static constexpr const char* kText = "HHHHHHHH";
    TextAlignment alignment = TextAlignment::Center;
    QImage mask;

    // Light pixels among the glyph pixels with x in [from, to), and whether every pixel outside the
    // glyphs stayed black.
    struct Seen {
        int glyphPixels = 0;
        int litGlyphPixels = 0;
        bool outsideBlack = true;
    };
    // In the mask 0 is outside the glyphs and 255 fully inside; the blurred edges between are
    // ignored. The range limits only the glyph counts, while outsideBlack covers the whole image.
    // The light threshold is inclusive, so 1 counts any gray above 0.
    Seen look(const QImage& image, int from, int to, int light) const
    {
        Seen seen;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int shape = gray(mask, x, y);
                if (shape == 0 && image.pixel(x, y) != qRgb(0, 0, 0))
                    seen.outsideBlack = false;
                if (shape == 255 && x >= from && x < to) {
                    ++seen.glyphPixels;
                    seen.litGlyphPixels += gray(image, x, y) >= light;
                }
            }
        }
        return seen;
    }
};

TEST_F(GradientLabelBand, TheBandShowsOnlyInsideTheGlyphs)
{
    auto label = makeLabel(kText, Color::blackColor(), alignment);
    label->startAnimationWithInterval(7.0);
    // From -150 to 50: the band's opaque middle, a third of the width further, is at the centre.
    for (int i = 0; i < 40; ++i)
        label->tick(nullptr);
    // Forty ticks of 5 make 200, and -150 + 200 = 50.
    ASSERT_EQ(label->currentPositionX(), 50);
    const QImage image = rendered(*label);
    const Seen middle = look(image, 140, 160, 200);
    // Without glyph pixels in the range the equality below would hold as 0 == 0.
    ASSERT_GT(middle.glyphPixels, 20);
    EXPECT_EQ(middle.litGlyphPixels, middle.glyphPixels)
        << "under the band's middle the glyphs are nearly white";
    EXPECT_TRUE(middle.outsideBlack) << "the band paints nothing outside the glyphs";
    // The band is 200 wide and now reaches from 50 to 250, so 255 leaves a small margin.
    const Seen beyond = look(image, 255, 300, 1);
    EXPECT_EQ(beyond.litGlyphPixels, 0) << "past the band's right end";

    label->toggle();
    const Seen stopped = look(rendered(*label), 0, 300, 1);
    EXPECT_EQ(stopped.litGlyphPixels, 0) << "a stopped label draws no band";
    EXPECT_TRUE(stopped.outsideBlack);
}

TEST_F(GradientLabelBand, WhileWaitingTheBandIsStillDrawnWhereItRests)
{
    alignment = TextAlignment::Left;
    SetUp();
    auto label = makeLabel(kText, Color::blackColor(), alignment);
    label->startAnimationWithInterval(7.0);
    // Runs out the first sweep. The next is due only seven seconds after the start, so the label
    // is left waiting, which still draws the band, unlike a label toggled off.
    while (label->isAnimationVisible())
        label->tick(nullptr);
    ASSERT_EQ(label->currentPositionX(), -150);
    const QImage image = rendered(*label);
    // Resting from -150 to 50, the band's fading right part covers the first glyph.
    const Seen start = look(image, 0, 12, 40);
    ASSERT_GT(start.glyphPixels, 10);
    EXPECT_EQ(start.litGlyphPixels, start.glyphPixels);
    EXPECT_EQ(look(image, 55, 300, 1).litGlyphPixels, 0);
    EXPECT_TRUE(start.outsideBlack);
}

} // namespace
