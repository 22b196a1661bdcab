/*
 * Renders picker rows off screen and checks them pixel by pixel, then checks the data source that
 * builds those rows, the tinting of their icons and a cell that passes its position to its
 * background. The drawing tests go through drawn(), which paints a row at scale 1, and
 * inkBounds(), which reduces the picture to the rectangle that holds ink. expectSilhouette()
 * compares a tinted image with its source, both for the tinting alone and for the icons in the
 * built rows.
 */
#include "CustomView.h"
#include "FilterCell.h"
#include "FilterPickerDataSource.h"
#include "FilterPickerDataSourceDelegate.h"
#include "ServerFilter.h"
#include "UIImage+CustomColor.h"

#include "UIKit/GraphicsContext.h"
#include "UIKit/Image.h"
#include "UIKit/ImageContext.h"
#include "UIKit/PickerView.h"
#include "UIKit/SelectionShowing.h"
#include "Views/GroupedCellBackgroundView.h"

#include <QColor>
#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using UIKit::Image;
using UIKit::Rect;

// The inked pixels' bounds (x, y, width, height) within columns [fromX, toX), or none.
std::optional<QRect> inkBounds(const QImage& image, int fromX, int toX)
{
    // A default QRect is null, and uniting it with a rectangle gives just that rectangle, so the
    // first inked pixel sets the bounds and later ones widen them. If no pixel counts, the
    // rectangle stays null and the result is empty.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = fromX; x < std::min(toX, image.width()); ++x) {
            // Pixels at alpha 96 or below are ignored, so the faint fringe of smoothed glyph edges
            // does not widen the bounds.
            if (qAlpha(image.pixel(x, y)) > 96)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds.isNull() ? std::nullopt : std::optional(bounds);
}

// What the row view draws of itself (its clear background is not part of it), on a canvas
// `extraWidth` wider than the view.
QImage drawn(CustomView& view, double extraWidth = 0)
{
    // At scale 1 one point is one pixel, so the bounds found can be compared directly with view
    // coordinates. The extra width leaves room to see ink that runs past the view's right edge.
    UIKit::ImageContext drawing({ view.bounds().width() + extraWidth, view.bounds().height() }, 1);
    view.drawRect(drawing.context(), view.bounds());
    return drawing.image()->qImage().convertToFormat(QImage::Format_ARGB32);
}

std::shared_ptr<const Image> solidImage(int width, int height)
{
    QImage pixels(width, height, QImage::Format_ARGB32);
    pixels.fill(QColor(200, 30, 30));
    return std::make_shared<Image>(pixels, 1);
}

// Where the title's baseline falls: the 18-point system font's line starting at y 11.
double titleBaseline()
{
    // The 11 belongs to a 44-point row: (44 - 18) / 2 - 2 = 11. For another height the result has
    // to be shifted.
    return 11 + QFontMetricsF(UIKit::Font::systemFontOfSize(18).toQFont()).ascent();
}

TEST(CustomViewTest, IsAClearUntouchable200By44RowReadAsItsTitle)
{
    CustomView view(Rect(5, 6, 70, 80));
    EXPECT_EQ(view.frame(), Rect(0, 0, 200, 44)) << "the frame given is not used";
    EXPECT_EQ(CustomView::viewWidth(), 200);
    EXPECT_EQ(CustomView::viewHeight(), 44);
    EXPECT_EQ(view.autoresizingMask(),
        unsigned(UIKit::View::FlexibleWidth | UIKit::View::FlexibleHeight));
    EXPECT_EQ(view.backgroundColor(), UIKit::Color::clearColor());
    EXPECT_FALSE(view.isUserInteractionEnabled());
    view.setTitle("Paused");
    EXPECT_TRUE(view.isAccessibilityElement());
    EXPECT_EQ(view.accessibilityLabel(), "Paused");
}

