/*
 * Checks how far a view's pixels and touches reach past its frame. A shared fixture puts a
 * container with a low-hanging red caption on a white root, and the tests change frames, bounds or
 * the clipping flag between reads of single pixels. The root is rendered anew for each read
 * through the fixture, so the order of changes and expectations matters. The last test sends mouse
 * clicks instead and tells by two counters whether the button or the root got them.
 */
#include "MouseDriver.h"
#include "Rendering.h"

#include "UIKit/Button.h"
#include "UIKit/GraphicsContext.h"
#include "UIKit/ScrollView.h"
#include "UIKit/View.h"

#include <gtest/gtest.h>

using namespace UIKit;

namespace {

const QColor red(Qt::red);
const QColor white(Qt::white);

// A root that counts the touches that reach it.
struct Backdrop final : View {
    using View::View;
    int touches = 0;
    bool touchesBegan(const Event&) override
    {
        ++touches;
        return true;
    }
};

class ClippingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_shared<Backdrop>(Rect(0, 0, 200, 200));
        root->setBackgroundColor(Color::whiteColor());
        // The refresh item of a toolbar: a 60 x 33 container whose caption hangs 4 points below.
        container = std::make_shared<View>(Rect(50, 50, 60, 33));
        // In root coordinates the caption covers y 72 to 87 (50 + 22, then 15 more) while the
        // container ends at 83, so rows 83 to 86 are the overhang that the tests probe.
        caption = std::make_shared<View>(Rect(0, 22, 60, 15));
        caption->setBackgroundColor(Color::colorWithRed(1, 0, 0));
        container->addSubview(caption);
        root->addSubview(container);
        root->widget()->show();
    }
    void TearDown() override { root->widget()->hide(); }
    // The colour at a point of the root.
    QColor at(int x, int y) { return renderedImage(*root).pixelColor(x, y); }

    std::shared_ptr<Backdrop> root;
    std::shared_ptr<View> container;
    std::shared_ptr<View> caption;
};

TEST_F(ClippingTest, ASubviewDrawsOutsideItsParentUnlessTheParentClips)
{
    EXPECT_FALSE(container->clipsToBounds()) << "off by default";
    EXPECT_EQ(at(80, 80), red);
    EXPECT_EQ(at(80, 86), red) << "the part that hangs below the container";
    EXPECT_EQ(at(80, 88), white) << "and no further";
    container->setClipsToBounds(true);
    EXPECT_EQ(at(80, 80), red);
    EXPECT_EQ(at(80, 86), white);
    container->setClipsToBounds(false);
    EXPECT_EQ(at(80, 86), red);
}

TEST_F(ClippingTest, TheOverflowFollowsMovesOfTheSubviewAndOfThePartsAbove)
{
    // An x of -20 puts the caption at 30 to 90 in the root, so x 35 lies left of the container's
    // edge at 50.
    caption->setFrame(Rect(-20, 22, 60, 15));
    EXPECT_EQ(at(35, 80), red) << "left of the container";
    // A bounds origin of -10 shifts the subviews down by 10: the caption goes from y 72-87 to y
    // 82-97, which takes in 94 and leaves 78.
    container->setBounds(Rect(0, -10, 60, 33));
    EXPECT_EQ(at(35, 94), red) << "the bounds origin moves the subviews";
    EXPECT_EQ(at(35, 78), white) << "where it was";

    // Two levels that do not clip pass a grandchild's overflow on; a clipping one stops it.
    auto outer = std::make_shared<View>(Rect(120, 120, 20, 20));
    auto middle = std::make_shared<View>(Rect(0, 0, 10, 10));
    // In the root this spans 150 to 160 on both axes, outside middle (120 to 130) and outer (120
    // to 140), so clipping at either level must hide it.
    auto far = std::make_shared<View>(Rect(30, 30, 10, 10));
    far->setBackgroundColor(Color::colorWithRed(1, 0, 0));
    middle->addSubview(far);
    outer->addSubview(middle);
    root->addSubview(outer);
    EXPECT_EQ(at(155, 155), red);
    middle->setClipsToBounds(true);
    EXPECT_EQ(at(155, 155), white);
    middle->setClipsToBounds(false);
    outer->setClipsToBounds(true);
    EXPECT_EQ(at(155, 155), white);
    outer->setClipsToBounds(false);
    // Neither ancestor clips at this point, so only the removal can turn the pixel white.
    far->removeFromSuperview();
    EXPECT_EQ(at(155, 155), white) << "a removed subview takes its overflow with it";
}

// Fills more than its bounds.
struct Spiller final : View {
    using View::View;
    void drawRect(GraphicsContext& context, const Rect&) override
    {
        context.fillRectWithColor(Rect(-50, -50, 300, 300), Color::colorWithRed(1, 0, 0));
    }
};

TEST_F(ClippingTest, AViewsOwnDrawingStaysInItsBoundsAndItsPictureIsItsFrame)
{
    auto spiller = std::make_shared<Spiller>(Rect(120, 120, 20, 20));
    // Its subview reaches far out, so its widget does too.
    spiller->addSubview(std::make_shared<View>(Rect(-100, -100, 200, 200)));
    root->addSubview(spiller);
    EXPECT_EQ(at(130, 130), red);
    EXPECT_EQ(at(150, 130), white);
    EXPECT_EQ(at(115, 115), white);

    ASSERT_TRUE(container->renderToImage("/tmp/uikit-clipping-container.png"));
    // The picture has the container's own coordinates: (30, 30) falls in the caption, which starts
    // at y 22 there.
    const QImage picture("/tmp/uikit-clipping-container.png");
    EXPECT_EQ(picture.size(), QSize(60, 33))
        << "the container's frame, without the caption's overhang";
    EXPECT_EQ(picture.pixelColor(30, 30), red);
}

TEST_F(ClippingTest, AScrollViewClipsItsContent)
{
    auto scroll = std::make_shared<ScrollView>(Rect(120, 20, 50, 50));
    // In the root the content runs from y 60 to 160, but the scroll view ends at 70, so 65 shows
    // it and 75 does not.
    auto content = std::make_shared<View>(Rect(0, 40, 50, 100));
    content->setBackgroundColor(Color::colorWithRed(1, 0, 0));
    scroll->setContentSize({ 50, 140 });
    scroll->addSubview(content);
    root->addSubview(scroll);
    EXPECT_TRUE(scroll->clipsToBounds());
    EXPECT_EQ(at(140, 65), red);
    EXPECT_EQ(at(140, 75), white);
}

TEST_F(ClippingTest, APressOnTheHangingPartFindsNoViewOfTheParentThatDoesNotHoldIt)
{
    auto button = Button::buttonWithType(ButtonType::Custom);
    // The button spans y 52 to 92 in the root, past the container's end at 83, so a click at 88 is
    // inside its frame but outside its parent.
    button->setFrame(Rect(0, 2, 60, 40));
    int taps = 0;
    button->addTarget(
        &taps, [&] { ++taps; }, ControlEvent::TouchUpInside);
    // The caption lies above the button in the stack, yet covers only y 72 to 87, so it is in the
    // way of neither click (70 and 88).
    container->insertSubviewAtIndex(button, 0);
    MouseDriver mouse(*root);
    mouse.click({ 80, 70 });
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(root->touches, 0);
    mouse.click({ 80, 88 });
    EXPECT_EQ(taps, 1) << "below the container the button is out of reach";
    EXPECT_EQ(root->touches, 1);
}

} // namespace
