// What the user does to the torrents and the daemon from the list, on a scripted daemon: the
// long-press menu, the remove sheet, the details, session settings and filter screens.
#include "ServerViewUserTest.h"

#include "ControlsMenuItem.h"
#include "FileDetailsViewController.h"
#include "FilterSortViewController.h"
#include "ServerFilter.h"
#include "ServerHeaderView.h"
#include "ServerSort.h"
#include "SessionSettingsViewController.h"
#include "TorrentCell.h"
#include "TorrentInfo.h"

#include "UIKit/ActionSheet.h"
#include "UIKit/AlertView.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/Control.h"
#include "UIKit/Image.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"
#include "UIKit/LongPressGestureRecognizer.h"
#include "UIKit/MenuController.h"
#include "UIKit/NavigationController.h"
#include "UIKit/ScrollView.h"
#include "UIKit/SearchBar.h"
#include "UIKit/TableView.h"
#include "UIKit/TargetAction.h"
#include "UIKit/Toolbar.h"
#include "UIKit/Window.h"
#include "Views/ProgressOverlay.h"

#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <optional>

namespace {

using Foundation::Value;
using UIKit::IndexPath;
using UIKit::MenuController;

// Ids by which the daemon knows the torrents; requests name a torrent by its id, never by its row.
constexpr int kAlpha = 1;
constexpr int kBravo = 2;

// Downloading, seeding (uploading, so also active), stopped and checking.
QByteArray fourTorrents()
{
    // Under the grouped filter each of these lands in a section of its own, so Alpha, Bravo,
    // Charlie and Delta are row 0 of sections 0, 1, 2 and 3. The tests below address them that
    // way; changing a status here moves a torrent to another section.
    return torrentsArguments(
        { torrentJson(kAlpha, "Alpha", 4), torrentJson(kBravo, "Bravo", 6, ",\"rateUpload\":5"),
            torrentJson(3, "Charlie", 0), torrentJson(4, "Delta", 2) });
}

// The daemon's "ids" argument is a list even when a single torrent is meant.
Value idList(int id)
{
    return Value::list({ Value::integer(id) });
}

// Scripts the daemon's answer to torrent-get and checks what the screen sends back. A test marks
// the requests seen so far, lets the user act, and then compares those that came after the mark
// with the expected ones.
class ServerViewActionsTest : public ServerViewUserTest {
protected:
    void SetUp() override
    {
        ServerViewTest::SetUp();
        // Set before a test opens the screen, so that the first refresh already brings the four
        // torrents.
        m_daemon.setArguments("torrent-get", fourTorrents());
    }
    // Opens the list and waits until nothing covers its rows.
    void openList()
    {
        openScreen();
        ASSERT_TRUE(eventually([this] { return overlaysInWindow().empty(); }));
    }
    // What the daemon was asked to do with torrents: "method ids [delete-local-data]".
    std::vector<Value> actionCalls()
    {
        std::vector<Value> found;
        for (const Value& call : m_daemon.calls()) {
            const std::string method = call["method"].text();
            // Only requests that act on torrents are kept. List refreshes and details requests may
            // arrive between them at any moment and must not upset the comparison.
            if (method == "torrent-start" || method == "torrent-stop" || method == "torrent-remove"
                || method == "torrent-reannounce")
                found.push_back(Value::list({ method, call["arguments"] }));
        }
        return found;
    }
    static Value action(const char* method, int id)
    {
        return Value::list({ method, Value::dictionary({ { "ids", idList(id) } }) });
    }
    // Keeping the data is sent as an explicit 0, not by leaving the argument out. The whole
    // arguments dictionary is compared, so a missing or additional entry would fail the test.
    static Value removal(int id, int deleteLocalData)
    {
        return Value::list({ "torrent-remove",
            Value::dictionary({ { "ids", idList(id) },
                { "delete-local-data", Value::integer(deleteLocalData) } }) });
    }
    // The daemon's list becomes `torrents` and the screen hears it at once, as from a refresh;
    // the delayed refresh after an action then brings the same list.
    void listBecomes(const QByteArray& torrents)
    {
        m_daemon.setArguments("torrent-get", torrents);
        postAnswer(kTagTorrentList, torrents);
    }
    // The list requests (not the details' torrent-get) the daemon has had.
    int listRequests()
    {
        int count = 0;
        // The tag tells the two uses of torrent-get apart; the comparison adds 1 for a list
        // request and 0 for one from the details.
        for (const Value& call : m_daemon.calls("torrent-get"))
            count += call["tag"].intValue() == kTagTorrentList;
        return count;
    }
    // From now on expectActions looks only at what comes next.
    void markActions() { m_actionsSeen = actionCalls().size(); }
    // Waits until the daemon has been sent `expected` since the mark and checks that nothing else
    // came with it.
    void expectActions(const std::vector<Value>& expected)
    {
        // Reads the log anew on each call, because eventually() polls it while requests are still
        // arriving. The mark is limited to the size of the log, so a log shorter than the mark
        // gives an empty range instead of an iterator past the end.
        const auto since = [this] {
            const std::vector<Value> all = actionCalls();
            return std::vector<Value>(
                all.begin() + std::ptrdiff_t(std::min(m_actionsSeen, all.size())), all.end());
        };
        // When nothing is expected there is no arrival to wait for, so a stray request is given
        // some time to show up before the comparison.
        if (expected.empty())
            spin(300);
        else
            EXPECT_TRUE(eventually([&] { return since().size() >= expected.size(); }));
        // The wait ends at "at least as many"; this exact comparison then catches a surplus
        // request, a wrong order or a wrong argument.
        EXPECT_EQ(since(), expected);
        // Moves the mark past what was just checked, so that the next call does not meet the same
        // requests again.
        markActions();
    }

