// The screen on a scripted daemon: what it sends, its overlays, toolbar, refreshes and failures.
#include "MouseDriver.h"
#include "ServerViewTest.h"

#include "AddFileViewController.h"
#include "TransmissionRequest.h"
#include "TransmissionUnits.h"

#include "Foundation/Timer.h"
#include "UIKit/AlertView.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/Button.h"
#include "UIKit/Image.h"
#include "UIKit/Label.h"
#include "UIKit/NavigationController.h"
#include "UIKit/ScrollView.h"
#include "UIKit/TableView.h"
#include "UIKit/Toolbar.h"
#include "UIKit/Window.h"
#include "Views/ProgressOverlay.h"

#include <QElapsedTimer>
#include <QImage>

namespace {

using Foundation::Value;

// Compares the pixels, so two separately loaded objects of one picture are equal. When either
// picture is missing the answer is false, which keeps a misspelt file name from passing as a
// match.
bool sameImage(const std::shared_ptr<const UIKit::Image>& image, const std::string& name)
{
    const auto named = UIKit::Image::named(name);
    return image && named && image->qImage() == named->qImage();
}

// Runs the screen against a scripted daemon and checks both sides: the requests that reach the
// daemon, and the overlays, toolbar, alerts and timers the user sees. Answers come from the daemon
// or are posted by tag, and the daemon can be told to hold its answers or to fail. Requests and
// overlays take real time, so tests wait with eventually, and use spin where they must show that
// nothing more happens. Most tests first let the opening overlay go, because the overlay helpers
// expect to find one overlay at a time.
class ServerViewScreenTest : public ServerViewTest {
protected:
    // The toolbar belongs to the navigation controller, which other screens share, and not to the
    // screen under test.
    const std::vector<std::shared_ptr<UIKit::BarButtonItem>>& toolbarItems()
    {
        return m_navigation->toolbar().items();
    }
    // The refresh button sits inside the custom view of slot 6. The result is null when the first
    // subview is no button, and at() throws when the toolbar has not been filled.
    UIKit::Button* refreshButton()
    {
        return dynamic_cast<UIKit::Button*>(
            toolbarItems().at(6)->customView()->subviews().at(0).get());
    }
    // The one overlay up, with that label; none otherwise.
    Views::ProgressOverlay* overlayLabelled(const std::string& label) const
    {
        const auto overlays = overlaysInWindow();
        // Two overlays at once give null as well, so finding a label also proves that no older
        // overlay is still beside it.
        return overlays.size() == 1 && overlays[0]->labelText() == label ? overlays[0] : nullptr;
    }
    // Waits for the overlay of that label, up now, to go; the time it stayed up, in seconds.
    double overlayLifetime(const std::string& label)
    {
        // The clock starts after the overlay went up, so the time comes out slightly short and
        // callers have to allow for that.
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(overlayLabelled(label)) << label << " is up";
        // Both conditions matter: the overlay has left the window, and the screen has let go of
        // its own pointer to it.
        EXPECT_TRUE(eventually([this] { return overlaysInWindow().empty() && !m_screen->hud(); }));
        return double(clock.elapsed()) / 1000;
    }
    std::vector<std::string> alertTexts() const
    {
        std::vector<std::string> texts;
        // The parts are joined as title, message and buttons, so "Error||OK" is an alert with an
        // empty message and one button.
        for (const auto& alert : UIKit::AlertView::visibleAlerts()) {
            texts.push_back(alert->title() + "|" + alert->message());
            for (const auto& button : alert->buttonTitles())
                texts.back() += "|" + button;
        }
        return texts;
    }
};

TEST_F(ServerViewScreenTest, OpeningAsksForTheSessionTheListWithItsFieldsAndTheStatistics)
{
    openScreen();
    EXPECT_EQ(m_daemon.callCount("session-get"), 1);
    EXPECT_EQ(m_daemon.callCount("session-stats"), 1);
    const auto lists = m_daemon.calls("torrent-get");
    ASSERT_EQ(lists.size(), 1u);
    const Value& arguments = lists[0]["arguments"];
    // The tag says which request an answer belongs to; postAnswer uses the same tags to put an
    // answer in by hand.
    EXPECT_EQ(lists[0]["tag"].intValue(), kTagTorrentList);
    EXPECT_TRUE(arguments["ids"].isAbsent()) << "no ids: every torrent";
    EXPECT_EQ(arguments.count(), 1u);
    const Value expected = Value::list(
        { "name", "id", "percentDone", "status", "sizeWhenDone", "totalSize", "haveValid",
            "leftUntilDone", "rateDownload", "rateUpload", "peersKnown", "peersSendingToUs",
            "peersConnected", "errorString", "uploadedEver", "uploadRatio", "addedDate" });
    EXPECT_EQ(arguments["fields"], expected);
    EXPECT_EQ(m_screen->title(), "Scripted daemon");
}

TEST_F(ServerViewScreenTest, RefreshingStaysUpAtLeastAThirdOfASecondAndUntilTheListAnswer)
{
    QElapsedTimer clock;
    // Started before the push, so the time measured includes everything the overlay was up for.
    // The 20 ms taken off allow for timers that fire a little early.
    clock.start();
    openScreen();
    ASSERT_TRUE(eventually([this] { return overlaysInWindow().empty() && !m_screen->hud(); }));
    EXPECT_GE(clock.elapsed(), 300 - 20) << "shown at the push, hidden after its minimum";

    // With the daemon holding its answers, nothing but the overlay's own minimum could take it
    // down.
    m_daemon.setHolding(true);
    m_screen->normalRefreshData();
    ASSERT_TRUE(overlayLabelled("Refreshing"));
    // A refresh sends two requests, one for the list and one for the statistics, and both must be
    // waiting before the time below counts.
    ASSERT_TRUE(eventually([this] { return m_daemon.server().unansweredCount() == 2; }));
    // Half a second is well past the minimum of 300 ms, so an overlay that still stands is waiting
    // for the answer.
    spin(500);
    EXPECT_TRUE(overlayLabelled("Refreshing")) << "no answer yet";
    m_daemon.server().releaseHeldResponses();
    EXPECT_TRUE(eventually([this] { return overlaysInWindow().empty() && !m_screen->hud(); }));
}

TEST_F(ServerViewScreenTest, TheToolbarHasSevenSlotsAndManualRefreshKeepsThemEnabled)
{
    openScreen();
    EXPECT_FALSE(m_navigation->isToolbarHidden());
    EXPECT_EQ(m_navigation->toolbar().barStyle(), UIKit::BarStyle::Black);
    const auto& items = toolbarItems();
    ASSERT_EQ(items.size(), 7u);
    const char* titles[] = { "Settings", "", "Filters", "", "Speed limit", "", "" };
    const char* images[] = { "Settings.png", nullptr, "SortFilterToolbar.png", nullptr,
        "Turtle.png", nullptr, nullptr };
    // Odd slots are spaces. Slot 6 has neither title nor image of its own because its picture is
    // on the button in its custom view, checked after the loop.
    for (std::size_t slot = 0; slot < items.size(); ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_EQ(items[slot]->title(), titles[slot]);
        EXPECT_EQ(items[slot]->isSpace(), slot % 2 == 1);
        if (images[slot]) {
            EXPECT_TRUE(sameImage(items[slot]->image(), images[slot]));
        }
        EXPECT_EQ(items[slot]->style(), UIKit::BarButtonItem::Style::Plain);
        EXPECT_TRUE(items[slot]->isEnabled());
    }
    ASSERT_TRUE(refreshButton());
    EXPECT_TRUE(sameImage(
        refreshButton()->imageForState(UIKit::ControlState::Normal), "RefreshToolbar.png"));
    const auto& add = m_screen->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(add);
    EXPECT_TRUE(sameImage(add->image(), "AddToolbar.png"));

    // The items are checked right after the call, before the event loop has run again, when the
    // refresh is still under way.
    m_screen->normalRefreshData();
    for (const std::size_t slot : { 0, 2, 4 })
        EXPECT_TRUE(items[slot]->isEnabled());
    EXPECT_TRUE(add->isEnabled());
    EXPECT_TRUE(eventually([this] { return overlaysInWindow().empty(); }));
}

TEST_F(ServerViewScreenTest, TheStripFadesInAfterTheFirstListAnswerAndVanishesWhenCovered)
{
    openScreen();
    EXPECT_TRUE(eventually([this] { return m_screen->scrollView()->alpha() == 1; }));
    // The push is not animated and the next line does not wait: the strip has to be gone at once,
    // while its return may take time to fade in.
    m_navigation->pushViewController(std::make_shared<UIKit::ViewController>(), false);
    EXPECT_EQ(m_screen->scrollView()->alpha(), 0);
    m_navigation->popViewControllerAnimated(false);
    EXPECT_TRUE(eventually([this] { return m_screen->scrollView()->alpha() == 1; }))
        << "fades in again";
}

TEST_F(ServerViewScreenTest, AViewLetGoUnderMemoryPressureComesBackWithANewStripAndPullHeader)
{
    openScreen();
    const auto* strip = m_screen->scrollView().get();
    // The warning is sent while another screen covers this one, when its view is out of sight and
    // can be dropped.
    m_navigation->pushViewController(std::make_shared<UIKit::ViewController>(), false);
    m_screen->didReceiveMemoryWarning();
    EXPECT_FALSE(m_screen->isViewLoaded());
    EXPECT_EQ(m_screen->scrollView(), nullptr);
    EXPECT_EQ(m_screen->refreshHeaderView(), nullptr);

    // Counted before the return, so the one extra request at the end can only come from the view
    // that was built again.
    const int lists = m_daemon.callCount("torrent-get");
    m_navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(eventually([this] { return m_screen->isVisible(); }));
    ASSERT_TRUE(m_screen->scrollView());
    EXPECT_NE(m_screen->scrollView().get(), strip);
    EXPECT_NE(m_screen->refreshHeaderView(), nullptr);
    EXPECT_EQ(m_screen->serverView()->tableHeaderView(), m_screen->scrollView().get());
    EXPECT_TRUE(eventually([&] { return m_daemon.callCount("torrent-get") == lists + 1; }))
        << "the new view refreshes";
}

TEST_F(ServerViewScreenTest, EveryActionAnswerAsksForTheListAloneHalfASecondLater)
{
    openScreen();
    ASSERT_TRUE(eventually([this] { return overlaysInWindow().empty(); }));
    for (const int tag : { kTagTorrentStart, kTagTorrentStop, kTagTorrentRemove,
             kTagTorrentReannounce, kTagTorrentAdd, kTagTorrentAddFromLink }) {
        SCOPED_TRACE("tag " + std::to_string(tag));
        const int lists = m_daemon.callCount("torrent-get");
        const int stats = m_daemon.callCount("session-stats");
        QElapsedTimer clock;
        // The clock starts before the answer is posted, so the delay of half a second is measured
        // in full, less 20 ms for timer slack.
        clock.start();
        postAnswer(tag);
        ASSERT_TRUE(eventually([&] { return m_daemon.callCount("torrent-get") == lists + 1; }));
        EXPECT_GE(clock.elapsed(), 500 - 20);
        // A further 100 ms gives a second request the chance to arrive, which the exact count
        // below would then reveal.
        spin(100);
        EXPECT_EQ(m_daemon.callCount("torrent-get"), lists + 1);
        EXPECT_EQ(m_daemon.callCount("session-stats"), stats) << "no statistics";
        EXPECT_TRUE(overlaysInWindow().empty()) << "no overlay";
    }
}

TEST_F(ServerViewScreenTest, APendingDelayedRefreshKeepsAPoppedScreenUntilItHasRun)
{
    openScreen();
    postAnswer(kTagTorrentStart);
    // The test watches through a weak pointer and gives up its own below. With the navigation
    // controller's gone too after the pop, the pending refresh is what keeps the screen alive.
    std::weak_ptr<ServerViewController> screen = m_screen;
    m_navigation->popViewControllerAnimated(false);
    m_screen.reset();
    // The refresh is due after 500 ms, so at 300 ms it is still pending and the screen must exist.
    spin(300);
    EXPECT_FALSE(screen.expired()) << "kept for its delayed refresh";
    EXPECT_TRUE(eventually([&] { return screen.expired(); })) << "and let go once it has run";
}

TEST_F(ServerViewScreenTest, TheSessionAnswerSetsSpeedLimitModeAndUnits)
{
    // The screen is made but not opened, since the session answers are posted by hand here.
    makeScreen();
    postAnswer(kTagSessionGet,
        R"({"alt-speed-enabled":true,"units":{"speed-bytes":1024,"size-bytes":1000}})");
    EXPECT_TRUE(m_screen->turtleMode());
    EXPECT_EQ(m_screen->transmissionUnits()->speedBytes().intValue(), 1024);
    // Holding the old object keeps its address taken, so the comparison below cannot be fooled by
    // a new object in the same place.
    const auto units = m_screen->transmissionUnits();
    postAnswer(kTagSessionGet, R"({"alt-speed-enabled":false})");
    EXPECT_FALSE(m_screen->turtleMode());
    EXPECT_NE(m_screen->transmissionUnits(), units) << "a new units object for every answer";
    // The second answer has no units, and the value reads 0: the 1024 from the first answer is not
    // carried over.
    EXPECT_EQ(m_screen->transmissionUnits()->speedBytes().intValue(), 0);
}

TEST_F(ServerViewScreenTest, TheFirstFailureShowsOneAlertAndHidesTheToolbarForGood)
{
    openScreen();
    ASSERT_TRUE(eventually([this] { return overlaysInWindow().empty(); }));
    // Automatic refresh is on before the failure so that there is a timer for the failure to stop.
    m_screen->enableAutoRefresh(true);
    m_daemon.setFailing(true);
    m_screen->normalRefreshData();
    ASSERT_TRUE(eventually([this] { return m_screen->gotError(); }));
    EXPECT_EQ(alertTexts(), std::vector<std::string> { "Error||OK" })
        << "an unsuccessful answer has no description";
    EXPECT_TRUE(m_navigation->isToolbarHidden());
    for (const std::size_t slot : { 0, 2, 4 })
        EXPECT_FALSE(toolbarItems()[slot]->isEnabled());
    EXPECT_TRUE(toolbarItems()[6]->isEnabled()) << "the refresh item is never disabled";
    EXPECT_FALSE(m_screen->navigationItem().rightBarButtonItem()->isEnabled());
    // Timer and mark part ways here: the failure removes the timer, but autoRefreshEnabled still
    // says true, so the mark alone does not prove that refreshes are running.
    EXPECT_EQ(m_screen->autoRefreshTimer(), nullptr) << "the timer stops";
    EXPECT_TRUE(m_screen->autoRefreshEnabled()) << "the mark stays on";
    EXPECT_TRUE(eventually([this] { return overlaysInWindow().empty(); })) << "Refreshing ended";

    m_screen->normalRefreshData();
    // The third list request is this one, after those of the opening and of the first failure.
    // Once the overlay has gone as well, the second failure has been dealt with, and the pause
    // gives a late alert time to appear.
    ASSERT_TRUE(eventually(
        [this] { return m_daemon.callCount("torrent-get") >= 3 && overlaysInWindow().empty(); }));
    spin(200);
    EXPECT_EQ(alertTexts().size(), 1u) << "a second failure, no second alert";

    m_navigation->pushViewController(std::make_shared<UIKit::ViewController>(), false);
    m_navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(eventually([this] { return m_screen->isVisible(); }));
    // The pause leaves time for a toolbar that would be brought back shortly after the screen
    // appears.
    spin(400);
    EXPECT_TRUE(m_navigation->isToolbarHidden()) << "hidden on every appearance";
}

TEST_F(ServerViewScreenTest, AFailureWhileAScreenCoversThisOneStillHidesTheSharedToolbar)
{
    openScreen();
    auto cover = std::make_shared<UIKit::ViewController>();
    m_navigation->pushViewController(cover, false);
    // Shown by hand, because leaving the screen hides the toolbar and the failure would otherwise
    // have nothing to hide.
    m_navigation->setToolbarHidden(false, false);
    m_daemon.setFailing(true);
    m_screen->autoRefreshData();
    ASSERT_TRUE(eventually([this] { return m_screen->gotError(); }));
    EXPECT_TRUE(m_navigation->isToolbarHidden());
    EXPECT_EQ(alertTexts().size(), 1u);
}

TEST_F(ServerViewScreenTest, AutomaticRefreshRunsOnOneTimerOfTheRecordsPeriodWithoutOverlay)
{
    // The argument is the refresh period in seconds, given as text; one second keeps the wait for
    // the timer short.
    openScreen("1");
    ASSERT_TRUE(eventually([this] { return overlaysInWindow().empty(); }));
    m_screen->enableAutoRefresh(true);
    EXPECT_TRUE(overlayLabelled("Auto refresh ON"));
    EXPECT_TRUE(m_screen->autoRefreshEnabled());
    ASSERT_TRUE(m_screen->autoRefreshTimer());
    EXPECT_EQ(m_screen->autoRefreshTimer()->timeInterval(), 1);
    EXPECT_EQ(m_screen->autoRefreshTimer()->mode(), Foundation::RunLoopMode::Default);
    EXPECT_TRUE(sameImage(
        refreshButton()->imageForState(UIKit::ControlState::Normal), "AutoRefreshToolbar.png"));
    // The message about switching on has to be gone first, or it would be taken for an overlay of
    // the automatic refresh below.
    ASSERT_TRUE(eventually([this] { return overlaysInWindow().empty(); }));

    const int lists = m_daemon.callCount("torrent-get");
    const int stats = m_daemon.callCount("session-stats");
    ASSERT_TRUE(eventually([&] { return m_daemon.callCount("torrent-get") == lists + 1; }, 3000));
    EXPECT_TRUE(eventually([&] { return m_daemon.callCount("session-stats") == stats + 1; }));
    EXPECT_TRUE(overlaysInWindow().empty()) << "an automatic refresh shows nothing";
    EXPECT_TRUE(toolbarItems()[0]->isEnabled());

    // Enabling twice must keep the running timer. A second one beside it would double the
    // requests, and a restarted one would put off the next refresh.
    const auto* timer = m_screen->autoRefreshTimer();
    m_screen->enableAutoRefresh(true);
    EXPECT_EQ(m_screen->autoRefreshTimer(), timer) << "no change, nothing done";
    EXPECT_TRUE(overlaysInWindow().empty());

    m_screen->enableAutoRefresh(false);
    EXPECT_TRUE(overlayLabelled("Auto refresh OFF"));
    EXPECT_EQ(m_screen->autoRefreshTimer(), nullptr);
    EXPECT_FALSE(m_screen->autoRefreshEnabled());
    EXPECT_TRUE(sameImage(
        refreshButton()->imageForState(UIKit::ControlState::Normal), "RefreshToolbar.png"));
}

TEST_F(ServerViewScreenTest, EachLongPressOnRefreshTogglesAutomaticRefreshOnceAndIsNoTap)
{
    openScreen("60"); // no automatic refresh comes during the test
    ASSERT_TRUE(eventually([this] { return overlaysInWindow().empty(); }));
    UIKit::View& refresh = *toolbarItems().at(6)->customView();
    // The point is given in the custom view's own coordinates and converted to the window's, which
    // is where the mouse driver presses.
    const UIKit::Point centre = refresh.convertPointToView({ 30, 16 }, nullptr);
    MouseDriver mouse(*m_window);
    const int lists = m_daemon.callCount("torrent-get");
    for (const bool on : { true, false }) {
        SCOPED_TRACE(on ? "first press" : "second press");
        mouse.press(centre);
        // The toggle has to come while the button is still held down; the release follows later.
        ASSERT_TRUE(eventually([&] { return m_screen->autoRefreshEnabled() == on; }));
        // Holding on for another 300 ms would show a press that toggles again and again.
        spin(300);
        mouse.release(centre);
        EXPECT_EQ(m_screen->autoRefreshEnabled(), on) << "one toggle per press";
        EXPECT_TRUE(overlayLabelled(on ? "Auto refresh ON" : "Auto refresh OFF"));
        ASSERT_TRUE(eventually([this] { return overlaysInWindow().empty(); }));
    }
    // The release must not count as a tap, which would have asked for the list.
    EXPECT_EQ(m_daemon.callCount("torrent-get"), lists) << "the press was no tap on Refresh";
}

TEST_F(ServerViewScreenTest, AnIntervalBelowOneSecondRefreshesAtTheDefaultThreeSeconds)
{
    // The texts cover zero, a negative number, a fraction just below one, something that is no
    // number and nothing at all. Each of them has to end at 3 seconds, since a timer with a zero
    // or negative period would flood the daemon.
    for (const char* interval : { "0", "-5", "abc", "0.9", "" }) {
        SCOPED_TRACE(interval);
        makeScreen(interval);
        m_screen->enableAutoRefresh(true);
        ASSERT_TRUE(m_screen->autoRefreshTimer());
        EXPECT_EQ(m_screen->autoRefreshTimer()->timeInterval(), 3);
        // Switched off so that the timer does not go on after the next round makes another screen.
        m_screen->enableAutoRefresh(false);
    }
    makeScreen("7");
    m_screen->enableAutoRefresh(true);
    EXPECT_EQ(m_screen->autoRefreshTimer()->timeInterval(), 7);
}

TEST_F(
    ServerViewScreenTest, LeavingWithAutomaticRefreshOnSwitchesItOffAndTheReturnRebuildsTheToolbar)
{
    openScreen();
    m_screen->enableAutoRefresh(true);
    m_navigation->pushViewController(std::make_shared<UIKit::ViewController>(), false);
    // Leaving switches automatic refresh off in the usual way, message included, so the timer does
    // not run on behind the other screen.
    EXPECT_TRUE(overlayLabelled("Auto refresh OFF"));
    EXPECT_FALSE(m_screen->autoRefreshEnabled());
    EXPECT_EQ(m_screen->autoRefreshTimer(), nullptr);
    EXPECT_TRUE(m_navigation->isToolbarHidden());
    m_navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(eventually([this] { return !m_navigation->isToolbarHidden(); }));
    // The icon is checked as well as the toolbar, since a rebuilt button has to show that
    // automatic refresh is now off.
    EXPECT_TRUE(sameImage(
        refreshButton()->imageForState(UIKit::ControlState::Normal), "RefreshToolbar.png"));
}

TEST_F(ServerViewScreenTest, ImageOverlaysStayUpForTheirMinimumAndANewOverlayEndsTheHeldOne)
{
    openScreen();
    ASSERT_TRUE(eventually([this] { return overlaysInWindow().empty(); }));
    m_screen->showHudWithImage(UIKit::Image::named("Check.png"), "Settings saved", 0.8f);
    const auto* saved = m_screen->hud().get();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->mode(), Views::ProgressOverlayMode::CustomView);
    EXPECT_EQ(saved->animationType(), Views::ProgressOverlayAnimation::Zoom);
    // The 0.05 s allow for the clock in overlayLifetime starting after the overlay was already up.
    EXPECT_GE(overlayLifetime("Settings saved"), 0.8 - 0.05);

