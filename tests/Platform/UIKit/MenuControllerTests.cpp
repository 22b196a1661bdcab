/*
 * Shows the shared menu controller over a small window and checks which items it offers, where it
 * places itself, whom it sends the chosen action to and how it looks. The fixture nests a table in
 * a screen's view in a root view, and the screen is a Responder that answers from a set of offered
 * actions and records what it is asked and told. A menu appears once a first responder, a target
 * rectangle in a living view and an offered item are all there, so most tests set the first two
 * before calling setMenuVisible(). Taps go through MouseDriver as real mouse events.
 */
#include "MouseDriver.h"

#include "UIKit/Font.h"
#include "UIKit/MenuController.h"
#include "UIKit/View.h"
#include "UIKit/ViewController.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace UIKit;

namespace {

// A screen that offers the actions it is given and writes down the ones it performs.
class Responder final : public ViewController {
public:
    explicit Responder(std::set<std::string> offered)
        : offered(std::move(offered))
    {
    }
    bool canBecomeFirstResponder() const override { return true; }
    bool canPerformAction(std::string_view action, const Object* sender) const override
    {
        // Questions and performed actions write to the same list, so its last entry is the sender
        // of the latest call of either kind.
        senders.push_back(sender);
        return offered.contains(std::string(action));
    }
    void performAction(std::string_view action, Object* sender) override
    {
        performed.emplace_back(action);
        senders.push_back(sender);
    }

    // Public so that a test can withdraw or add an action while the menu is up.
    std::set<std::string> offered;
    std::vector<std::string> performed;
    // Mutable because canPerformAction() is const and still has to record its sender.
    mutable std::vector<const Object*> senders;
};

std::vector<std::shared_ptr<MenuItem>> torrentItems()
{
    return { std::make_shared<MenuItem>("Resume", "instantActionResume:"),
        std::make_shared<MenuItem>("Pause", "instantActionPause:"),
        std::make_shared<MenuItem>("Remove", "instantActionRemove:"),
        std::make_shared<MenuItem>("Details", "instantActionDetails:") };
}

class MenuControllerTest : public ::testing::Test {
protected:
    // The table starts at y 44 of the window, so a target rectangle given in table coordinates
    // lies 44 points lower in window coordinates. The root is shown before any test sends it mouse
    // events.
    void SetUp() override
    {
        root->setBackgroundColor(Color::whiteColor());
        screen->setView(std::make_shared<View>(Rect(0, 0, 320, 480)));
        root->addSubview(screen->view());
        table = std::make_shared<View>(Rect(0, 44, 320, 392));
        screen->view()->addSubview(table);
        root->widget()->show();
        menu().setMenuItems(torrentItems());
    }
    // The menu controller is shared by the whole process, so whatever a test leaves in it would
    // reach the next one. The menu is closed without animation, its items are emptied and the
    // first responder is given up before the window is hidden.
    void TearDown() override
    {
        menu().setMenuVisible(false, false);
        menu().setMenuItems({});
        screen->resignFirstResponder();
        root->widget()->hide();
    }
    static MenuController& menu() { return MenuController::sharedMenuController(); }
    std::vector<std::string> shownTitles() const
    {
        std::vector<std::string> titles;
        for (const auto& item : menu().shownItems())
            titles.push_back(item->title());
        return titles;
    }
    // Clicks the middle of an item, counted among the items shown and not among those set. An item
    // that is not shown has an empty frame; the assertion then leaves this helper without
    // clicking, but the calling test goes on.
    void tapItem(std::size_t index)
    {
        const Rect frame = menu().frameOfShownItem(index);
        ASSERT_FALSE(frame.isEmpty());
        mouse.click({ frame.midX(), frame.midY() });
    }