    // How many entries of actionCalls() are already accounted for. Starting at 0, it makes a first
    // check without a mark cover everything sent since the test began.
    std::size_t m_actionsSeen = 0;
};

TEST_F(ServerViewActionsTest, TheMenuOffersResumeOrPauseByTheTorrentsStatus)
{
    openList();
    const std::vector<std::string> stopped { "Resume", "Remove", "Reannounce", "Details" };
    const std::vector<std::string> running { "Pause", "Remove", "Reannounce", "Details" };
    const std::vector<std::string> other { "Remove", "Reannounce", "Details" };
    // Statuses 0 and 16 offer Resume, while 4, 6 and 8 offer Pause. Any other code, -1 included,
    // gets neither, but keeps the three items that do not depend on the status.
    const struct {
        int status;
        std::vector<std::string> offered;
    } cases[] = { { 0, stopped }, { 16, stopped }, { 4, running }, { 6, running }, { 8, running },
        { 1, other }, { 2, other }, { 3, other }, { 5, other }, { -1, other } };
    for (const auto& testCase : cases) {
        SCOPED_TRACE("status " + std::to_string(testCase.status));
        // A lone torrent is row 0 of the first section whichever group its status puts it in, so
        // the press below finds it in every pass.
        listBecomes(torrentsArguments({ torrentJson(7, "Only", testCase.status) }));
        ASSERT_TRUE(longPressRow(IndexPath::indexPathForRow(0, 0)));
        EXPECT_EQ(shownTitles(), testCase.offered);
        // Closed without animation, so that the titles read in the next pass belong to a newly
        // opened menu.
        menu().setMenuVisible(false, false);
    }
}

TEST_F(
    ServerViewActionsTest, ALongPressMakesTheScreenFirstResponderWithFiveItemsCarryingThePressedRow)
{
    // Enough rows in one flat list that the pressed one lies below a scroll.
    std::vector<QByteArray> torrents;
    // Ids follow the names, "Torrent 1" to "Torrent 9", so the sorted row number is always one
    // less than the id.
    for (int id = 1; id <= 9; ++id)
        torrents.push_back(torrentJson(id, "Torrent " + std::to_string(id), 4));
    m_daemon.setArguments("torrent-get", torrentsArguments(torrents));
    openList();
    // The default filter groups the rows into sections; this one gives a single flat section, in
    // which row 5 can be counted on to be the sixth torrent.
    auto all = std::make_shared<ServerFilter>();
    all->setFilterType(kFilterAll);
    m_screen->setCurrentFilter(all);
    m_screen->filterData();
    const IndexPath pressed = IndexPath::indexPathForRow(5, 0);
    m_table->scrollToRowAtIndexPath(pressed, UIKit::TableViewScrollPosition::Middle, false);
    // Guards the setup: without a real scroll, the check of the menu's position would not show
    // that the content offset is taken into account.
    ASSERT_GT(m_table->contentOffset().y, 0);

    ASSERT_TRUE(longPressRow(pressed));
    EXPECT_TRUE(m_screen->isFirstResponder());
    const char* const titles[] = { "Resume", "Pause", "Remove", "Reannounce", "Details" };
    const char* const actions[] = { "instantActionResume:", "instantActionPause:",
        "instantActionRemove:", "instantActionReannounce:", "instantActionDetails:" };
    // The menu holds all five items, Resume and Pause together. What the user sees is narrowed
    // down afterwards by canPerformAction, which is why shownTitles() gives fewer.
    const auto& items = menu().menuItems();
    ASSERT_EQ(items.size(), 5u);
    for (std::size_t index = 0; index < items.size(); ++index) {
        // The plain menu item has no place for a torrent. The row and id travel in this subclass,
        // and the action later works from them.
        const auto* item = dynamic_cast<const ControlsMenuItem*>(items[index].get());
        ASSERT_TRUE(item);
        EXPECT_EQ(item->title(), titles[index]);
        EXPECT_EQ(item->action(), actions[index]);
        EXPECT_EQ(item->indexPath(), pressed);
        // Row 5 counts from zero, so it is the sixth torrent, with id 6.
        EXPECT_EQ(item->torrentID(), Value::integer(6));
    }
    // Converting to a null view gives window coordinates, the system in which the menu's frame is
    // compared.
    const UIKit::Rect row
        = m_table->convertRectToView(m_table->rectForRowAtIndexPath(pressed), nullptr);
    // The menu stands above the point it refers to. For a row whose top is at 200, its lower edge
    // is expected at 215.
    EXPECT_EQ(menu().menuFrame().maxY(), row.y() + 15)
        << "pointing at the row moved 15 points down";
    // As first responder the screen is also asked about the standard editing commands; unless it
    // refuses them, they would appear among its own items.
    for (const char* edit : { "select:", "copy:", "paste:", "cut:", "selectAll:" })
        EXPECT_FALSE(m_screen->canPerformAction(edit, &menu())) << edit;

    tapItem("Pause");
    expectActions({ action("torrent-stop", 6) });
}

TEST_F(ServerViewActionsTest, NoMenuWhileSearchingNorBelowTheLastRow)
{
    m_daemon.setArguments("torrent-get", torrentsArguments({ torrentJson(kAlpha, "Alpha", 4) }));
    openList();
    // A recognizer over the whole table reaches the space below the rows.
    m_table->addGestureRecognizer(std::make_shared<UIKit::LongPressGestureRecognizer>(
        UIKit::targetAction(*m_screen, &ServerViewController::handleLongPressOnCell)));
    // The only row, in window coordinates. The press lands 10 points below its end, and the
    // assertion on 20 points of room makes sure that this is still inside the table.
    const UIKit::Rect last = m_table->convertRectToView(
        m_table->rectForRowAtIndexPath(IndexPath::indexPathForRow(0, 0)), nullptr);
    const UIKit::Rect table = m_table->convertRectToView(m_table->bounds(), nullptr);
    ASSERT_LT(last.maxY() + 20, table.maxY()) << "there is room below the last row";
    EXPECT_FALSE(longPressAt({ 160, last.maxY() + 10 }, *m_table));

    UIKit::ScrollView& strip = *m_screen->scrollView();
    // Moving the strip from code causes no deceleration, so the delegate call that tells the
    // screen about the new page is made by hand.
    strip.setContentOffset({ strip.frame().width(), 0 });
    m_screen->scrollViewDidEndDecelerating(strip);
    QTest::keyClicks(m_screen->searchBar()->widget()->findChild<QLineEdit*>(), "al");
    ASSERT_TRUE(m_screen->searching());
    // "al" has to match Alpha. With no row left to press, the missing menu would prove nothing
    // about searching.
    ASSERT_GT(m_table->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(longPressRow(IndexPath::indexPathForRow(0, 0)));
    expectActions({});
}

TEST_F(ServerViewActionsTest, TheRemoveSheetAsksAboutThePressedTorrentAndSendsWhatItsButtonSays)
{
    openList();
    // Button 0 deletes the local data as well, button 1 only takes the torrent off the server, and
    // button 2 cancels and must send nothing.
    const struct {
        int button;
        std::vector<Value> sent;
    } cases[] = { { 0, { removal(kBravo, 1) } }, { 1, { removal(kBravo, 0) } }, { 2, {} } };
    for (const auto& testCase : cases) {
        SCOPED_TRACE("button " + std::to_string(testCase.button));
        markActions();
        const auto sheet = openRemoveSheet(IndexPath::indexPathForRow(0, 1));
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->title(), "Bravo");
        EXPECT_EQ(sheet->actionSheetStyle(), UIKit::ActionSheetStyle::BlackOpaque);
        ASSERT_EQ(sheet->numberOfButtons(), 3);
        EXPECT_EQ(sheet->buttonTitleAtIndex(0), "Remove and delete local data");
        EXPECT_EQ(sheet->buttonTitleAtIndex(1), "Remove from server");
        EXPECT_EQ(sheet->buttonTitleAtIndex(2), "Cancel");
        EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
        EXPECT_EQ(sheet->cancelButtonIndex(), 2);
        EXPECT_EQ(sheet->delegate(), m_screen.get());
        // The id is remembered when the sheet opens, so the answer given later does not depend on
        // what the pressed row holds by then.
        EXPECT_EQ(m_screen->torrentIDremove(), Value::integer(kBravo));
        // A fatal failure inside a helper returns only from the helper; the wrapper makes it end
        // the test too.
        ASSERT_NO_FATAL_FAILURE(tapSheetButton(*sheet, testCase.button));
        expectActions(testCase.sent);
    }
}

TEST_F(ServerViewActionsTest, ResumePauseAndReannounceSendTheirRequestForThePressedTorrent)
{
    openList();
    // Each item is tried on a torrent whose status offers it: Charlie is stopped, Alpha is
    // downloading, and Delta, which is checking, still allows Reannounce.
    const struct {
        IndexPath row;
        const char* item;
        Value sent;
    } cases[] = { { IndexPath::indexPathForRow(0, 2), "Resume", action("torrent-start", 3) },
        { IndexPath::indexPathForRow(0, 0), "Pause", action("torrent-stop", kAlpha) },
        { IndexPath::indexPathForRow(0, 3), "Reannounce", action("torrent-reannounce", 4) } };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.item);
        markActions();
        ASSERT_TRUE(longPressRow(testCase.row));
        tapItem(testCase.item);
        expectActions({ testCase.sent });
    }
}

