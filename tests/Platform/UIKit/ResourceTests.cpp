/*
 * Covers what the toolkit gets from outside the view tree: named images, localized strings and the
 * clipboard. The tests are independent of each other and compare what comes back with what was
 * asked for or stored, including the fallback when a name or key is unknown.
 */
#include "UIKit/Image.h"
#include "UIKit/LocalizedString.h"
#include "UIKit/Pasteboard.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

using namespace UIKit;

namespace {

TEST(Images, NamedImagesComeFromTheResourcesAndMissingOnesAreNone)
{
    const auto check = Image::named("Check.png");
    ASSERT_NE(check, nullptr);
    EXPECT_GT(check->size().width, 0);
    EXPECT_EQ(check->scale(), 1) << "the offscreen screen has pixel ratio 1";
    EXPECT_EQ(Image::named("NoSuchImage.png"), nullptr);
}

TEST(Images, ATintedCopyPaintsVisiblePixelsAndKeepsTransparency)
{
    // One transparent, one opaque, one half transparent and one more transparent pixel. At scale 2
    // they measure 2 by 0.5 points.
    QImage source(4, 1, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    source.setPixelColor(1, 0, QColor(10, 20, 30, 255));
    source.setPixelColor(2, 0, QColor(10, 20, 30, 128));
    const Image image(source, 2);
    const auto tinted = image.tintedCopy(Color::colorWithRed(1, 0, 0));
    // ARGB32 keeps colour apart from alpha, so the half transparent pixel can be checked for full
    // red, 255, and for its alpha of 128 separately.
    const QImage pixels = tinted->qImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(pixels.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(pixels.pixelColor(1, 0), QColor(255, 0, 0));
    EXPECT_NEAR(pixels.pixelColor(2, 0).alpha(), 128, 2);
    EXPECT_EQ(pixels.pixelColor(2, 0).red(), 255);
    EXPECT_EQ(tinted->size(), (Size { 2, 0.5 })) << "the scale is kept";
}

TEST(LocalizedStrings, WithoutATranslationTheKeyOrTheDefaultIsShown)
{
    EXPECT_EQ(localizedString("Done", ""), "Done");
    EXPECT_EQ(localizedString("Edit"), "Edit");
    EXPECT_EQ(localizedString("NoSuchKey", "Fallback"), "Fallback");
}

TEST(Pasteboard, TextRoundTripsThroughTheClipboard)
{
    // Replaces whatever text the clipboard held before.
    Pasteboard::generalPasteboard().setString("http://example.org/a.torrent");
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "http://example.org/a.torrent");
}

} // namespace
