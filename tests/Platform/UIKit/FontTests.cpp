/*
 * Checks which real face a font name leads to, and how a label picks its drawing size. The mapping
 * tests compare the font with what Qt resolves it to and with known text widths, while the label
 * test changes the shrinking settings step by step on one label.
 */
#include "UIKit/Font.h"
#include "UIKit/Label.h"

#include <QFont>
#include <QFontInfo>

#include <gtest/gtest.h>

using namespace UIKit;

namespace {

struct FontCase {
    const char* name;
    bool bold;
};

class FontMapping : public ::testing::TestWithParam<FontCase> { };

TEST_P(FontMapping, NamedFacesAreLiberationSansAtOnePixelPerPoint)
{
    const Font font = Font::fontWithName(GetParam().name, 14);
    const QFont qFont = font.toQFont();
    const QFontInfo info(qFont);
    EXPECT_EQ(info.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(info.bold(), GetParam().bold);
    // Size 14 must arrive as 14 pixels, not as typographic points that would scale with the
    // screen's resolution.
    EXPECT_EQ(qFont.pixelSize(), 14);
    EXPECT_EQ(font.isBold(), GetParam().bold);
}

INSTANTIATE_TEST_SUITE_P(Names, FontMapping,
    ::testing::Values(FontCase { "Helvetica", false }, FontCase { "Helvetica-Bold", true },
        FontCase { "HelveticaNeue", false }, FontCase { "HelveticaNeue-Bold", true },
        FontCase { "ArialMT", false }, FontCase { "Arial-BoldMT", true }));

// This runs once, without a parameter; the parameterized cases are registered under the prefix
// "Names/", so the two suites stay apart.
TEST(FontMapping, SystemFontsAndMetricsMatchArial)
{
    EXPECT_FALSE(Font::systemFontOfSize(12).isBold());
    EXPECT_TRUE(Font::boldSystemFontOfSize(12).isBold());
    // Liberation Sans has Arial's advance widths: "Transmission" at 14 px is about 81 px wide.
    EXPECT_NEAR(Font::fontWithName("ArialMT", 14).widthOfText("Transmission"), 81, 2);
    EXPECT_GT(Font::fontWithName("Arial-BoldMT", 14).widthOfText("Transmission"),
        Font::fontWithName("ArialMT", 14).widthOfText("Transmission"));
}

TEST(LabelShrinking, AOneLineLabelShrinksDownToItsMinimum)
{
    auto label = std::make_shared<Label>(Rect(0, 0, 100, 21));
    label->setFont(Font::fontWithName("Helvetica", 20));
    label->setText("A rather long text");
    EXPECT_EQ(label->fontForDrawing().pointSize(), 20) << "no shrinking unless asked";
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(8);
    const Font shrunk = label->fontForDrawing();
    EXPECT_LT(shrunk.pointSize(), 20);
    EXPECT_GE(shrunk.pointSize(), 8);
    // Strictly above the minimum: the size must have stopped because the text fits into 100
    // points, not because it ran into the limit of 8.
    EXPECT_GT(shrunk.pointSize(), 8);
    EXPECT_LE(shrunk.widthOfText("A rather long text"), 100);
    // The text needs less than 18 to fit, so now the minimum wins over the width and the result is
    // exactly 18.
    label->setMinimumFontSize(18);
    EXPECT_EQ(label->fontForDrawing().pointSize(), 18);
}

} // namespace