TEST_F(ServerViewActionsTest, AnItemChosenAfterTheListChangedActsOnThePressedTorrentOrOnNothing)
{
    openList();
    const IndexPath first = IndexPath::indexPathForRow(0, 0);
    // A new download that sorts first takes the pressed position.
    const QByteArray alphaMoved
        = torrentsArguments({ torrentJson(9, "Aardvark", 4), torrentJson(kAlpha, "Alpha", 4) });
    // Aardvark is stopped here on purpose. Judged by position, it would make Resume available,
    // which the check of canPerformAction below rules out.
    const QByteArray alphaGone = torrentsArguments({ torrentJson(9, "Aardvark", 0) });

    ASSERT_TRUE(longPressRow(first));
    listBecomes(alphaMoved);
    // Makes sure that the pressed position really has changed hands. Pause must then stop id 1,
    // the torrent that was pressed, and not id 9, which now sits there.
    ASSERT_EQ(m_screen->torrentAtIndexPath(first)->name().text(), "Aardvark");
    tapItem("Pause");
    expectActions({ action("torrent-stop", kAlpha) });

    listBecomes(fourTorrents());
    markActions();
    ASSERT_TRUE(longPressRow(first));
    listBecomes(alphaGone);
    EXPECT_FALSE(m_screen->canPerformAction("instantActionResume:", &menu()))
        << "the stopped torrent now at the position is not the pressed one";
    tapItem("Reannounce");
    expectActions({});
    ASSERT_TRUE(menu().menuItems().size() == 5);
    // Called directly while the menu's items still carry the vanished torrent, so the actions
    // themselves have to notice that it is gone.
    m_screen->instantActionDetails(menu());
    m_screen->instantActionRemove(menu());
    EXPECT_EQ(m_navigation->topViewController(), m_screen) << "no details of another torrent";
    EXPECT_TRUE(UIKit::ActionSheet::visibleSheets().empty()) << "no sheet for another torrent";

    // The same change of list, now while the remove sheet is open. If Alpha has only moved, its
    // removal is sent by id; if it has left the list, the confirmed sheet sends nothing.
    for (const bool gone : { false, true }) {
        SCOPED_TRACE(gone ? "removed meanwhile" : "moved meanwhile");
        listBecomes(fourTorrents());
        markActions();
        const auto sheet = openRemoveSheet(first);
        ASSERT_TRUE(sheet);
        listBecomes(gone ? alphaGone : alphaMoved);
        ASSERT_NO_FATAL_FAILURE(tapSheetButton(*sheet, 1));
        expectActions(gone ? std::vector<Value> {} : std::vector<Value> { removal(kAlpha, 0) });
    }
}

