/*
 * Checks views together with the Qt widgets beneath them: ownership, stacking order, coordinates,
 * resizing, visibility, animation, drawing and layout. Tests build small trees, mostly with
 * makeView, change them through the view's methods and read the outcome from the views, their
 * widgets or rendered pixels. Parents share ownership of their subviews, while a subview's link to
 * its superview has to be cleared when that parent goes. The animation tests let time pass between
 * steps and look at values midway or after the end.
 */
#include "MouseDriver.h"
#include "Rendering.h"

#include "UIKit/Image.h"
#include "UIKit/View.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

using namespace UIKit;

namespace {

std::shared_ptr<View> makeView(double x, double y, double w, double h)
{
    return std::make_shared<View>(Rect(x, y, w, h));
}

TEST(ViewOwnership, DestroyingTheParentLeavesAHeldChildUsable)
{
    auto child = makeView(1, 2, 30, 40);
    {
        auto parent = makeView(0, 0, 100, 100);
        parent->addSubview(child);
        ASSERT_EQ(child->superview(), parent.get());
        ASSERT_EQ(child->widget()->parentWidget(), parent->widget());
    }
    EXPECT_EQ(child->superview(), nullptr);
    // Qt deletes child widgets along with their parent, so the child's widget must be detached
    // before the parent's is destroyed. Otherwise the calls below would use a deleted widget.
    EXPECT_EQ(child->widget()->parentWidget(), nullptr);
    auto other = makeView(0, 0, 50, 50);
    other->addSubview(child);
    child->setFrame(Rect(5, 5, 10, 10));
    EXPECT_EQ(child->widget()->geometry(), QRect(5, 5, 10, 10));
}

TEST(ViewOwnership, TheParentOwnsItsSubviewsAndRemovalReleasesThem)
{
    auto parent = makeView(0, 0, 100, 100);
    // A weak pointer watches the child without keeping it alive, so after the block the parent
    // holds the only owning reference.
    std::weak_ptr<View> watched;
    {
        auto child = makeView(0, 0, 10, 10);
        watched = child;
        parent->addSubview(child);
    }
    ASSERT_FALSE(watched.expired()) << "the parent keeps its subview alive";
    auto grandchild = makeView(0, 0, 5, 5);
    watched.lock()->addSubview(grandchild);
    // The temporary from lock() owns the view until the end of this statement. The view therefore
    // survives its own removal call and is destroyed right after it.
    watched.lock()->removeFromSuperview();
    EXPECT_TRUE(watched.expired()) << "removal drops the parent's reference";
    EXPECT_EQ(grandchild->superview(), nullptr) << "the removed view took its subview with it";
    EXPECT_TRUE(parent->subviews().empty());
}

TEST(ViewOwnership, RemovingAndAddingAgainMovesTheViewAndItsWidget)
{
    auto first = makeView(0, 0, 100, 100);
    auto second = makeView(0, 0, 100, 100);
    auto child = makeView(0, 0, 10, 10);
    first->addSubview(child);
    // There is no removal first: adding to a second parent must take the view out of the first
    // one's list and move its widget as well.
    second->addSubview(child);
    EXPECT_TRUE(first->subviews().empty());
    ASSERT_EQ(second->subviews().size(), 1u);
    EXPECT_EQ(child->widget()->parentWidget(), second->widget());
    child->removeFromSuperview();
    first->addSubview(child);
    // Repeated for the same parent, this must not list the child a second time.
    first->addSubview(child);
    EXPECT_EQ(first->subviews().size(), 1u) << "adding twice keeps one entry";
    first.reset();
    second.reset();
    EXPECT_EQ(child->superview(), nullptr);
}

TEST(ViewOwnership, AViewCannotContainItsAncestor)
{
    auto parent = makeView(0, 0, 100, 100);
    auto child = makeView(0, 0, 10, 10);
    parent->addSubview(child);
    // Granting this would close a loop: parents own their subviews, so the two would keep each
    // other alive, and a walk up the superviews would never end. The call must leave the tree as
    // it was.
    child->addSubview(parent);
    EXPECT_EQ(parent->superview(), nullptr);
    EXPECT_TRUE(child->subviews().empty());
}

TEST(ViewTree, OrderOfSubviewsIsTheDrawingOrder)
{
    auto root = makeView(0, 0, 100, 100);
    auto back = makeView(0, 0, 50, 50);
    auto front = makeView(0, 0, 50, 50);
    root->addSubview(front);
    // Added later but placed at index 0, this view lies beneath the one already there.
    root->insertSubviewAtIndex(back, 0);
    // childAt passes over hidden widgets, so the tree has to be shown before it is asked.
    root->widget()->show();
    ASSERT_EQ(root->subviews().front(), back);
    // Both views cover this point, so the answer tells which widget Qt stacks on top.
    EXPECT_EQ(root->widget()->childAt(10, 10), front->widget());
    root->bringSubviewToFront(back.get());
    EXPECT_EQ(root->subviews().back(), back);
    EXPECT_EQ(root->widget()->childAt(10, 10), back->widget());
    root->widget()->hide();
}

TEST(ViewTree, ViewWithTagSearchesDepthFirstFromItself)
{
    auto root = makeView(0, 0, 100, 100);
    auto a = makeView(0, 0, 10, 10);
    auto b = makeView(0, 0, 10, 10);
    auto deep = makeView(0, 0, 10, 10);
    a->setTag(7);
    deep->setTag(9);
    b->addSubview(deep);
    root->addSubview(b);
    root->addSubview(a);
    EXPECT_EQ(root->viewWithTag(9), deep);
    EXPECT_EQ(root->viewWithTag(7), a);
    // No tag was set on root or b, and both match 0. The search looks at the starting view before
    // its subviews, so root is returned.
    EXPECT_EQ(root->viewWithTag(0), root);
    EXPECT_EQ(root->viewWithTag(42), nullptr);
}

TEST(ViewGeometry, BoundsOriginShiftsSubviewsAndConversions)
{
    auto root = makeView(0, 0, 320, 480);
    auto scroller = makeView(10, 20, 300, 400);
    auto content = makeView(5, 100, 50, 50);
    root->addSubview(scroller);
    scroller->addSubview(content);
    scroller->setBounds(Rect(0, 60, 300, 400));
    // The frame still says y = 100; the widget moves up by the scrolled distance, 100 - 60 = 40.
    EXPECT_EQ(content->widget()->geometry(), QRect(5, 40, 50, 50));
    // The point { 1, 2 } is { 6, 102 } in the scroller's bounds. Taking off the bounds origin
    // leaves { 6, 42 }, and the scroller's frame adds { 10, 20 }, giving { 16, 62 }. A null view
    // stands for the top of the tree, here root.
    const Point inRoot = content->convertPointToView({ 1, 2 }, nullptr);
    EXPECT_EQ(inRoot, (Point { 16, 62 }));
    EXPECT_EQ(content->convertPointFromView(inRoot, root.get()), (Point { 1, 2 }));
    // The scroller's top left corner in root shows whatever its bounds origin points at, hence y =
    // 60 and not 0.
    EXPECT_EQ(scroller->convertPointFromView({ 10, 20 }, nullptr), (Point { 0, 60 }));
    EXPECT_EQ(scroller->bounds().size, (Size { 300, 400 }));
}

TEST(ViewGeometry, FlexibleSubviewsFollowTheParentsSize)
{
    auto parent = makeView(0, 0, 100, 100);
    auto stretchy = makeView(10, 10, 80, 30);
    stretchy->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto fixed = makeView(10, 50, 20, 20);
    parent->addSubview(stretchy);
    parent->addSubview(fixed);
    // The parent grows by 50 in width and shrinks by 20 in height. The flexible view takes up both
    // changes, 80 + 50 = 130 and 30 - 20 = 10, and keeps its margins.
    parent->setFrame(Rect(0, 0, 150, 80));
    EXPECT_EQ(stretchy->frame(), Rect(10, 10, 130, 10));
    EXPECT_EQ(fixed->frame(), Rect(10, 50, 20, 20));
}

TEST(ViewLook, HiddenAndTransparentViewsAreNotShown)
{
    auto root = makeView(0, 0, 100, 100);
    auto child = makeView(0, 0, 10, 10);
    root->addSubview(child);
    // A widget counts as visible only while its ancestors are shown too, so the root must be on
    // screen for the checks on the child.
    root->widget()->show();
    EXPECT_TRUE(child->widget()->isVisible());
    child->setHidden(true);
    EXPECT_FALSE(child->widget()->isVisible());
    // Cleared first, so that the alpha alone decides the next check.
    child->setHidden(false);
    child->setAlpha(0);
    EXPECT_FALSE(child->widget()->isVisible());
    child->setAlpha(0.5);
    EXPECT_TRUE(child->widget()->isVisible());
    EXPECT_DOUBLE_EQ(child->alpha(), 0.5);
    root->widget()->hide();
}

TEST(ViewAnimation, AlphaAndFrameReachTheirEndsAndCompletionRunsOnce)
{
    auto view = makeView(0, 0, 10, 10);
    int completions = 0;
    bool finishedFlag = false;
    std::vector<double> seen;
    View::animate(
        0.2,
        [&] {
            view->setAlpha(0.2);
            view->setFrame(Rect(100, 0, 10, 10));
        },
        [&](bool finished) {
            ++completions;
            finishedFlag = finished;
        });
    EXPECT_DOUBLE_EQ(view->alpha(), 1) << "the change takes effect over time";
    // About half of the duration. Only the open interval is checked, because the exact position
    // depends on timers.
    waitSeconds(0.1);
    const double midway = view->frame().x();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 100);
    // Together with the first wait this makes 0.35 seconds, well past the 0.2 of the animation.
    waitSeconds(0.25);
    EXPECT_DOUBLE_EQ(view->alpha(), 0.2);
    EXPECT_EQ(view->frame(), Rect(100, 0, 10, 10));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finishedFlag);
}

