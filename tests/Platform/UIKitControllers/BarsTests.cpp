/*
 * Checks how navigation bars, tab bars and toolbars follow the screens they belong to, and how bar
 * button items act. The container tests build a controller stack, ask for its view so that there
 * is something to lay out, then push, pop or toggle without animation so that the result can be
 * read at once. Expected frames are those of a 320 by 480 screen.
 */
#include "UIKit/BarButtonItem.h"
#include "UIKit/NavigationBar.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TabBar.h"
#include "UIKit/TabBarController.h"
#include "UIKit/TableViewController.h"
#include "UIKit/Toolbar.h"

#include <gtest/gtest.h>

namespace {

// Makes a plain screen with nothing but a title, which is what the bars take their texts from.
std::shared_ptr<UIKit::ViewController> titled(const std::string& title)
{
    auto controller = std::make_shared<UIKit::ViewController>();
    controller->setTitle(title);
    return controller;
}

TEST(NavigationBarTest, ShowsTheTopTitleAndABackButtonNamedAfterTheScreenBelow)
{
    const auto navigation = std::make_shared<UIKit::NavigationController>(titled("Servers"));
    navigation->view();
    EXPECT_EQ(navigation->navigationBar().titleText(), "Servers");
    EXPECT_EQ(navigation->navigationBar().backButtonTitle(), "") << "no back button at the root";

    const auto details = titled("Local daemon");
    navigation->pushViewController(details, false);
    EXPECT_EQ(navigation->navigationBar().titleText(), "Local daemon");
    EXPECT_EQ(navigation->navigationBar().backButtonTitle(), "Servers");
    // The screen is already on top, so the bar has to follow later title changes and not just read
    // the title at push time.
    details->setTitle("Renamed");
    EXPECT_EQ(navigation->navigationBar().titleText(), "Renamed");

    // The stack is now an untitled root, Renamed and Third. The back button takes its name from
    // the screen directly below the top, so the empty root title does not matter until both pops
    // are done.
    navigation->viewControllers().front()->setTitle("");
    navigation->pushViewController(titled("Third"), false);
    EXPECT_EQ(navigation->navigationBar().backButtonTitle(), "Renamed");
    navigation->popViewControllerAnimated(false);
    navigation->popViewControllerAnimated(false);
    EXPECT_EQ(navigation->navigationBar().titleText(), "");
}

TEST(TabBarTest, HidesWhileAPushedScreenAsksForIt)
{
    const auto navigation = std::make_shared<UIKit::NavigationController>(titled("Servers"));
    const auto tabs = std::make_shared<UIKit::TabBarController>();
    tabs->setViewControllers({ navigation, titled("Info") });
    tabs->view();
    EXPECT_FALSE(tabs->isTabBarHidden());
    // 480 less the 431 left here gives 49 points for the tab bar.
    EXPECT_EQ(navigation->view()->frame().height(), 431);

    const auto pushed = titled("Torrents");
    pushed->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(pushed, false);
    EXPECT_TRUE(tabs->isTabBarHidden());
    EXPECT_TRUE(tabs->tabBar().isHidden());
    EXPECT_EQ(navigation->view()->frame().height(), 480);
    // This screen does not ask for hiding itself. The bar stays away because the one beneath it on
    // the stack still does.
    navigation->pushViewController(titled("Details"), false);
    EXPECT_TRUE(tabs->isTabBarHidden()) << "a screen above one that hid the bar keeps it hidden";

    // Two pops remove both Details and Torrents. Only then does no screen on the stack ask for
    // hiding, and the 49 points go back to the bar.
    navigation->popViewControllerAnimated(false);
    navigation->popViewControllerAnimated(false);
    EXPECT_FALSE(tabs->isTabBarHidden());
    EXPECT_EQ(navigation->view()->frame().height(), 431);
}

TEST(ToolbarTest, ShowsUnderTheScreenAndSharesFreeRoomAmongFlexibleSpaces)
{
    const auto root = titled("Torrents");
    const auto navigation = std::make_shared<UIKit::NavigationController>(root);
    navigation->view();
    EXPECT_TRUE(navigation->isToolbarHidden());
    EXPECT_TRUE(navigation->toolbar().isHidden());
    // The navigation bar takes the top 44 points, and 44 + 436 reaches the bottom edge at 480.
    EXPECT_EQ(root->view()->frame(), UIKit::Rect(0, 44, 320, 436));

    navigation->setToolbarHidden(false, false);
    EXPECT_FALSE(navigation->toolbar().isHidden());
    // The toolbar covers 436 to 480, so the screen shrinks from 436 to 392 points and ends where
    // the toolbar starts.
    EXPECT_EQ(navigation->toolbar().frame(), UIKit::Rect(0, 436, 320, 44));
    EXPECT_EQ(root->view()->frame(), UIKit::Rect(0, 44, 320, 392));

    using Item = UIKit::BarButtonItem;
    // Makes a new item per call, so the two spaces in the toolbar are separate objects.
    const auto space = [] { return Item::createWithSystemItem(Item::SystemItem::FlexibleSpace); };
    const auto fixed = [](double width) {
        auto item = Item::createWithTitle("x", Item::Style::Bordered);
        item->setWidth(width);
        return item;
    };
    const auto left = fixed(60), middle = fixed(40), right = fixed(60);
    // The row runs from 6 to 314, which is 308 points. The items take 60 + 40 + 60 = 160 and leave
    // 148, or 74 for each space if nothing else is put between them. The middle item then starts
    // at 6 + 60 + 74 = 140 and has its centre at 160.
    navigation->toolbar().setItems({ left, space(), middle, space(), right });
    // Frames are read right after this, so the layout cannot wait for the event loop.
    navigation->toolbar().layoutIfNeeded();
    const auto& views = navigation->toolbar().subviews();
    // Five items but three views: flexible spaces only take up room.
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0]->frame().x(), 6);
    EXPECT_EQ(views[1]->frame().midX(), 160) << "equal flexible spaces centre the middle item";
    EXPECT_EQ(views[2]->frame().maxX(), 314);

    navigation->setToolbarHidden(true, false);
    EXPECT_TRUE(navigation->toolbar().isHidden());
    EXPECT_EQ(root->view()->frame(), UIKit::Rect(0, 44, 320, 436));
}