TEST_F(ServerViewActionsTest, TheDisclosureButtonAndTheDetailsItemPushTheTorrentsDetails)
{
    openList();
    // Both ways into the details have to end in the same state, so they share the checks.
    for (const bool fromMenu : { false, true }) {
        SCOPED_TRACE(fromMenu ? "menu" : "disclosure button");
        const IndexPath bravo = IndexPath::indexPathForRow(0, 1);
        if (fromMenu) {
            ASSERT_TRUE(longPressRow(bravo));
            tapItem("Details");
        } else {
            tapDisclosure(bravo);
        }
        ASSERT_TRUE(eventually([this] { return pushedDetails() && pushedDetails()->isVisible(); }));
        FileDetailsViewController& details = *pushedDetails();
        EXPECT_EQ(details.title(), "File details");
        // The list is the delegate, through which the details report a status button or an apply
        // back to it.
        EXPECT_EQ(details.delegate(), m_screen.get());
        EXPECT_EQ(details.fileid(), Value::integer(kBravo));
        EXPECT_EQ(details.transmissionUnits(), m_screen->transmissionUnits());
        EXPECT_EQ(details.nibName(), "FileDetailsView");
        // The request goes out some time after the screen appears, so it is waited for. It must
        // carry the details' tag and ask for Bravo alone.
        EXPECT_TRUE(eventually([this] {
            const auto gets = m_daemon.calls("torrent-get");
            return !gets.empty() && gets.back()["tag"].intValue() == kTagFileDetails
                && gets.back()["arguments"]["ids"] == idList(kBravo);
        })) << "through the list's own request object";
        // Back to the list without animation, so that the second way starts where the first one
        // did.
        m_navigation->popViewControllerAnimated(false);
        ASSERT_TRUE(listOnTop());
    }
}