TEST(CustomViewTest, DrawsTheIconCentredAtTenAndTheTitleTwentyPointsRightOfIt)
{
    struct Case {
        const char* name;
        int iconWidth;
        int iconHeight;
        double viewHeight;
    };
    // The 60-point row moves both parts: the 20-point icon starts at (60 - 20) / 2 = 20 and the
    // title's line at (60 - 18) / 2 - 2 = 19.
    for (const Case& entry : { Case { "an icon", 16, 12, 44 }, Case { "no icon", 0, 0, 44 },
             Case { "an icon in a taller row", 20, 20, 60 } }) {
        SCOPED_TRACE(entry.name);
        CustomView view;
        view.setFrame(Rect(0, 0, 200, entry.viewHeight));
        view.setTitle("All");
        if (entry.iconWidth > 0)
            view.setImage(solidImage(entry.iconWidth, entry.iconHeight));
        const QImage picture = drawn(view);

        const double titleLeft = entry.iconWidth > 0 ? entry.iconWidth + 20 : 20;
        // Splitting the picture two pixels before the title keeps the two kinds of ink apart: a
        // 16-point icon covers columns 10 to 25, the title begins at 36 and the split is at 34.
        const auto icon = inkBounds(picture, 0, int(titleLeft) - 2);
        if (entry.iconWidth > 0) {
            ASSERT_TRUE(icon);
            const int top = int((entry.viewHeight - entry.iconHeight) / 2);
            EXPECT_EQ(*icon, QRect(10, top, entry.iconWidth, entry.iconHeight));
        } else {
            EXPECT_FALSE(icon) << "something drawn left of the title";
        }
        const auto title = inkBounds(picture, int(titleLeft) - 2, picture.width());
        ASSERT_TRUE(title);
        EXPECT_NEAR(title->left(), titleLeft, 1.0);
        // "All" has no descender: its ink ends on the baseline.
        const double baseline = (entry.viewHeight - 18) / 2 - 2 + titleBaseline() - 11;
        EXPECT_NEAR(title->bottom() + 1, baseline, 1.0);
    }
}

TEST(CustomViewTest, ALongTitleShrinksOnItsBaselineAndIsCutAtTheWidth)
{
    // A title that fits the width at 16 points and no larger.
    const UIKit::Font font = UIKit::Font::systemFontOfSize(16);
    // The loop stops at the first title wider than 200 at 17 points. The assertion after it
    // confirms that this title still fits at 16, without which the checks below would mean
    // nothing.
    std::string title = "x";
    while (font.fontWithSize(17).widthOfText(title) <= 200)
        title += "x";
    ASSERT_LE(font.widthOfText(title), 200);
    CustomView view;
    view.setTitle(title);
    // The canvas is 260 wide while the title's area runs from 20 to 220, so a title left at 18
    // points would show ink beyond that area.
    const QImage fitting = drawn(view, 60);
    const auto ink = inkBounds(fitting, 0, fitting.width());
    ASSERT_TRUE(ink);
    EXPECT_LE(ink->right(), 20 + font.widthOfText(title) + 1) << "not made smaller";
    EXPECT_GE(ink->right(), 20 + font.widthOfText(title) - 3) << "cut although it fits";
    EXPECT_NEAR(ink->bottom() + 1, titleBaseline(), 0.75) << "the smaller font left the baseline";

    view.setTitle(title + title);
    const QImage cut = drawn(view, 60);
    const auto cutInk = inkBounds(cut, 0, cut.width());
    ASSERT_TRUE(cutInk);
    EXPECT_LE(cutInk->right(), 220) << "drawn past the width";
}

class SelectionContainer final : public UIKit::View, public UIKit::SelectionShowing {
public:
    void setShowSelection(bool showSelection) override { calls.push_back(showSelection); }
    std::vector<bool> calls;
};

TEST(CustomViewTest, TurnsOffTheSelectionOfAContainerThatShowsOne)
{
    auto row = std::make_shared<CustomView>();
    const auto container = std::make_shared<SelectionContainer>();
    container->addSubview(row);
    EXPECT_EQ(container->calls, std::vector<bool> { false });
    const auto plain = std::make_shared<UIKit::View>();
    // Moving the row to a view that has no selection to show must work too, and must not call the
    // old container again.
    plain->addSubview(row);
    EXPECT_EQ(row->superview(), plain.get());
    EXPECT_EQ(container->calls.size(), 1u);
}

// The overlay keeps every pixel's alpha and gives it the colour.
void expectSilhouette(const QImage& source, const Image& tinted, QColor colour)
{
    const QImage original = source.convertToFormat(QImage::Format_ARGB32);
    const QImage result = tinted.qImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(result.size(), original.size());
    // Counts the pixels whose colour was compared; a fully transparent source would otherwise pass
    // without one colour check.
    int visible = 0;
    for (int y = 0; y < original.height(); ++y) {
        for (int x = 0; x < original.width(); ++x) {
            const QRgb before = original.pixel(x, y);
            const QRgb after = result.pixel(x, y);
            ASSERT_NEAR(qAlpha(after), qAlpha(before), 1) << x << "," << y;
            // Colour is too coarse to compare at low alpha: in premultiplied storage one level at
            // alpha 32 is worth about 255 / 32 = 8, the whole tolerance used below.
            if (qAlpha(before) < 32)
                continue;
            ++visible;
            ASSERT_NEAR(qRed(after), colour.red(), 8) << x << "," << y;
            ASSERT_NEAR(qGreen(after), colour.green(), 8) << x << "," << y;
            ASSERT_NEAR(qBlue(after), colour.blue(), 8) << x << "," << y;
        }
    }
    EXPECT_GT(visible, 0);
}

