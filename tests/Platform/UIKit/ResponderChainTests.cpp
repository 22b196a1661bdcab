/*
 * Clicks on a view controller's view and on a button inside it, to check who gets the touch. A
 * touch that the view leaves alone goes on to its controller, which records the position; one that
 * the button takes stops there.
 */
#include "MouseDriver.h"

#include "UIKit/Button.h"
#include "UIKit/View.h"
#include "UIKit/ViewController.h"

#include <gtest/gtest.h>

using namespace UIKit;

namespace {

class TouchedScreen final : public ViewController {
public:
    bool touchesBegan(const Event& event) override
    {
        // The position is stored in the coordinates of the screen's own view, not of the window.
        touches.push_back(event.anyTouch().locationInView(view().get()));
        return true;
    }
    std::vector<Point> touches;
};

TEST(ResponderChain, ATouchTheScreensViewDoesNotTakeComesToTheScreen)
{
    auto root = std::make_shared<View>(Rect(0, 0, 320, 480));
    auto screen = std::make_shared<TouchedScreen>();
    screen->setView(std::make_shared<View>(Rect(0, 100, 320, 200)));
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(Rect(0, 0, 50, 50));
    int taps = 0;
    button->addTarget(
        &taps, [&taps](Control&, const Event&) { ++taps; }, ControlEvent::TouchUpInside);
    screen->view()->addSubview(button);
    root->addSubview(screen->view());
    root->widget()->show();

    MouseDriver mouse(*root);
    // The screen's view starts at y 100, so window y 200 is 100 inside it.
    mouse.click({ 160, 200 });
    ASSERT_EQ(screen->touches.size(), 1u);
    EXPECT_EQ(screen->touches[0], (Point { 160, 100 }));
    // This is (20, 20) in the screen's view, within the 50 by 50 button.
    mouse.click({ 20, 120 });
    EXPECT_EQ(taps, 1) << "a subview that takes the touch keeps it";
    EXPECT_EQ(screen->touches.size(), 1u);
    root->widget()->hide();
}

} // namespace