TEST_F(ServerViewActionsTest, AfterAFailureTheDetailsNoLongerOpenButTheMenuStillWorks)
{
    openList();
    m_daemon.setFailing(true);
    m_screen->normalRefreshData();
    // Waits for both the error flag and the end of the overlays, since the presses below need
    // uncovered rows.
    ASSERT_TRUE(eventually([this] { return m_screen->gotError() && overlaysInWindow().empty(); }));
    UIKit::AlertView::removeAll();
    // The daemon answers again, so what keeps the details shut below is the failure the screen has
    // noted, not a request failing at that moment.
    m_daemon.setFailing(false);
    markActions();

    tapDisclosure(IndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(longPressRow(IndexPath::indexPathForRow(0, 0)));
    tapItem("Details");
    // A screen that is not pushed cannot be waited for, so a late push gets time to happen before
    // the top screen is checked.
    spin(300);
    EXPECT_EQ(m_navigation->topViewController(), m_screen);
    ASSERT_TRUE(longPressRow(IndexPath::indexPathForRow(0, 0)));
    tapItem("Pause");
    expectActions({ action("torrent-stop", kAlpha) });
}

TEST_F(ServerViewActionsTest, EachStatusCodeOfTheDetailsPopsThemSendsItsRequestAndReloadsTheTable)
{
    openList();
    // Codes 6 and 0 stand for no request: the details are still popped and the table reloaded, but
    // nothing goes to the daemon.
    const struct {
        int code;
        std::vector<Value> sent;
    } cases[] = { { kStatusControlResume, { action("torrent-start", kAlpha) } },
        { kStatusControlPause, { action("torrent-stop", kAlpha) } },
        { kStatusControlRemove, { removal(kAlpha, 0) } },
        { kStatusControlRemoveWithData, { removal(kAlpha, 1) } },
        { kStatusControlReannounce, { action("torrent-reannounce", kAlpha) } }, { 6, {} },
        { 0, {} } };
    const IndexPath alpha = IndexPath::indexPathForRow(0, 0);
    for (const auto& testCase : cases) {
        SCOPED_TRACE("code " + std::to_string(testCase.code));
        tapDisclosure(alpha);
        ASSERT_TRUE(eventually([this] { return pushedDetails() && pushedDetails()->isVisible(); }));
        markActions();
        // Changed behind the table's back: only a reload shows it.
        m_screen->downloadingList()->at(0)->setName(
            Value("Alpha " + std::to_string(testCase.code)));
        // Counted before the click, so that the refresh expected afterwards cannot be mistaken for
        // an earlier one.
        const int lists = listRequests();
        m_screen->didClickStatusControlButton(testCase.code, kAlpha);
        ASSERT_TRUE(listOnTop()) << "popped";
        // A reload puts its new cells in place during layout, so layout is forced before a cell is
        // asked for. The name is read ahead of the delayed refresh, which brings back the daemon's
        // plain "Alpha".
        m_window->layoutIfNeeded();
        const auto cell
            = std::dynamic_pointer_cast<TorrentCell>(m_table->cellForRowAtIndexPath(alpha));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->torrentName()->text(), "Alpha " + std::to_string(testCase.code));
        expectActions(testCase.sent);
        // A refresh is awaited only where a request was sent, because it follows the action and
        // not the pop.
        if (!testCase.sent.empty()) {
            EXPECT_TRUE(eventually([&] { return listRequests() > lists; }))
                << "the delayed refresh";
        }
    }
}