// The header strip of the torrent list fades in when the first list arrives.
TEST(ViewAnimation, AnInvisibleViewFadesInOverTheDurationBlendingWithWhatLiesBeneath)
{
    auto root = makeView(0, 0, 100, 100);
    root->setBackgroundColor(Color::whiteColor());
    auto strip = makeView(0, 0, 100, 44);
    strip->setBackgroundColor(Color::blackColor());
    strip->setAlpha(0);
    root->addSubview(strip);
    root->widget()->show();
    // The pixel lies within the strip's 44 rows, so it shows black blended over white. All
    // channels are equal in grey, so green alone gives the shade; an alpha of one half would give
    // about 128.
    const auto shade = [&] { return renderedImage(*root).pixelColor(50, 20).green(); };
    EXPECT_EQ(shade(), 255);
    int completions = 0;
    bool finishedFlag = false;
    View::animate(
        1.2, [&] { strip->setAlpha(1); },
        [&](bool finished) {
            ++completions;
            finishedFlag = finished;
        });
    EXPECT_DOUBLE_EQ(strip->alpha(), 0);
    waitSeconds(0.6);
    EXPECT_GT(strip->alpha(), 0.05);
    EXPECT_LT(strip->alpha(), 0.95);
    EXPECT_TRUE(strip->widget()->isVisible());
    EXPECT_GT(shade(), 10) << "part way: grey";
    EXPECT_LT(shade(), 245);
    EXPECT_EQ(completions, 0);
    // Waits for the completion itself, not for a fixed time, so a slow machine does not fail the
    // test early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return completions == 1; }));
    EXPECT_TRUE(finishedFlag);
    EXPECT_DOUBLE_EQ(strip->alpha(), 1);
    EXPECT_EQ(shade(), 0);
    root->widget()->hide();
}