TEST(ImageWithOverlayColorTest, GivesTheAlphaSilhouetteInTheColourAtTheImagesScale)
{
    for (const double scale : { 1.0, 2.0 }) {
        SCOPED_TRACE(scale);
        QImage pixels(8, 6, QImage::Format_ARGB32);
        for (int y = 0; y < pixels.height(); ++y) {
            // Colour and alpha both vary, with alpha 0 at the first pixel, so a result that kept
            // the source colours or filled the whole rectangle would fail.
            for (int x = 0; x < pixels.width(); ++x)
                pixels.setPixel(x, y, qRgba(x * 30, 255 - y * 40, 90, (x * 37 + y * 11) % 256));
        }
        const Image image(pixels, scale);
        const auto tinted = UIImageCustomColor::imageWithOverlayColor(
            image, UIKit::Color::colorWithRed(0, 0.5, 1));
        ASSERT_TRUE(tinted);
        EXPECT_EQ(tinted->scale(), scale);
        EXPECT_EQ(tinted->size(), image.size());
        expectSilhouette(pixels, *tinted, QColor(0, 128, 255));
    }
}

TEST(FilterPickerDataSourceTest, RowsShowTheLabelAndTheFiltersIconInBlack)
{
    std::vector<std::shared_ptr<ServerFilter>> filters;
    for (const int type : { kFilterAllGrouped, kFilterDownloading, kFilterActive }) {
        filters.push_back(std::make_shared<ServerFilter>());
        filters.back()->setFilterType(type);
    }
    filters.push_back(std::make_shared<ServerFilter>());
    filters.back()->setFilterType(kFilterPaused);
    // The filter has a valid type but names an icon that cannot be loaded; its row must still be
    // built, with a title and no image.
    filters.back()->setFilterImageName("NoSuchIcon.png");

    FilterPickerDataSource source(filters);
    const auto& rows = source.customPickerArray();
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t index = 0; index < 3; ++index) {
        SCOPED_TRACE(filters[index]->filterLabel());
        EXPECT_EQ(rows[index]->title(), filters[index]->filterLabel());
        const auto icon = Image::named(filters[index]->filterImageName());
        ASSERT_TRUE(icon);
        ASSERT_TRUE(rows[index]->image());
        expectSilhouette(icon->qImage(), *rows[index]->image(), Qt::black);
    }
    EXPECT_EQ(rows[3]->title(), "Paused");
    EXPECT_FALSE(rows[3]->image()) << "a missing icon";

    struct Picks final : FilterPickerDataSourceDelegate {
        void didPickFilterInRow(int row) override { rows.push_back(row); }
        std::vector<int> rows;
    } picks;
    source.setDelegate(&picks);
    UIKit::PickerView picker;
    EXPECT_EQ(source.numberOfComponentsInPickerView(picker), 1);
    EXPECT_EQ(source.numberOfRowsInComponent(picker, 0), 4);
    EXPECT_EQ(source.widthForComponent(picker, 0), 200);
    EXPECT_EQ(source.rowHeightForComponent(picker, 0), 44);
    // A picker may offer an old view for reuse. The source keeps one view for each filter and must
    // return that one, ignoring the offer.
    const auto offered = std::make_shared<UIKit::View>();
    EXPECT_EQ(source.viewForRow(picker, 2, 0, offered).get(), rows[2].get())
        << "the reused view was taken";
    source.didSelectRow(picker, 3, 0);
    EXPECT_EQ(picks.rows, std::vector<int> { 3 });
}

TEST(FilterCellTest, HandsItsPositionToAGroupedBackground)
{
    FilterCell cell(UIKit::TableViewCellStyle::Default, "FilterCellID");
    // This position is set before the test hands over a background, so the cell has to accept the
    // calls in that order.
    cell.setPosition(2);
    auto background = std::make_shared<Views::GroupedCellBackgroundView>();
    Views::GroupedCellBackgroundView* shown = background.get();
    cell.setBackgroundView(std::move(background));
    // Each position differs from the one before it, so a background left with an old value fails
    // the comparison.
    for (const int position : { 1, 2, 0, 3 }) {
        cell.setPosition(position);
        EXPECT_EQ(shown->position(), position);
    }
}

} // namespace