TEST_F(ServerViewActionsTest, AppliedDetailsPopTheScreenAndSaySettingsSaved)
{
    openList();
    tapDisclosure(IndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(eventually([this] { return pushedDetails() && pushedDetails()->isVisible(); }));
    // The loading overlay has to be gone first, or it could be confused with the confirmation
    // looked for next.
    ASSERT_TRUE(eventually([this] { return overlaysInWindow().empty(); }))
        << "the details have loaded";
    m_screen->didClickApply();
    EXPECT_TRUE(imageOverlayShown("Settings saved", "Check.png"));
    EXPECT_TRUE(listOnTop());
    // The small tolerance absorbs the rounding of 0.8 as a floating-point number.
    EXPECT_GE(m_screen->hud()->minShowTime(), 0.8f - 1e-6f);
}

TEST_F(ServerViewActionsTest,
    TheSettingsButtonPresentsTheSessionSettingsAndTheirApplySetsSpeedLimitMode)
{
    openList();
    UIKit::View& indicator = *m_screen->serverHeader()->turtleIndicator();
    // On comes before off, so that both passes change the indicator; the final off is also the
    // state that the cancel below must leave alone.
    for (const bool mode : { true, false }) {
        SCOPED_TRACE(mode ? "saved with the alternative limit on" : "saved with it off");
        tapBarItem(*toolbarItems()[0]);
        auto* settings = presented<SessionSettingsViewController>();
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->delegate(), m_screen.get());
        // Compares addresses: the settings screen must work with the list's own request object,
        // not with another one like it.
        EXPECT_EQ(&settings->btreq(), m_screen->btrequest().get());
        EXPECT_EQ(settings->nibName(), "SessionSettingsView");
        ASSERT_TRUE(eventually([settings] { return !settings->hud(); }));
        m_screen->didClickApply(mode);
        EXPECT_EQ(m_screen->turtleMode(), mode);
        EXPECT_EQ(indicator.isHidden(), !mode);
        EXPECT_TRUE(imageOverlayShown("Settings saved", "Check.png"));
        EXPECT_TRUE(dismissed());
        // The next pass taps the toolbar, so the confirmation must have gone and the toolbar must
        // be back.
        ASSERT_TRUE(eventually(
            [this] { return overlaysInWindow().empty() && !m_navigation->isToolbarHidden(); }));
    }

    tapBarItem(*toolbarItems()[0]);
    ASSERT_TRUE(presented<SessionSettingsViewController>());
    // With the loading overlay out of the way, an empty window after the cancel really means that
    // no confirmation appeared.
    ASSERT_TRUE(eventually([this] { return overlaysInWindow().empty(); }));
    m_screen->didClickCancel();
    EXPECT_TRUE(dismissed());
    EXPECT_TRUE(overlaysInWindow().empty()) << "nothing was saved";
    EXPECT_FALSE(m_screen->turtleMode());
}

