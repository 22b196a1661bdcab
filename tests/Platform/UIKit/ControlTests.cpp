/*
 * Sends simulated mouse input to a root view and checks which control actions run. Each test adds
 * one control to the root, registers lambdas that count calls under an owner pointer, and compares
 * the counters after each step. The root's widget is shown before a test and hidden after it.
 * Counters carry over from one click to the next, so the expected values are running totals.
 */
#include "MouseDriver.h"

#include "UIKit/Button.h"
#include "UIKit/Switch.h"

#include <gtest/gtest.h>

using namespace UIKit;

namespace {

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_shared<View>(Rect(0, 0, 320, 480));
        root->widget()->show();
    }
    void TearDown() override { root->widget()->hide(); }
    std::shared_ptr<View> root;
};

TEST_F(ControlTest, TouchUpInsideReachesEveryTargetAndRemovalStopsIt)
{
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(Rect(10, 10, 49, 30));
    root->addSubview(button);
    int first = 0, second = 0;
    Point location;
    // Only the address serves, as a second key beside &first, so that removing one target leaves
    // the other registered.
    const int owner = 0;
    button->addTarget(
        &first, [&] { ++first; }, ControlEvent::TouchUpInside);
    button->addTarget(
        &owner,
        [&](Control&, const Event& event) {
            ++second;
            // Converted to the root's coordinates, the touch gives back the clicked point (20,
            // 20), not (10, 10) as measured from the button's corner.
            location = event.anyTouch().locationInView(root.get());
        },
        ControlEvent::TouchUpInside);
    MouseDriver mouse(*root);
    mouse.click({ 20, 20 });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(location, (Point { 20, 20 }));
    button->removeTarget(&first);
    mouse.click({ 20, 20 });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(ControlTest, ReleasingFarOutsideIsNoTapAndDisabledButtonsTakeNothing)
{
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(Rect(10, 10, 49, 30));
    root->addSubview(button);
    int taps = 0, outside = 0;
    button->addTarget(
        this, [&] { ++taps; }, ControlEvent::TouchUpInside);
    // Both actions share the key `this`, so the control event alone decides which one a release
    // runs.
    button->addTarget(
        this, [&] { ++outside; }, ControlEvent::TouchUpOutside);
    MouseDriver mouse(*root);
    mouse.press({ 20, 20 });
    EXPECT_TRUE(button->isHighlighted());
    mouse.moveTo({ 200, 200 });
    EXPECT_FALSE(button->isHighlighted());
    mouse.release({ 200, 200 });
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(outside, 1);
    button->setEnabled(false);
    mouse.click({ 20, 20 });
    EXPECT_EQ(taps, 0);
}

TEST_F(ControlTest, ASwitchFlipsOnTapAndReportsValueChangedOnlyThen)
{
    auto toggle = std::make_shared<Switch>(Rect(198, 8, 94, 27));
    root->addSubview(toggle);
    int changes = 0;
    toggle->addTarget(
        this, [&] { ++changes; }, ControlEvent::ValueChanged);
    // Setting the value from code must not report a change; it also leaves the switch on, so the
    // tap below has to turn it off.
    toggle->setOn(true, false);
    EXPECT_EQ(changes, 0);
    MouseDriver mouse(*root);
    mouse.click({ 240, 20 });
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(toggle->frame().size, (Size { 94, 27 }));
}

TEST_F(ControlTest, AButtonHiddenUnderThePointerCancelsItsTouch)
{
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(Rect(10, 10, 49, 30));
    root->addSubview(button);
    int taps = 0;
    button->addTarget(
        this, [&] { ++taps; }, ControlEvent::TouchUpInside);
    MouseDriver mouse(*root);
    mouse.press({ 20, 20 });
    // Hiding comes between press and release: the highlight must go at once, and the later release
    // must not count as a tap although the pointer never moved.
    button->setHidden(true);
    EXPECT_FALSE(button->isHighlighted());
    mouse.release({ 20, 20 });
    EXPECT_EQ(taps, 0);
}

TEST_F(ControlTest, AnActionMayReleaseItsOwnButton)
{
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(Rect(10, 10, 49, 30));
    root->addSubview(button);
    // The action captures this weak pointer because a shared one, stored in the button's own
    // target, would keep the button alive forever.
    std::weak_ptr<Button> watched = button;
    button->addTarget(
        this, [&] { watched.lock()->removeFromSuperview(); }, ControlEvent::TouchUpInside);
    // With the test's own reference gone, removal from the superview inside the action can release
    // the button while its event is still being handled. The click must return normally and leave
    // nothing holding the button.
    button.reset();
    MouseDriver mouse(*root);
    mouse.click({ 20, 20 });
    EXPECT_TRUE(watched.expired());
}

} // namespace