    std::shared_ptr<View> root = std::make_shared<View>(Rect(0, 0, 320, 480));
    // Pause is left out on purpose: the menu has four items set and shows three, so the two lists
    // can be told apart.
    std::shared_ptr<Responder> screen = std::make_shared<Responder>(std::set<std::string> {
        "instantActionResume:", "instantActionRemove:", "instantActionDetails:" });
    std::shared_ptr<View> table;
    // Members are built in the order they are declared, and this one refers to the root, so it has
    // to stay below it.
    MouseDriver mouse { *root };
};

TEST_F(MenuControllerTest, OffersTheItemsTheFirstResponderCanPerformPointingDownAtTheRectangle)
{
    ASSERT_TRUE(screen->becomeFirstResponder());
    // Table y 115 is window y 159, which is where the bottom of the menu, the arrow's tip, is
    // expected.
    menu().setTargetRect(Rect(0, 100 + 15, 320, 44), table.get());
    menu().setMenuVisible(true, true);
    ASSERT_TRUE(menu().isMenuVisible());
    EXPECT_EQ(shownTitles(), (std::vector<std::string> { "Resume", "Remove", "Details" }));
    EXPECT_EQ(screen->senders.back(), &menu()) << "the menu asks with itself as sender";
    const Rect frame = menu().menuFrame();
    EXPECT_EQ(frame.maxY(), 44 + 115)
        << "the arrow's tip touches the rectangle's top, in window coordinates";
    // The target is as wide as the window, so its middle is at 160.
    EXPECT_NEAR(frame.midX(), 160, 1);
    for (std::size_t index = 0; index < 3; ++index) {
        const Rect item = menu().frameOfShownItem(index);
        EXPECT_GE(item.x(), frame.x());
        EXPECT_LE(item.maxX(), frame.maxX());
        EXPECT_LT(item.maxY(), frame.maxY()) << "items sit above the arrow";
    }
    EXPECT_EQ(menu().menuItems().size(), 4u) << "the items stay as set; only the offered ones show";
}

TEST_F(MenuControllerTest, ATapOnAnItemHidesTheMenuThenPerformsItsAction)
{
    screen->becomeFirstResponder();
    menu().setTargetRect(Rect(0, 200, 320, 44), table.get());
    menu().setMenuVisible(true, false);
    // Of the shown items Resume, Remove and Details, index 1 is Remove; in the full list it would
    // be Pause.
    tapItem(1);
    EXPECT_FALSE(menu().isMenuVisible());
    EXPECT_EQ(screen->performed, std::vector<std::string> { "instantActionRemove:" });
    EXPECT_EQ(screen->senders.back(), &menu());
    EXPECT_EQ(menu().menuItems().size(), 4u) << "the items are kept after the menu closes";

    // What a responder offers is asked again when the item is chosen.
    menu().setMenuVisible(true, false);
    // The action is withdrawn while its item is already on screen, so the check made at showing
    // time is out of date by the time of the tap.
    screen->offered.erase("instantActionResume:");
    tapItem(0);
    EXPECT_EQ(screen->performed.size(), 1u) << "an action no longer offered is not sent";
    // The faded-out menu lets touches through again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return root->subviews().size() == 1; }, 2000));
}

TEST_F(MenuControllerTest, ATouchElsewhereOnlyHidesTheMenu)
{
    screen->becomeFirstResponder();
    menu().setTargetRect(Rect(0, 200, 320, 44), table.get());
    menu().setMenuVisible(true, false);
    // Below both the menu and the table, which ends at y 436.
    mouse.click({ 10, 460 });
    EXPECT_FALSE(menu().isMenuVisible());
    EXPECT_TRUE(screen->performed.empty());
    // A closed menu reports empty rectangles, which is what the guard in tapItem() relies on.
    EXPECT_TRUE(menu().menuFrame().isEmpty());
    EXPECT_TRUE(menu().frameOfShownItem(0).isEmpty());
}

TEST_F(MenuControllerTest, TheScreenHoldingTheFirstResponderPerformsWhatItCannot)
{
    // A child screen that can perform nothing is first responder; the screen whose view holds it
    // performs.
    const auto child = std::make_shared<Responder>(std::set<std::string> {});
    child->setView(std::make_shared<View>(Rect(0, 0, 320, 100)));
    // The child's view has to be inside the screen's view, since that nesting is how the search
    // gets from the child to the screen.
    table->addSubview(child->view());
    ASSERT_TRUE(child->becomeFirstResponder());
    // The screen was never made first responder here, so it can be found only by way of the child.
    EXPECT_EQ(ViewController::targetForAction("instantActionDetails:", nullptr), screen.get());
    menu().setTargetRect(Rect(0, 60, 320, 44), child->view().get());
    menu().setMenuVisible(true, false);
    EXPECT_EQ(shownTitles(), (std::vector<std::string> { "Resume", "Remove", "Details" }));
    tapItem(2);
    EXPECT_TRUE(child->performed.empty());
    EXPECT_EQ(screen->performed, std::vector<std::string> { "instantActionDetails:" });
    // TearDown() resigns the screen only, and the child goes away with this test.
    child->resignFirstResponder();
}

TEST_F(MenuControllerTest, NoMenuWithoutAnOfferedItemAResponderOrAView)
{
    // Each case lacks one condition and meets the others, so that one alone keeps the menu closed.
    menu().setTargetRect(Rect(0, 200, 320, 44), table.get());
    menu().setMenuVisible(true, false);
    EXPECT_FALSE(menu().isMenuVisible()) << "no first responder";
    screen->becomeFirstResponder();
    screen->offered.clear();
    menu().setMenuVisible(true, false);
    EXPECT_FALSE(menu().isMenuVisible()) << "nothing offered";
    // Pause is among the items set, so an item is on offer again and the vanished view is the only
    // obstacle left.
    screen->offered = { "instantActionPause:" };
    auto gone = std::make_shared<View>(Rect(0, 0, 10, 10));
    // The target view is passed as a plain pointer and the test holds the only shared one, so the
    // reset destroys the view while it is still the target.
    menu().setTargetRect(Rect(0, 0, 10, 10), gone.get());
    gone.reset();
    menu().setMenuVisible(true, false);
    EXPECT_FALSE(menu().isMenuVisible()) << "the target view has gone";
}

TEST_F(MenuControllerTest, WithoutRoomAboveTheMenuPointsUpAndStaysInsideTheWindow)
{
    screen->becomeFirstResponder();
    // Target rectangles are in table coordinates; below tells that the menu hangs under its
    // target.
    struct Case {
        Rect target;
        bool below;
    } cases[] = {
        { Rect(0, -30, 320, 44), true }, // the top row: window y 14
        { Rect(290, 300, 30, 20), false }, // at the right edge
        { Rect(0, 300, 20, 20), false }, // at the left edge
    };
    for (const Case& entry : cases) {
        menu().setTargetRect(entry.target, table.get());
        menu().setMenuVisible(true, false);
        const Rect frame = menu().menuFrame();
        // Converting to a null view gives window coordinates, the ones menuFrame() uses. The first
        // target becomes y 14 to 58, so its menu starts at 58.
        const Rect target = table->convertRectToView(entry.target, nullptr);
        if (entry.below)
            EXPECT_EQ(frame.y(), target.maxY()) << "the arrow's tip touches the rectangle's bottom";
        else
            EXPECT_EQ(frame.maxY(), target.y());
        // Centred on its target, a menu would leave the window in the last two cases: the middles
        // are at 305 and 10, close to the edges at 320 and 0.
        EXPECT_GE(frame.x(), 0);
        EXPECT_LE(frame.maxX(), 320);
    }
}

TEST_F(MenuControllerTest, ItemsTooWideForTheWindowNarrowTheirPaddingToFitIt)
{
    // Pause is offered from the start but becomes an item only in the last step.
    screen->offered = { "instantActionResume:", "instantActionRemove:", "instantActionReannounce:",
        "instantActionDetails:", "instantActionPause:" };
    screen->becomeFirstResponder();
    menu().setMenuItems({ std::make_shared<MenuItem>("Resume", "instantActionResume:"),
        std::make_shared<MenuItem>("Remove", "instantActionRemove:"),
        std::make_shared<MenuItem>("Reannounce", "instantActionReannounce:"),
        std::make_shared<MenuItem>("Details", "instantActionDetails:") });
    menu().setTargetRect(Rect(0, 200, 320, 44), table.get());
    menu().setMenuVisible(true, false);
    const Rect frame = menu().menuFrame();
    // A menu squeezed to fit still keeps 4 points free on either side of the window.
    EXPECT_GE(frame.x(), 4);
    EXPECT_LE(frame.maxX(), 320 - 4);
    const Font font = Font::boldSystemFontOfSize(14);
    for (std::size_t index = 0; index < 4; ++index) {
        const Rect item = menu().frameOfShownItem(index);
        // However narrow the padding gets, 4 points stay on each side of the title.
        EXPECT_GE(item.width(), font.widthOfText(menu().shownItems()[index]->title()) + 2 * 4)
            << "its title fits with some padding";
        EXPECT_LE(item.maxX(), frame.maxX());
    }

    // Items that fit keep their full padding.
    menu().setMenuItems({ std::make_shared<MenuItem>("Pause", "instantActionPause:") });
    // The menu is still up with the old items; this call makes it show the new list.
    menu().setMenuVisible(true, false);
    // Full padding is 11 points a side, added to the text width rounded up to a whole point.
    EXPECT_EQ(menu().frameOfShownItem(0).width(), std::ceil(font.widthOfText("Pause")) + 2 * 11);
}

TEST_F(MenuControllerTest, DrawsABlackCalloutWithSeparatedItemsAndAnArrow)
{
    screen->becomeFirstResponder();
    menu().setTargetRect(Rect(0, 115, 320, 44), table.get());
    menu().setMenuVisible(true, false);
    const std::string path = "/tmp/uikit-menu.png";
    // The image has one pixel a point, so the menu's window coordinates can be used as pixel
    // positions below.
    ASSERT_TRUE(root->renderToImage(path));
    const QImage image(QString::fromStdString(path));
    const Rect frame = menu().menuFrame();
    const Rect first = menu().frameOfShownItem(0);
    const Rect second = menu().frameOfShownItem(1);
    // Three points in from the item's left edge is still padding, clear of the title.
    EXPECT_LT(image.pixelColor(int(first.x()) + 3, int(first.maxY()) - 6).lightness(), 40)
        << "the callout is black";
    // The target's middle is the menu's middle, so the arrow is at midX; 4 points above its tip it
    // is wide enough to sample.
    EXPECT_LT(image.pixelColor(int(frame.midX()), int(frame.maxY()) - 4).lightness(), 60)
        << "the arrow";
    EXPECT_EQ(image.pixelColor(int(frame.x()) + 2, int(frame.maxY()) - 2), QColor(Qt::white))
        << "beside the arrow";
    EXPECT_EQ(image.pixelColor(int(frame.x()) - 3, int(frame.midY())), QColor(Qt::white))
        << "outside the callout";
    // The separator is two columns: a dark one just left of the second item and a light one at its
    // first column.
    EXPECT_LT(image.pixelColor(int(second.x()) - 1, int(second.midY()) + 8).lightness(), 10)
        << "the separator's dark line";
    EXPECT_GT(image.pixelColor(int(second.x()), int(second.midY()) + 8).lightness(),
        image.pixelColor(int(second.x()) + 4, int(second.midY()) + 8).lightness())
        << "and its light line";
}

} // namespace