TEST_F(ServerViewActionsTest, TheSpeedLimitIndicatorFollowsTheSwitch)
{
    openList();
    UIKit::View& indicator = *m_screen->serverHeader()->turtleIndicator();
    ASSERT_TRUE(indicator.isHidden());
    tapBarItem(*toolbarItems()[4]);
    EXPECT_FALSE(indicator.isHidden());
    // The indicator is checked right after the tap, but the overlay that follows it has to go
    // before the button can be tapped again.
    ASSERT_TRUE(eventually([this] { return overlaysInWindow().empty(); }));
    tapBarItem(*toolbarItems()[4]);
    EXPECT_TRUE(indicator.isHidden());
}

TEST_F(ServerViewActionsTest, TheFilterSheetOffersBothAllFiltersThenTheGroupsThatHoldTorrents)
{
    openList();
    // The two filters for all torrents, 1 and 0, are offered even for an empty list. The rest
    // depend on content: two seeding torrents add 3, and the upload rate of one of them adds 5. A
    // torrent that is only checking adds nothing.
    const struct {
        const char* name;
        QByteArray torrents;
        std::vector<int> offered;
    } cases[] = {
        { "no torrents", torrentsArguments({}), { 1, 0 } },
        { "seeding only, one uploading",
            torrentsArguments(
                { torrentJson(1, "a", 6, ",\"rateUpload\":3"), torrentJson(2, "b", 6) }),
            { 1, 0, 3, 5 } },
        { "every group", fourTorrents(), { 1, 0, 2, 3, 4, 5 } },
        { "downloading and stopped",
            torrentsArguments({ torrentJson(1, "a", 4), torrentJson(2, "b", 16) }),
            { 1, 0, 2, 4 } },
        { "checking only", torrentsArguments({ torrentJson(1, "a", 2) }), { 1, 0 } },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        listBecomes(testCase.torrents);
        // Kept as shared pointers, so the checks after the cancel ask for the same objects, not
        // merely equal settings.
        const auto filter = m_screen->currentFilter();
        const auto sort = m_screen->currentSort();
        tapBarItem(*toolbarItems()[2]);
        auto* sheet = presented<FilterSortViewController>();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->delegate(), m_screen.get());
        EXPECT_EQ(sheet->nibName(), "FilterSortView");
        std::vector<int> types;
        for (const auto& offered : sheet->filterPickerViewArray())
            types.push_back(offered->filterType());
        EXPECT_EQ(types, testCase.offered);
        std::vector<std::pair<int, int>> sorts;
        for (const auto& offered : sheet->sortPickerViewArray())
            sorts.emplace_back(offered->sort(), offered->sortDirection());
        // Unlike the filters, the five sort orders and their sequence are the same in every case,
        // whatever the list holds.
        EXPECT_EQ(sorts,
            (std::vector<std::pair<int, int>> {
                { 0, 0 }, { 2, 0 }, { 1, 0 }, { 3, 0 }, { 4, 0 } }));
        EXPECT_EQ(sheet->selectedFilter()->filterType(), kFilterAllGrouped);
        EXPECT_EQ(sheet->selectedSort()->sort(), kSortName);

        m_screen->filterDidClickCancel();
        EXPECT_TRUE(dismissed());
        EXPECT_EQ(m_screen->currentFilter(), filter) << "cancel keeps the list as it was";
        EXPECT_EQ(m_screen->currentSort(), sort);
    }
}

