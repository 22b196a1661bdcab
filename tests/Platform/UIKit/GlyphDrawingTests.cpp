/*
 * Checks glyph lookup, glyph runs and linear gradients by painting into small black pictures and
 * reading the pixels back. Each drawing test hands a lambda to one helper, which sets up a fresh
 * picture, painter and context, so no graphics state passes from test to test. Values such as the
 * text position are carried out of the lambda through captured variables. Glyph numbers come from
 * a font and are then shown with a context, which has its own font selection.
 */
#include "UIKit/Font.h"
#include "UIKit/GraphicsContext.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

using namespace UIKit;

namespace {

// Draws into a black picture of `width` x 40 points.
QImage drawn(const std::function<void(GraphicsContext&)>& draw, int width = 120)
{
    QImage image(width, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    GraphicsContext context(painter);
    draw(context);
    // Painting has to be finished before the picture is handed out and read.
    painter.end();
    return image;
}

// Counts a pixel as lit when it is brighter than middle grey, which drops faint antialiased edges.
// Pure red gives a grey of 255 * 11 / 32 = 87 and is not lit.
bool isLit(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) > 128;
}

// Counts rows with at least one lit pixel, from `top` up to but not including `bottom`. Both must
// lie within the picture's height of 40.
int litRowsBetween(const QImage& image, int top, int bottom)
{
    int rows = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isLit(image, x, y)) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

TEST(GlyphLookup, PrintableAsciiFollowsTheStandardGlyphOrder)
{
    for (const char* name : { "ArialMT", "Helvetica-Bold" }) {
        std::string text;
        for (char c = ' '; c <= '~'; ++c)
            text += c;
        const std::vector<Glyph> glyphs = Font::fontWithName(name, 15).glyphsForCharacters(text);
        ASSERT_EQ(glyphs.size(), text.size());
        // The glyph number is the character code minus 29: the space (32) gives 3, 'A' (65) gives
        // 36 and '~' (126) gives 97.
        for (std::size_t i = 0; i < text.size(); ++i)
            EXPECT_EQ(glyphs[i], Glyph(text[i] - 29)) << name << " '" << text[i] << "'";
    }
}

TEST(GlyphLookup, OneGlyphPerUtf16UnitOfTheText)
{
    // The literal is split before the A because a hex escape takes in every hex digit that
    // follows, so \xA2A would be read as one number.
    const std::vector<Glyph> glyphs = Font::fontWithName("ArialMT", 15)
                                          .glyphsForCharacters("é\xF0\x9F\x90\xA2"
                                                               "A");
    ASSERT_EQ(glyphs.size(), 4u) << "é is one unit, the turtle two";
    EXPECT_NE(glyphs[0], kInvalidGlyph);
    EXPECT_NE(glyphs[0], 0) << "the face has é";
    EXPECT_EQ(glyphs[1], 0) << "the face lacks the turtle";
    EXPECT_EQ(glyphs[2], kInvalidGlyph) << "the second half of the pair";
    EXPECT_EQ(glyphs[3], 36);
}

TEST(GlyphRun, InvisibleModeOnlyAdvancesTheTextPosition)
{
    const Font font = Font::fontWithName("ArialMT", 15);
    const std::vector<Glyph> glyphs = font.glyphsForCharacters("Slide left");
    Point after;
    const QImage image = drawn([&](GraphicsContext& context) {
        context.selectFont("ArialMT", 15);
        context.setFillColor(Color::whiteColor());
        context.setTextDrawingMode(GraphicsContext::TextDrawingMode::Invisible);
        context.showGlyphsAtPoint({ 0, 0 }, glyphs);
        after = context.textPosition();
        context.setTextMatrix(AffineTransform::makeScale(1, -1));
        // The second run uses the flipped matrix and a baseline at 30. If either run were painted,
        // its ink would fall inside the picture, so the empty result covers both orientations.
        context.showGlyphsAtPoint({ 10, 30 }, glyphs);
    });
    EXPECT_NEAR(after.x, font.widthOfText("Slide left"), 0.5);
    EXPECT_EQ(after.y, 0);
    EXPECT_EQ(litRowsBetween(image, 0, 40), 0) << "nothing is painted";
}

TEST(GlyphRun, MissingGlyphsTakeNoRoom)
{
    const std::vector<Glyph> plain { 36, 37 };
    const std::vector<Glyph> withGaps { kInvalidGlyph, 36, kInvalidGlyph, 37 };
    double plainWidth = 0, gapWidth = 0;
    drawn([&](GraphicsContext& context) {
        // No font is selected, which does no harm here: only two widths measured with the same
        // context are compared.
        context.setTextDrawingMode(GraphicsContext::TextDrawingMode::Invisible);
        context.showGlyphsAtPoint({ 5, 0 }, plain);
        plainWidth = context.textPosition().x - 5;
        context.showGlyphsAtPoint({ 5, 0 }, withGaps);
        gapWidth = context.textPosition().x - 5;
    });
    // Without this check, two widths of zero would count as equal and prove nothing.
    EXPECT_GT(plainWidth, 0);
    EXPECT_EQ(gapWidth, plainWidth);
}

// Text space points y up: without the flip the glyphs hang below the baseline, upside down.
struct MatrixCase {
    AffineTransform matrix;
    bool inkAboveBaseline;
};

class GlyphRunMatrix : public ::testing::TestWithParam<MatrixCase> { };

TEST_P(GlyphRunMatrix, TheTextMatrixTurnsTheGlyphs)
{
    const std::vector<Glyph> glyphs = Font::fontWithName("ArialMT", 15).glyphsForCharacters("HHH");
    const QImage image = drawn([&](GraphicsContext& context) {
        context.selectFont("ArialMT", 15);
        context.setFillColor(Color::whiteColor());
        context.setTextMatrix(GetParam().matrix);
        context.showGlyphsAtPoint({ 10, 20 }, glyphs);
    });
    const int above = litRowsBetween(image, 0, 20);
    const int below = litRowsBetween(image, 20, 40);
    // With the baseline at y 20 the picture has 20 rows on either side. A capital H at size 15 is
    // about 11 rows tall, so more than 8 lit rows means that the letters stand on that side.
    EXPECT_EQ(above > 8, GetParam().inkAboveBaseline) << above;
    EXPECT_EQ(below > 8, !GetParam().inkAboveBaseline) << below;
}

INSTANTIATE_TEST_SUITE_P(Matrices, GlyphRunMatrix,
    ::testing::Values(MatrixCase { AffineTransform::makeScale(1, -1), true },
        MatrixCase { AffineTransform::identity(), false }));

TEST(GlyphRun, FillModeCastsTheShadow)
{
    const std::vector<Glyph> glyphs = Font::fontWithName("ArialMT", 30).glyphsForCharacters("I");
    const QImage image = drawn([&](GraphicsContext& context) {
        context.selectFont("ArialMT", 30);
        context.setFillColor(Color::whiteColor());
        context.setShadow({ 20, 0 }, Color::redColor());
        context.setTextMatrix(AffineTransform::makeScale(1, -1));
        context.showGlyphsAtPoint({ 10, 35 }, glyphs);
    });
    std::vector<int> white, red;
    for (int x = 0; x < image.width(); ++x) {
        // Row 20 cuts the stem of the I, which rises about 21 points from the baseline at 35. A
        // stem is much narrower than the offset of 20, so letter and shadow do not overlap.
        const QColor pixel = image.pixelColor(x, 20);
        // Green is tested first because white is strong in red too; only what fails this test can
        // be shadow.
        if (pixel.green() > 128)
            white.push_back(x);
        else if (pixel.red() > 128)
            red.push_back(x);
    }
    ASSERT_FALSE(white.empty());
    ASSERT_EQ(red.size(), white.size()) << "a sharp copy";
    for (std::size_t i = 0; i < red.size(); ++i)
        EXPECT_EQ(red[i], white[i] + 20) << "offset by the shadow's offset";
}

TEST(GlyphRun, ClipModeLimitsLaterPaintingToTheGlyphs)
{
    const std::vector<Glyph> glyphs = Font::fontWithName("ArialMT", 20).glyphsForCharacters("O");
    const QImage image = drawn([&](GraphicsContext& context) {
        context.selectFont("ArialMT", 20);
        context.setTextMatrix(AffineTransform::makeScale(1, -1));
        // The state is saved before the glyphs are shown, since the clip they add stays in force
        // until the matching restore.
        context.saveState();
        context.setTextDrawingMode(GraphicsContext::TextDrawingMode::Clip);
        context.showGlyphsAtPoint({ 10, 30 }, glyphs);
        // The fill covers the whole picture, so whatever stays black was kept out by the clip.
        context.fillRectWithColor(Rect(0, 0, 120, 40), Color::whiteColor());
        context.restoreState();
        context.fillRectWithColor(Rect(100, 0, 20, 40), Color::whiteColor());
    });
    // The O's ring is painted, its hole and everything around it not.
    const int ringLeft = [&] {
        for (int x = 0; x < 60; ++x) {
            if (isLit(image, x, 22))
                return x;
        }
        return -1;
    }();
    // The glyph starts at x 10, and -1 means that no lit pixel was found, so this also catches an
    // empty picture.
    ASSERT_GT(ringLeft, 9);
    // The O is about 14 points wide at size 20, so 7 points from its left edge is near the middle
    // of the hole.
    EXPECT_FALSE(isLit(image, ringLeft + 7, 22)) << "inside the hole";
    EXPECT_FALSE(isLit(image, 5, 22));
    EXPECT_FALSE(isLit(image, 20, 2)) << "above the glyph";
    EXPECT_TRUE(isLit(image, 110, 2)) << "the clip ends with the saved state";
}

TEST(GraphicsState, FontAndDrawingModeAreSavedButNotTheTextMatrix)
{
    // Glyph numbers do not depend on the size, so the same list serves for the runs at 30 and at
    // 10.
    const std::vector<Glyph> glyphs = Font::fontWithName("ArialMT", 30).glyphsForCharacters("W");
    double small = 0, large = 0;
    const QImage image = drawn([&](GraphicsContext& context) {
        context.selectFont("ArialMT", 10);
        context.saveState();
        context.selectFont("ArialMT", 30);
        context.setTextDrawingMode(GraphicsContext::TextDrawingMode::Invisible);
        context.setTextMatrix(AffineTransform::makeScale(1, -1));
        context.showGlyphsAtPoint({ 0, 35 }, glyphs);
        large = context.textPosition().x;
        context.restoreState();
        context.setFillColor(Color::whiteColor());
        // After the restore the font is back at 10, so this advance must be a third of the one
        // measured at 30.
        context.showGlyphsAtPoint({ 0, 35 }, glyphs);
        small = context.textPosition().x;
        // The matrix was set after the save and must outlast the restore.
        EXPECT_EQ(context.textMatrix().d, -1);
    });
    EXPECT_NEAR(large, 3 * small, 1);
    EXPECT_GT(litRowsBetween(image, 0, 40), 0) << "fill mode again after the restore";
}

// A gradient from x = 50 to x = 150 across a picture 200 points wide.
struct GradientCase {
    unsigned drawing;
    bool paintsBefore;
    bool paintsAfter;
};

class LinearGradientEnds : public ::testing::TestWithParam<GradientCase> { };

TEST_P(LinearGradientEnds, PaintsBeyondItsEndsOnlyWhenAsked)
{
    const QImage image = drawn(
        [&](GraphicsContext& context) {
            // Both colours are white, so a lit pixel means painted and a dark one not painted,
            // whatever the position along the gradient.
            context.drawLinearGradient({ Color::whiteColor(), Color::whiteColor() }, { 0, 1 },
                { 50, 0 }, { 150, 0 }, GetParam().drawing);
        },
        200);
    EXPECT_TRUE(isLit(image, 52, 20));
    EXPECT_TRUE(isLit(image, 148, 20));
    // The probes at 47 and 153 lie three points outside the ends, those at 52 and 148 two points
    // inside, clear of the edges themselves.
    EXPECT_EQ(isLit(image, 47, 20), GetParam().paintsBefore);
    EXPECT_EQ(isLit(image, 153, 20), GetParam().paintsAfter);
}

INSTANTIATE_TEST_SUITE_P(Drawing, LinearGradientEnds,
    ::testing::Values(GradientCase { 0, false, false },
        GradientCase { GraphicsContext::DrawsBeforeStart, true, false },
        GradientCase { GraphicsContext::DrawsAfterEnd, false, true },
        GradientCase {
            GraphicsContext::DrawsBeforeStart | GraphicsContext::DrawsAfterEnd, true, true }));

TEST(LinearGradient, ASlantedBandStaysBetweenTheLinesThroughItsEnds)
{
    const QImage image = drawn(
        [&](GraphicsContext& context) {
            // The axis runs diagonally, so the band holds the points with x + y between 0 and 80.
            // (20, 20) and (38, 2) both give 40, while the centre of pixel (60, 20) gives 60.5 +
            // 20.5 = 81, just outside.
            context.drawLinearGradient(
                { Color::whiteColor(), Color::whiteColor() }, { 0, 1 }, { 0, 0 }, { 40, 40 }, 0);
        },
        200);
    EXPECT_TRUE(isLit(image, 20, 20));
    EXPECT_TRUE(isLit(image, 38, 2)) << "across the axis, still between the ends";
    EXPECT_FALSE(isLit(image, 60, 20)) << "past the line through the end";
}

} // namespace
