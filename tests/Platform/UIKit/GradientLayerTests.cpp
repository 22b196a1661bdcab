/*
 * Renders small views offscreen and reads single pixels to check how a gradient layer is painted
 * and where it lies among a view's other drawing. Each test builds layers with gradient(), inserts
 * them in a view by index and passes that view to renderedImage(), which lays it out before
 * grabbing it. A change to a layer or to the order shows only in a new grab, so the tests render
 * again after each change. The last test concerns the link from a layer back to its view, which
 * has to follow moves and end with the view.
 */
#include "Rendering.h"

#include "UIKit/GradientLayer.h"
#include "UIKit/View.h"

#include <gtest/gtest.h>

#include <memory>

using namespace UIKit;

namespace {

std::shared_ptr<GradientLayer> gradient(std::vector<Color> colors, const Rect& frame)
{
    auto layer = std::make_shared<GradientLayer>();
    layer->setColors(std::move(colors));
    layer->setFrame(frame);
    return layer;
}

// The grey of a pixel, 0 to 255.
int grey(const QImage& image, int x, int y)
{
    // One channel is enough because the colours measured with this have equal red, green and blue.
    return image.pixelColor(x, y).green();
}

TEST(GradientLayer, RunsTopToBottomByDefaultThroughEvenlySpacedColours)
{
    // With 101 rows the centre of row 50 is at 50.5, exactly half the height, so the middle colour
    // falls on a whole pixel row.
    auto view = std::make_shared<View>(Rect(0, 0, 100, 101));
    const auto layer = gradient({ Color::whiteColor(), Color::blackColor() }, view->bounds());
    EXPECT_EQ(layer->startPoint(), (Point { 0.5, 0 }));
    EXPECT_EQ(layer->endPoint(), (Point { 0.5, 1 }));
    view->insertSublayerAtIndex(layer, 0);
    QImage image = renderedImage(*view);
    EXPECT_GT(grey(image, 50, 0), 245);
    EXPECT_NEAR(grey(image, 50, 50), 128, 6);
    EXPECT_LT(grey(image, 50, 100), 10);
    EXPECT_EQ(grey(image, 0, 50), grey(image, 99, 50)) << "level across";

    // The layer is already in the view, so this also checks that new colours reach the next
    // rendering. Three colours lie at 0, 0.5 and 1, which puts green on row 50.
    layer->setColors(
        { Color::redColor(), Color::colorWithRed(0, 1, 0), Color::colorWithRed(0, 0, 1) });
    image = renderedImage(*view);
    EXPECT_GT(image.pixelColor(50, 50).green(), 240) << "the middle colour halfway";
    EXPECT_GT(image.pixelColor(50, 1).red(), 240);
    EXPECT_GT(image.pixelColor(50, 100).blue(), 240);
}

// The section header of the torrent list: a dark bar, lighter towards the top right.
TEST(GradientLayer, ASlantedGradientGoesOnInItsEndColoursBeyondItsPoints)
{
    auto header = std::make_shared<View>(Rect(0, 0, 320, 22));
    // White would show through wherever the layer stopped painting beyond its two points.
    header->setBackgroundColor(Color::whiteColor());
    auto layer = gradient(
        { Color::colorWithRed(0.14, 0.14, 0.14), Color::blackColor() }, header->bounds());
    layer->setStartPoint({ 0.5, 0 });
    layer->setEndPoint({ 0.1, 0.3 });
    header->insertSublayerAtIndex(layer, 0);
    const QImage image = renderedImage(*header);
    // From (160, 0) to (32, 6.6): right of the start its colour, left of the end black.
    EXPECT_NEAR(grey(image, 300, 10), 36, 2);
    // 0.14 of 255 is 35.7, so the start colour reads as 36.
    EXPECT_NEAR(grey(image, 160, 0), 36, 2);
    EXPECT_LT(grey(image, 10, 10), 3);
    // Halfway between the two points is (96, 3.3), where 36 has faded to 18.
    EXPECT_NEAR(grey(image, 96, 3), 18, 4);
}

TEST(GradientLayer, LiesAboveTheViewsOwnDrawingAndBeneathItsSubviews)
{
    auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
    view->setBackgroundColor(Color::whiteColor());
    auto label = std::make_shared<View>(Rect(10, 10, 20, 20));
    label->setBackgroundColor(Color::redColor());
    view->addSubview(label);
    // A single colour fills the whole frame. The layer is inserted after the label was added and
    // still lies beneath it. It covers the upper half only, so row 40 shows the layer and row 60
    // the background.
    view->insertSublayerAtIndex(gradient({ Color::blackColor() }, Rect(0, 0, 100, 50)), 0);
    const QImage image = renderedImage(*view);
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(50, 40), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(50, 60), QColor(Qt::white));
}