TEST_F(ServerViewActionsTest, AppliedFiltersBecomeTheListsAndShowTheIndicatorExactlyForTheGroups)
{
    openList();
    UIKit::View& indicator = *m_screen->serverHeader()->filterIndicator();
    // Filters that show the indicator alternate with those that hide it in the first four cases,
    // so it has to change each time. The flat list has no section labels, and Active shows a
    // section only because Bravo is uploading.
    const struct {
        int type;
        std::vector<std::string> sections;
    } cases[] = { { kFilterDownloading, { "Downloading" } }, { kFilterAll, {} },
        { kFilterSeeding, { "Completed" } },
        { kFilterAllGrouped, { "Downloading", "Completed", "Stopped", "Other" } },
        { kFilterPaused, { "Stopped" } }, { kFilterActive, { "Active" } } };
    for (const auto& testCase : cases) {
        SCOPED_TRACE("filter " + std::to_string(testCase.type));
        tapBarItem(*toolbarItems()[2]);
        ASSERT_TRUE(presented<FilterSortViewController>());
        auto filter = std::make_shared<ServerFilter>();
        filter->setFilterType(testCase.type);
        auto sort = std::make_shared<ServerSort>();
        sort->setSort(kSortSize);
        sort->setSortDirection(kSortDescending);
        // The delegate method is called with objects made here, in place of a choice in the
        // pickers. The screen is expected to keep these very objects, as the pointer comparisons
        // below require.
        m_screen->filterDidClickApply(filter, sort);
        EXPECT_EQ(m_screen->currentFilter(), filter);
        EXPECT_EQ(m_screen->currentSort(), sort);
        EXPECT_EQ(m_screen->sectionLabels(), testCase.sections);
        // Both filters for all torrents hide nothing from the user, so neither may show the
        // indicator, although one has sections and the other none.
        EXPECT_EQ(indicator.isHidden(),
            testCase.type == kFilterAll || testCase.type == kFilterAllGrouped);
        EXPECT_TRUE(dismissed());
    }
}

} // namespace
