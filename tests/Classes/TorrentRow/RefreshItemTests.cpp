/*
 * Checks the toolbar item that puts a "Refresh" caption over the lower part of an image button. A
 * helper builds the item and picks its container apart, and the tests then look at frames and
 * styles, at taps made with a mouse driver, and at pixels. For the pixel checks a view is rendered
 * to a PNG under /tmp and read back, with one pixel taken as one point. Button and caption
 * overlap, so their order in the container and the way touches pass through the caption are part
 * of what is tested.
 */
#include "UIBarButtonItem+CustomItem.h"

#include "MouseDriver.h"

#include "UIKit/BarButtonItem.h"
#include "UIKit/Button.h"
#include "UIKit/Image.h"
#include "UIKit/Label.h"
#include "UIKit/Toolbar.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

using namespace UIKit;

namespace {

// A square image of `side` points, filled with one opaque colour.
std::shared_ptr<const Image> squareImage(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 200, 60));
    return std::make_shared<Image>(image);
}

// The raw pointers refer to views that the item keeps alive through its custom view, so they are
// valid only as long as `item` is held.
struct RefreshItem {
    std::shared_ptr<BarButtonItem> item;
    View* container;
    Button* button;
    Label* caption;
};

// The action writes through `taps`, so the counter has to outlive the item; the tests declare it
// first for that reason.
RefreshItem refreshItem(std::shared_ptr<const Image> image, int* taps)
{
    auto item = UIBarButtonItemCustomItem::barItemWithImage(
        std::move(image), taps, [taps](Control& sender, const Event& event) {
            EXPECT_NE(dynamic_cast<Button*>(&sender), nullptr) << "the button sends the action";
            EXPECT_TRUE(event.hasTouches());
            ++*taps;
        });
    View* container = item->customView().get();
    EXPECT_EQ(container->subviews().size(), 2u);
    // The order of the subviews is their drawing order: the caption comes second and therefore
    // lies over the button.
    auto* button = dynamic_cast<Button*>(container->subviews().at(0).get());
    auto* caption = dynamic_cast<Label*>(container->subviews().at(1).get());
    EXPECT_NE(button, nullptr) << "the button first";
    EXPECT_NE(caption, nullptr) << "the caption above it";
    // Moving the shared pointer hands over ownership without moving the views, so the three raw
    // pointers stay correct.
    return { std::move(item), container, button, caption };
}

TEST(RefreshItem, TheButtonIsTenPointsTallerThanItsImage)
{
    // The height is the image's plus 10: 24 gives 34, 20 gives 30, and no image counts as 0 and
    // leaves a bare 10 points.
    const struct {
        int imageSide; // 0: no image
        double buttonHeight;
    } cases[] = { { 24, 34 }, { 20, 30 }, { 0, 10 } };
    for (const auto& entry : cases) {
        int taps = 0;
        const RefreshItem refresh
            = refreshItem(entry.imageSide ? squareImage(entry.imageSide) : nullptr, &taps);
        EXPECT_EQ(refresh.container->frame(), Rect(0, 0, 60, 33));
        EXPECT_TRUE(refresh.container->backgroundColor().isClear());
        // With a 24-point image the button reaches y = 2 + 34 = 36, below the container's 33, so
        // clipping would cut it off.
        EXPECT_FALSE(refresh.container->clipsToBounds());
        EXPECT_EQ(refresh.button->frame(), Rect(0, 2, 60, entry.buttonHeight)) << entry.imageSide;
        EXPECT_EQ(refresh.button->buttonType(), ButtonType::Custom);
        EXPECT_EQ(refresh.button->contentVerticalAlignment(), ControlContentVerticalAlignment::Top);
        EXPECT_TRUE(refresh.button->backgroundColor().isClear());
        EXPECT_EQ(
            refresh.button->imageForState(ControlState::Normal) != nullptr, entry.imageSide != 0);
    }
}

TEST(RefreshItem, TheCaptionReadsRefreshWhateverTheImage)
{
    for (const bool withImage : { true, false }) {
        int taps = 0;
        const RefreshItem refresh = refreshItem(withImage ? squareImage(24) : nullptr, &taps);
        EXPECT_EQ(refresh.caption->text(), "Refresh");
        // The caption covers y = 22 to 37 wherever the button ends, so its place does not depend
        // on the image.
        EXPECT_EQ(refresh.caption->frame(), Rect(0, 22, 60, 15));
        EXPECT_EQ(refresh.caption->font(), Font::boldSystemFontOfSize(10));
        EXPECT_EQ(refresh.caption->textColor(), Color::lightGrayColor());
        EXPECT_EQ(refresh.caption->textAlignment(), TextAlignment::Center);
        EXPECT_TRUE(refresh.caption->backgroundColor().isClear());
    }
}

class RefreshItemTap : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_shared<View>(Rect(0, 0, 100, 60));
        root->widget()->show();
    }
    void TearDown() override { root->widget()->hide(); }
    std::shared_ptr<View> root;
};