TEST(ViewAnimation, ASetOutsideTheAnimationWinsAndALaterAnimationTakesOver)
{
    auto view = makeView(0, 0, 10, 10);
    // Starts as true, so only a completion that reports false can change it.
    bool firstFinished = true;
    View::animate(
        0.2, [&] { view->setAlpha(0); }, [&](bool finished) { firstFinished = finished; });
    waitSeconds(0.05);
    View::animate(0.1, [&] { view->setAlpha(0.6); });
    // Long enough for both animations. Had the first one kept running, it would have ended last
    // and left the alpha at 0.
    waitSeconds(0.3);
    EXPECT_DOUBLE_EQ(view->alpha(), 0.6);
    EXPECT_FALSE(firstFinished);

    View::animate(0.2, [&] { view->setFrame(Rect(50, 50, 10, 10)); });
    // Set outside an animation block, this takes effect at once and must also stop the running
    // animation, which would otherwise carry the frame on to (50, 50).
    view->setFrame(Rect(7, 7, 10, 10));
    waitSeconds(0.3);
    EXPECT_EQ(view->frame(), Rect(7, 7, 10, 10));
}

TEST(ViewAnimation, AnAnimatedViewMayGoAwayMidway)
{
    auto view = makeView(0, 0, 10, 10);
    bool called = false;
    View::animate(
        0.1, [&] { view->setAlpha(0.5); }, [&](bool) { called = true; });
    // The changes block captures view by reference, so it must have run before animate returned;
    // from here on the pointer is null. The completion is still owed after the view is gone.
    view.reset();
    waitSeconds(0.2);
    EXPECT_TRUE(called);
}

TEST(ViewRendering, PatternBackgroundsTileFromTheTopLeft)
{
    QImage tile(2, 2, QImage::Format_ARGB32);
    tile.fill(Qt::red);
    // One blue pixel in the 2 by 2 tile makes the position readable: with tiles laid from (0, 0),
    // a pixel is blue only where x and y are both odd. So (3, 3) and (5, 5) are blue, and (4, 5)
    // is red.
    tile.setPixelColor(1, 1, Qt::blue);
    auto view = makeView(0, 0, 6, 6);
    view->setBackgroundColor(Color::colorWithPatternImage(std::make_shared<Image>(tile)));
    const auto path = (std::filesystem::temp_directory_path() / "uikit-pattern.png").string();
    ASSERT_TRUE(view->renderToImage(path));
    const QImage drawn(QString::fromStdString(path));
    EXPECT_EQ(drawn.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(drawn.pixelColor(3, 3), QColor(Qt::blue));
    EXPECT_EQ(drawn.pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(drawn.pixelColor(4, 5), QColor(Qt::red));
    std::filesystem::remove(path);
}

TEST(ViewLayout, LayoutRunsBeforeDrawingAndOnceForManyRequests)
{
    struct Counting final : View {
        int layouts = 0;
        void layoutSubviews() override { ++layouts; }
    };
    auto view = std::make_shared<Counting>();
    // A new view counts as needing layout, so this first call does run it.
    view->layoutIfNeeded();
    const int first = view->layouts;
    EXPECT_EQ(first, 1);
    view->setNeedsLayout();
    view->setNeedsLayout();
    // The two requests above only mark the view. The pending layout runs once while time passes
    // here, taking the count from 1 to 2.
    waitSeconds(0.01);
    EXPECT_EQ(view->layouts, 2);
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 2);
}

} // namespace
