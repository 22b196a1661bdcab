/*
 * Drives the progress overlay through show and hide with real timers, letting QTest::qWait run the
 * event loop so that delayed hides can fire. The fixture places the overlay in a 320 by 480 view
 * and registers a delegate that records the callback and detaches the overlay. Timing tests
 * compare the callback count around the waits, and the last test reads rendered pixels instead.
 */
#include "UIKit/ImageView.h"
#include "Views/ProgressOverlay.h"
#include "Views/ProgressOverlayDelegate.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace UIKit;
using namespace Views;

namespace {

// Removes the overlay when told it has hidden, as the screens do.
struct Remover final : ProgressOverlayDelegate {
    int calls = 0;
    qint64 elapsedAtCall = -1;
    QElapsedTimer clock;
    // Starts true, so a callback that never came cannot pass for a hidden overlay.
    bool wasVisibleWhenCalled = true;
    void hudWasHidden(ProgressOverlay& overlay) override
    {
        ++calls;
        elapsedAtCall = clock.elapsed();
        wasVisibleWhenCalled = !overlay.isHidden();
        // The fixture's own shared pointer keeps the overlay alive, so tests can still query it
        // afterwards.
        overlay.removeFromSuperview();
    }
};

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_shared<View>(Rect(0, 0, 320, 480));
        overlay = std::make_shared<ProgressOverlay>(*window);
        overlay->setDelegate(&remover);
        window->addSubview(overlay);
    }
    std::shared_ptr<View> window;
    std::shared_ptr<ProgressOverlay> overlay;
    Remover remover;
};

TEST_F(OverlayTest, AHideRightAfterShowWaitsForTheMinimumShowTime)
{
    overlay->setMinShowTime(0.3);
    overlay->setLabelText("Refreshing");
    remover.clock.start();
    overlay->show(true);
    overlay->hide(true);
    EXPECT_TRUE(overlay->isShowing());
    // 150 ms lies inside the 300 ms minimum. The further 800 ms reach 950 ms, which leaves about
    // 650 ms for the fade.
    QTest::qWait(150);
    EXPECT_EQ(remover.calls, 0);
    EXPECT_FALSE(overlay->isHidden());
    QTest::qWait(800);
    ASSERT_EQ(remover.calls, 1);
    EXPECT_GE(remover.elapsedAtCall, 300);
    EXPECT_FALSE(remover.wasVisibleWhenCalled);
    EXPECT_EQ(overlay->superview(), nullptr);
}

TEST_F(OverlayTest, WithoutAMinimumTheCallbackComesFromTheEventLoop)
{
    overlay->setMode(ProgressOverlayMode::CustomView);
    overlay->setCustomView(std::make_shared<ImageView>(Rect(0, 0, 37, 37)));
    overlay->setAnimationType(ProgressOverlayAnimation::Zoom);
    overlay->show(false);
    overlay->hide(false);
    EXPECT_EQ(remover.calls, 0) << "not from inside hide";
    QTest::qWait(20);
    EXPECT_EQ(remover.calls, 1);
}

TEST_F(OverlayTest, ShowingAgainCancelsAnEarlierDelayedHide)
{
    overlay->setMinShowTime(0.2);
    overlay->show(false);
    overlay->hide(false);
    QTest::qWait(50);
    overlay->show(false);
    // The first hide was due about 200 ms after the first show. 50 + 300 = 350 ms passes that
    // point, so an uncancelled hide would have been counted.
    QTest::qWait(300);
    EXPECT_EQ(remover.calls, 0);
    EXPECT_TRUE(overlay->isShowing());
    overlay->hide(false);
    QTest::qWait(300);
    EXPECT_EQ(remover.calls, 1);
}

TEST_F(OverlayTest, AReleasedOverlayNeverCalls)
{
    overlay->setMinShowTime(0.1);
    overlay->show(false);
    overlay->hide(true);
    overlay->removeFromSuperview();
    // Drops the fixture's reference while the hide is still waiting for its 100 ms minimum.
    overlay.reset();
    QTest::qWait(300);
    EXPECT_EQ(remover.calls, 0);
}

TEST_F(OverlayTest, ThePanelIsCentredAndRendered)
{
    overlay->setLabelText("Settings saved");
    overlay->show(false);
    window->setBackgroundColor(Color::whiteColor());
    const auto path = std::string("/tmp/uikit-hud.png");
    ASSERT_TRUE(window->renderToImage(path));
    const QImage image(QString::fromStdString(path));
    // The window's centre is (160, 240). This point and the next lie 65 to either side and 50
    // above and below it, so both must fall on the panel.
    EXPECT_LT(image.pixelColor(95, 190).lightness(), 80) << "a dark panel in the middle";
    EXPECT_LT(image.pixelColor(225, 290).lightness(), 80);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white)) << "nothing dims the rest";
}

} // namespace