TEST_F(RefreshItemTap, ATapOnTheButtonOrOnTheCaptionOverItCallsTheAction)
{
    // The container sits at the root's origin, so these points are also positions in the
    // container. The bare button covers y = 2 to 12. With a 24-point image it reaches y = 36, so a
    // tap at y = 30 meets the caption first and has to get through to the button.
    const struct {
        int imageSide;
        Point tap;
    } cases[] = {
        { 0, { 30, 7 } }, // the bare 10-point button
        { 24, { 30, 12 } }, // on the image
        { 24, { 30, 30 } }, // on the caption, over the button's lower part
    };
    for (const auto& entry : cases) {
        int taps = 0;
        const RefreshItem refresh
            = refreshItem(entry.imageSide ? squareImage(entry.imageSide) : nullptr, &taps);
        root->addSubview(refresh.item->customView());
        MouseDriver mouse(*root);
        mouse.click(entry.tap);
        EXPECT_EQ(taps, 1) << entry.imageSide << " at " << entry.tap.y;
        // Each round adds a new container at the same place, so the old one has to go or two would
        // lie on top of each other.
        refresh.container->removeFromSuperview();
    }
}

TEST_F(RefreshItemTap, TheImageSitsAtTheTopAndGlowsWhileTouched)
{
    int taps = 0;
    const RefreshItem refresh = refreshItem(squareImage(20), &taps);
    root->addSubview(refresh.item->customView());
    ASSERT_TRUE(refresh.container->renderToImage("/tmp/refresh-item.png"));
    const QImage resting("/tmp/refresh-item.png");
    // A 20-point image centred in 60 points covers x = 20 to 40, and from the button's top at y =
    // 2 it reaches y = 22. So y = 3 and y = 21 probe just inside its edges, and x = 5 lies beside
    // it.
    EXPECT_EQ(resting.pixelColor(30, 3), QColor(40, 200, 60))
        << "the image starts at the button's top";
    EXPECT_EQ(resting.pixelColor(30, 21), QColor(40, 200, 60));
    EXPECT_EQ(resting.pixelColor(5, 12).alpha(), 0) << "the image is centred across the width";

    MouseDriver mouse(*root);
    mouse.press({ 30, 12 });
    ASSERT_TRUE(refresh.button->isHighlighted());
    // Rendered between press and release, because the highlight lasts only while the button is
    // held.
    ASSERT_TRUE(refresh.container->renderToImage("/tmp/refresh-item-touched.png"));
    mouse.release({ 30, 12 });
    const QImage touched("/tmp/refresh-item-touched.png");
    // x = 10 is outside the image, so any colour there comes from the glow. The next check shows
    // that the image itself gets lighter too.
    EXPECT_GT(touched.pixelColor(10, 12).alpha(), 0) << "a glow beside the image";
    EXPECT_GT(touched.pixelColor(30, 12).lightness(), resting.pixelColor(30, 12).lightness());
    EXPECT_EQ(taps, 1);
}

// The list's own refresh item in a black toolbar: the image at the item's top, the caption
// beneath it, both inside the bar.
TEST(RefreshItem, DrawsTheRefreshImageOverItsCaptionInAToolbar)
{
    int taps = 0;
    auto toolbar = std::make_shared<Toolbar>();
    toolbar->setFrame(Rect(0, 0, 320, Toolbar::height));
    toolbar->setBarStyle(BarStyle::Black);
    auto item = UIBarButtonItemCustomItem::barItemWithImage(
        Image::named("RefreshToolbar.png"), &taps, {});
    // The flexible spaces on both sides share the spare width equally and so centre the item.
    toolbar->setItems(
        { BarButtonItem::createWithSystemItem(BarButtonItem::SystemItem::FlexibleSpace), item,
            BarButtonItem::createWithSystemItem(BarButtonItem::SystemItem::FlexibleSpace) });
    // The item gets its position from the layout, so this has to come before rendering and before
    // its frame is converted.
    toolbar->layoutIfNeeded();
    ASSERT_TRUE(toolbar->renderToImage("/tmp/refresh-item-toolbar.png"));
    const QImage image("/tmp/refresh-item-toolbar.png");
    // The picture shows the whole toolbar, so the item's bounds are converted into toolbar
    // coordinates to find its pixels.
    const Rect frame
        = item->customView()->convertRectToView(item->customView()->bounds(), toolbar.get());
    EXPECT_EQ(frame.size, (Size { 60, 33 }));
    // Counts light pixels in a horizontal band of the item, with top and bottom measured from the
    // item's upper edge. The bar is black, so a lightness above 140 must come from the image or
    // the light grey caption.
    const auto brightPixels = [&](double top, double bottom) {
        int count = 0;
        for (int y = int(frame.y() + top); y < int(frame.y() + bottom); ++y) {
            for (int x = int(frame.x()); x < int(frame.maxX()); ++x)
                count += image.pixelColor(x, y).lightness() > 140 ? 1 : 0;
        }
        return count;
    };
    EXPECT_GT(brightPixels(2, 22), 40) << "the image";
    // The band starts at the caption's top, 22, and stops at 33, the item's lower edge, although
    // the caption's frame goes on to 37.
    EXPECT_GT(brightPixels(22, 33), 40) << "the caption";
}

} // namespace