    // The refresh overlay is replaced straight away, while its own minimum is still running.
    m_screen->showRefresh(true, true);
    m_screen->showHudWithImage(UIKit::Image::named("TurtleHUD.png"), "Speed limit ON", 0.8f);
    EXPECT_TRUE(overlayLabelled("Speed limit ON")) << "Refreshing has gone from the window";
    EXPECT_EQ(m_screen->hud()->labelText(), "Speed limit ON");
    // The replaced overlay must not linger or leave the screen with a stale pointer: in the end
    // both the window and hud() are empty.
    EXPECT_TRUE(eventually([this] { return overlaysInWindow().empty() && !m_screen->hud(); }));
}

TEST_F(ServerViewScreenTest, TheSpeedLimitSwitchFlipsAtOnceAndTellsTheDaemon)
{
    openScreen();
    ASSERT_TRUE(eventually([this] { return overlaysInWindow().empty(); }));
    toolbarItems()[4]->performAction();
    // Checked without waiting, so the mode has changed before the daemon can have answered.
    EXPECT_TRUE(m_screen->turtleMode());
    EXPECT_TRUE(overlayLabelled("Speed limit ON"));
    ASSERT_TRUE(eventually([this] { return m_daemon.callCount("session-set") == 1; }));
    // The first message must go before the second tap, so that the next label checked belongs to
    // that tap.
    ASSERT_TRUE(eventually([this] { return overlaysInWindow().empty(); }));
    toolbarItems()[4]->performAction();
    EXPECT_FALSE(m_screen->turtleMode());
    EXPECT_TRUE(overlayLabelled("Speed limit OFF"));
    ASSERT_TRUE(eventually([this] { return m_daemon.callCount("session-set") == 2; }));
    const auto sets = m_daemon.calls("session-set");
    // The daemon is sent the numbers 1 and 0 here, not true and false.
    EXPECT_EQ(
        sets[0]["arguments"], Value::dictionary({ { "alt-speed-enabled", Value::integer(1) } }));
    EXPECT_EQ(
        sets[1]["arguments"], Value::dictionary({ { "alt-speed-enabled", Value::integer(0) } }));
}