TEST(BarButtonItemTest, ActsOnlyWhenEnabled)
{
    int taps = 0;
    const auto item = UIKit::BarButtonItem::createWithSystemItem(
        UIKit::BarButtonItem::SystemItem::Add, [&taps] { ++taps; });
    item->performAction();
    // The tap before this counts and the one after is ignored, which leaves taps at 1.
    item->setEnabled(false);
    item->performAction();
    EXPECT_EQ(taps, 1);
    // The style follows from the system item; the call names none.
    EXPECT_EQ(
        UIKit::BarButtonItem::createWithSystemItem(UIKit::BarButtonItem::SystemItem::Done)->style(),
        UIKit::BarButtonItem::Style::Done);
    EXPECT_TRUE(
        UIKit::BarButtonItem::createWithSystemItem(UIKit::BarButtonItem::SystemItem::FlexibleSpace)
            ->isSpace());
}

TEST(EditButtonItemTest, TogglesEditingOfTheScreenAndItsTable)
{
    const auto controller = std::make_shared<UIKit::TableViewController>();
    const auto edit = controller->editButtonItem();
    // Compares pointers. The test goes on to watch this one item change its title and style, which
    // needs the screen to keep using it.
    EXPECT_EQ(controller->editButtonItem(), edit) << "one item per screen";
    EXPECT_EQ(edit->title(), "Edit");
    // One action has to switch three things together: the screen, its table and the button's own
    // look.
    edit->performAction();
    EXPECT_TRUE(controller->isEditing());
    EXPECT_TRUE(controller->tableView()->isEditing());
    EXPECT_EQ(edit->title(), "Done");
    EXPECT_EQ(edit->style(), UIKit::BarButtonItem::Style::Done);
    edit->performAction();
    EXPECT_FALSE(controller->tableView()->isEditing());
    EXPECT_EQ(edit->title(), "Edit");
    EXPECT_EQ(edit->style(), UIKit::BarButtonItem::Style::Bordered);
}

} // namespace