TEST(GradientLayer, Index0LiesBeneathTheOtherLayers)
{
    auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
    const auto red = gradient({ Color::redColor() }, view->bounds());
    const auto blue = gradient({ Color::colorWithRed(0, 0, 1) }, Rect(0, 0, 50, 50));
    view->insertSublayerAtIndex(red, 0);
    view->insertSublayerAtIndex(blue, 0);
    EXPECT_EQ(view->sublayers(), (std::vector<std::shared_ptr<Layer>> { blue, red }));
    EXPECT_EQ(renderedImage(*view).pixelColor(25, 25), QColor(Qt::red));
    // Inserting a layer the view already has moves it. The index counts with the layer taken out:
    // without blue the list is { red }, and 1 puts blue after it.
    view->insertSublayerAtIndex(blue, 1);
    EXPECT_EQ(view->sublayers(), (std::vector<std::shared_ptr<Layer>> { red, blue }));
    EXPECT_EQ(renderedImage(*view).pixelColor(25, 25), QColor(Qt::blue));
    blue->removeFromSuperlayer();
    EXPECT_EQ(blue->view(), nullptr);
    EXPECT_EQ(renderedImage(*view).pixelColor(25, 25), QColor(Qt::red));
}

TEST(GradientLayer, ALayerBeyondTheBoundsDrawsThereUnlessTheViewClips)
{
    auto root = std::make_shared<View>(Rect(0, 0, 100, 100));
    root->setBackgroundColor(Color::whiteColor());
    auto view = std::make_shared<View>(Rect(10, 10, 20, 20));
    root->addSubview(view);
    // In the root the layer runs from x 10 to 70 while its view ends at 30, so (50, 20) is inside
    // the layer but outside the view.
    view->insertSublayerAtIndex(gradient({ Color::redColor() }, Rect(0, 0, 60, 20)), 0);
    EXPECT_EQ(renderedImage(*root).pixelColor(50, 20), QColor(Qt::red));
    view->setClipsToBounds(true);
    EXPECT_EQ(renderedImage(*root).pixelColor(50, 20), QColor(Qt::white));
    EXPECT_EQ(renderedImage(*root).pixelColor(20, 20), QColor(Qt::red));
}

TEST(GradientLayer, MovesToAnotherViewAndOutlivesItsView)
{
    auto first = std::make_shared<View>(Rect(0, 0, 10, 10));
    auto second = std::make_shared<View>(Rect(0, 0, 10, 10));
    const auto layer = gradient({ Color::redColor() }, Rect(0, 0, 10, 10));
    first->insertSublayerAtIndex(layer, 0);
    // An index past the end of the list is accepted, here 5 in an empty one, and the layer leaves
    // its first view.
    second->insertSublayerAtIndex(layer, 5);
    EXPECT_TRUE(first->sublayers().empty());
    EXPECT_EQ(layer->view(), second.get());
    second.reset();
    EXPECT_EQ(layer->view(), nullptr);
    // Without a view there is nothing to redraw; these calls have to cope with that.
    layer->setFrame(Rect(0, 0, 5, 5));
    layer->setNeedsDisplay();
}

} // namespace