TEST_F(ServerViewScreenTest, TheAddButtonOpensTheLinkScreenForThisServerAndApplySendsTheLink)
{
    openScreen();
    ASSERT_TRUE(eventually([this] { return overlaysInWindow().empty(); }));
    m_screen->navigationItem().rightBarButtonItem()->performAction();
    // Waits until the presented screen is visible and not just set, so that its contents can be
    // checked and it can be closed again later.
    ASSERT_TRUE(eventually([this] {
        return m_navigation->modalViewController()
            && m_navigation->modalViewController()->isVisible();
    }));
    auto* addFile = dynamic_cast<AddFileViewController*>(m_navigation->modalViewController().get());
    ASSERT_TRUE(addFile);
    EXPECT_TRUE(addFile->addFromLinkMode());
    // Compares addresses: the link screen works on the same settings object as this screen's
    // requests, not on a copy.
    EXPECT_EQ(addFile->servSettings(), m_screen->btrequest()->tRequest().serverSettings().get());
    EXPECT_EQ(addFile->delegate(), m_screen.get());

    // Calls the delegate method directly in place of a tap on Apply; the link is sent to the
    // daemon as the "filename" argument.
    m_screen->addFileDidClickApply(nullptr, "http://example.org/some.torrent");
    ASSERT_TRUE(eventually([this] { return m_daemon.callCount("torrent-add") == 1; }));
    EXPECT_EQ(m_daemon.calls("torrent-add")[0]["arguments"],
        Value::dictionary({ { "filename", "http://example.org/some.torrent" } }));
    EXPECT_TRUE(eventually([this] { return !m_navigation->modalViewController(); }));
    const int lists = m_daemon.callCount("torrent-get");
    EXPECT_TRUE(eventually([&] { return m_daemon.callCount("torrent-get") == lists + 1; }))
        << "the delayed refresh";
}

} // namespace
