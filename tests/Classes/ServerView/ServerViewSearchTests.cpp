// The header strip's two pages, the search over the list and the pull above it.
#include "MouseDriver.h"
#include "ServerViewTest.h"

#include "OverlayViewController.h"
#include "ServerHeaderView.h"
#include "TorrentInfo.h"

#include "UIKit/BarButtonItem.h"
#include "UIKit/Image.h"
#include "UIKit/NavigationController.h"
#include "UIKit/ScrollView.h"
#include "UIKit/SearchBar.h"
#include "UIKit/TableView.h"
#include "UIKit/Window.h"
#include "Views/ProgressOverlay.h"
#include "Views/PullToRefreshHeaderView.h"

#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace {

using Views::PullToRefreshHeaderView;

// Fixture for the search tests. It scripts five torrents whose names share "ubuntu" in three
// spellings, and offers helpers that slide the strip, type into the real Qt line edit and read the
// overlay. The tests call openScreen() themselves, so they can choose the moment.
class ServerViewSearchTest : public ServerViewTest {
protected:
    void SetUp() override
    {
        // The base has to run first: it scripts an empty torrent list, which the call below
        // replaces.
        ServerViewTest::SetUp();
        m_daemon.setArguments("torrent-get",
            torrentsArguments({ torrentJson(1, "Ubuntu desktop", 4),
                torrentJson(2, "debian netinst", 4), torrentJson(3, "ubuntu server", 6),
                torrentJson(4, "Arch Linux", 0), torrentJson(5, "UBUNTU core", 2) }));
    }
    UIKit::ScrollView& strip() { return *m_screen->scrollView(); }
    // Settles the strip on its search page, as a slide that ends there does.
    void slideToSearch()
    {
        // One page width, 320, is the offset of the second page. The delegate call is made by hand
        // because no slide takes place here that could report its own end.
        strip().setContentOffset({ strip().frame().width(), 0 });
        m_screen->scrollViewDidEndDecelerating(strip());
    }
    // Keys go to the line edit inside the search bar, so the text changes arrive the way a user's
    // typing delivers them, one character at a time.
    QLineEdit* searchField() { return m_screen->searchBar()->widget()->findChild<QLineEdit*>(); }
    void type(const char* text) { QTest::keyClicks(searchField(), text); }
    void erase(int characters)
    {
        for (int i = 0; i < characters; ++i)
            QTest::keyClick(searchField(), Qt::Key_Backspace);
    }
    bool overlayShown() const
    {
        // The controller can exist while its view is off the table, as it does once text has been
        // typed, so the superview decides. isViewLoaded() is asked first, so a view not loaded yet
        // counts as not shown.
        const auto& overlay = m_screen->ovController();
        return overlay && overlay->isViewLoaded() && overlay->view()->superview() == m_table.get();
    }
    PullToRefreshHeaderView& pullHeader() { return *m_screen->refreshHeaderView(); }
    // Zero at rest and negative while the table is pulled down past its top.
    double offset() { return m_table->contentOffset().y; }
};

TEST_F(ServerViewSearchTest, TheStripHoldsTheStatusPageAndTheSearchBarSideBySide)
{
    openScreen();
    const UIKit::ScrollView& page = strip();
    EXPECT_EQ(m_table->tableHeaderView(), &page) << "the strip scrolls with the rows";
    EXPECT_EQ(page.delegate(), m_screen.get());
    EXPECT_EQ(page.backgroundColor(), UIKit::Color::blackColor());
    EXPECT_TRUE(page.isPagingEnabled());
    EXPECT_TRUE(page.clipsToBounds());
    EXPECT_FALSE(page.canCancelContentTouches());
    EXPECT_EQ(page.indicatorStyle(), UIKit::ScrollViewIndicatorStyle::White);
    // Two pages of 320 side by side, each 44 high.
    EXPECT_EQ(page.contentSize(), (UIKit::Size { 640, 44 }));
    EXPECT_EQ(m_screen->serverHeader()->frame(), UIKit::Rect(0, 0, 320, 44));
    EXPECT_EQ(m_screen->serverHeader()->superview(), &page);
    EXPECT_EQ(m_screen->searchBar()->frame(), UIKit::Rect(320, 0, 320, 44));
    EXPECT_EQ(m_screen->searchBar()->superview(), &page);
    EXPECT_EQ(m_screen->searchBar()->tintColor(), UIKit::Color::blackColor());
    EXPECT_EQ(m_screen->searchBar()->autocorrectionType(), UIKit::TextAutocorrectionType::No);
    EXPECT_TRUE(m_screen->letUserSelectRow());
    EXPECT_FALSE(m_screen->searching());
}

TEST_F(ServerViewSearchTest, ThePageTurnsHalfWayAndTheAlphasFollowTheOffset)
{
    openScreen();
    struct Case {
        double x;
        int page;
        double searchAlpha;
    };
    // 159 and 160 sit on either side of the middle of a 320 wide page: 159 / 320 = 0.496875 is
    // still page 0, while 160 / 320 = 0.5 is page 1. The last case brings the strip back to 0, so
    // the page is seen to turn both ways.
    for (const Case& testCase : { Case { 159, 0, 159.0 / 320 }, Case { 160, 1, 0.5 },
             Case { 320, 1, 1 }, Case { 0, 0, 0 } }) {
        SCOPED_TRACE("offset " + std::to_string(testCase.x));
        strip().setContentOffset({ testCase.x, 0 });
        EXPECT_EQ(m_screen->headerPage(), testCase.page);
        EXPECT_DOUBLE_EQ(m_screen->searchBar()->alpha(), testCase.searchAlpha);
        // The two alphas add up to 1: at offset 159 the search bar has 0.496875 and the status
        // page 0.503125.
        EXPECT_DOUBLE_EQ(m_screen->serverHeader()->alpha(), 1 - testCase.searchAlpha);
    }
    m_table->setContentOffset({ 0, 10 });
    EXPECT_EQ(m_screen->headerPage(), 0) << "a vertical scroll of the table counts as page 0";
    EXPECT_EQ(m_screen->searchBar()->alpha(), 0);
    EXPECT_EQ(m_screen->serverHeader()->alpha(), 1);
}

TEST_F(ServerViewSearchTest, SettlingOnTheSearchPageStopsAutomaticRefreshAndBeginsTheSearch)
{
    openScreen();
    // The overlay of the first refresh has to be gone, or the check for no message after the slide
    // would find it.
    ASSERT_TRUE(eventually([this] { return overlaysInWindow().empty(); }));
    slideToSearch();
    EXPECT_TRUE(overlaysInWindow().empty()) << "automatic refresh was off: no message";
    EXPECT_TRUE(m_screen->searchBar()->isFirstResponder());
    EXPECT_TRUE(m_screen->searching());
    EXPECT_FALSE(m_screen->letUserSelectRow());
    EXPECT_TRUE(overlayShown());
    EXPECT_FALSE(strip().isScrollEnabled());
    EXPECT_FALSE(m_table->isScrollEnabled());
    const auto& overlay = *m_screen->ovController()->view();
    // The overlay starts at y 44, just below the strip, so the search bar stays uncovered while
    // the rows are dimmed.
    EXPECT_EQ(overlay.frame(), UIKit::Rect(0, 44, 320, m_screen->view()->frame().height()));
    EXPECT_EQ(overlay.backgroundColor(), UIKit::Color::grayColor());
    EXPECT_EQ(overlay.alpha(), 0.5);
    EXPECT_EQ(m_table->subviews().back().get(), &overlay) << "over the rows";
    EXPECT_EQ(m_screen->ovController()->rvController(), m_screen.get());
    const auto& done = m_screen->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->isSystemItem());
    EXPECT_EQ(done->systemItem(), UIKit::BarButtonItem::SystemItem::Done);
}

TEST_F(ServerViewSearchTest, RowsAreSelectableExceptUnderTheOverlayAndATapOpensNothing)
{
    openScreen();
    const UIKit::IndexPath row = UIKit::IndexPath::indexPathForRow(0, 0);
    // Returning the path allows the selection and nullopt refuses it.
    EXPECT_EQ(m_screen->willSelectRowAtIndexPath(*m_table, row), row);
    m_screen->didSelectRowAtIndexPath(*m_table, row);
    EXPECT_FALSE(m_navigation->modalViewController());
    EXPECT_EQ(m_navigation->topViewController(), m_screen);
    slideToSearch();
    EXPECT_EQ(m_screen->willSelectRowAtIndexPath(*m_table, row), std::nullopt);
    // "deb" matches "debian netinst", so row 0 of section 0 exists among the hits and the overlay
    // no longer blocks it.
    type("deb");
    EXPECT_EQ(m_screen->willSelectRowAtIndexPath(*m_table, row), row);
}

TEST_F(ServerViewSearchTest, SettlingOnTheSearchPageWithAutomaticRefreshOnSaysItGoesOff)
{
    openScreen();
    m_screen->enableAutoRefresh(true);
    // Waiting until no overlay is left makes the single one counted below the message that the
    // slide brings up.
    ASSERT_TRUE(eventually([this] { return overlaysInWindow().empty(); }));
    slideToSearch();
    ASSERT_EQ(overlaysInWindow().size(), 1u);
    EXPECT_EQ(overlaysInWindow()[0]->labelText(), "Auto refresh OFF");
    EXPECT_EQ(m_screen->autoRefreshTimer(), nullptr);
}

TEST_F(ServerViewSearchTest, TypedTextListsTheHitsOfEverySectionInOrderWhateverTheCase)
{
    openScreen();
    slideToSearch();
    // The hits are torrents 1, 3 and 5, with the statuses 4, 6 and 2, so they come from different
    // parts of the full list.
    type("ubu");
    EXPECT_EQ(names(m_screen->cpyTorrents()),
        (std::vector<std::string> { "Ubuntu desktop", "ubuntu server", "UBUNTU core" }));
    EXPECT_TRUE(m_screen->searching());
    EXPECT_TRUE(m_screen->letUserSelectRow());
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(m_table->isScrollEnabled());
    // The hits form one section without a header, unlike the four sections of the full list.
    EXPECT_EQ(m_table->numberOfSections(), 1);
    EXPECT_EQ(m_table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(m_screen->viewForHeaderInSection(*m_table, 0), nullptr);
    EXPECT_EQ(m_screen->titleForHeaderInSection(*m_table, 0), "");
    // The row is looked up among the hits, so row 2 of section 0 is the third hit.
    EXPECT_EQ(m_screen->torrentAtIndexPath(UIKit::IndexPath::indexPathForRow(2, 0))->name().text(),
        "UBUNTU core");

    // Return runs the search again on the same text. Three presses would show a hit list that
    // grows instead of being rebuilt.
    for (int press = 0; press < 3; ++press)
        QTest::keyClick(searchField(), Qt::Key_Return);
    EXPECT_EQ(m_screen->cpyTorrents().size(), 3u)
        << "the search button never lists a torrent twice";

    // The keys are added to "ubu", giving "ubuntu s". The other two names go on with "d" and "c"
    // after the space, so one hit remains.
    type("ntu s");
    EXPECT_EQ(names(m_screen->cpyTorrents()), std::vector<std::string> { "ubuntu server" });
}

TEST_F(ServerViewSearchTest, DeletingTheTextBringsTheDimmedListBackAndDoneEndsTheSearch)
{
    openScreen();
    slideToSearch();
    // None of the five names contains a "q", so this is a search without hits: an empty list, not
    // the full one.
    type("q");
    EXPECT_TRUE(m_screen->cpyTorrents().empty());
    EXPECT_EQ(m_table->numberOfRowsInSection(0), 0);
    // The field is empty again. The overlay and the locks are those of a fresh slide to the search
    // page, but searching() is false here, where right after the slide it is true.
    erase(1);
    EXPECT_TRUE(overlayShown());
    EXPECT_FALSE(m_screen->searching());
    EXPECT_FALSE(m_screen->letUserSelectRow());
    EXPECT_FALSE(m_table->isScrollEnabled());
    EXPECT_EQ(m_table->numberOfSections(), 4) << "the whole list under the overlay";

    // The right button is Done at this point; its action ends the search and puts the add button
    // in the same place.
    m_screen->navigationItem().rightBarButtonItem()->performAction();
    EXPECT_FALSE(m_screen->ovController());
    EXPECT_FALSE(m_screen->searching());
    EXPECT_TRUE(m_screen->letUserSelectRow());
    EXPECT_EQ(m_screen->searchBar()->text(), "");
    EXPECT_FALSE(m_screen->searchBar()->isFirstResponder());
    EXPECT_TRUE(strip().isScrollEnabled());
    EXPECT_TRUE(m_table->isScrollEnabled());
    const auto& add = m_screen->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(add);
    EXPECT_FALSE(add->isSystemItem()) << "the add-by-link button is back";
    // The strip slides back to the status page, so its offset and page are waited for instead of
    // read at once.
    EXPECT_TRUE(eventually(
        [this] { return strip().contentOffset().x == 0 && m_screen->headerPage() == 0; }));
    EXPECT_EQ(m_screen->serverHeader()->alpha(), 1);
}

TEST_F(ServerViewSearchTest, ATouchOnTheDimmingOverlayEndsTheSearch)
{
    openScreen();
    ASSERT_TRUE(eventually([this] { return overlaysInWindow().empty(); }))
        << "Refreshing takes every touch";
    slideToSearch();
    ASSERT_TRUE(overlayShown());
    // The point is in window coordinates, well below the strip, so the overlay receives the click
    // and not the search bar.
    MouseDriver(*m_window).click({ 160, 300 });
    EXPECT_FALSE(m_screen->ovController());
    EXPECT_FALSE(m_screen->searching());
}

TEST_F(ServerViewSearchTest, HitsKeepTheRecordsOfTheLastSearchWhileTheListIsRefreshed)
{
    openScreen();
    slideToSearch();
    type("arch");
    ASSERT_EQ(m_screen->cpyTorrents().size(), 1u);
    const auto hit = m_screen->cpyTorrents()[0];
    // The next answer holds torrent 4 alone, with status 4 in place of 0, so old and new records
    // can be told apart.
    m_daemon.setArguments("torrent-get", torrentsArguments({ torrentJson(4, "Arch Linux", 4) }));
    const int lists = m_daemon.callCount("torrent-get");
    m_screen->autoRefreshData();
    // The call count shows only that the request went out. The first answer had two torrents of
    // status 4, so a downloading list of one shows that the new answer has been taken in.
    ASSERT_TRUE(eventually([&] {
        return m_daemon.callCount("torrent-get") > lists
            && m_screen->downloadingList()->size() == 1;
    }));
    // Comparing shared pointers checks for the same object, not an equal one. Its status is still
    // 0, so the refresh did not write into the record that the search holds.
    EXPECT_EQ(m_screen->cpyTorrents(), std::vector<std::shared_ptr<TorrentInfo>> { hit });
    EXPECT_EQ(m_screen->cpyTorrents()[0]->status().intValue(), 0)
        << "the record found by the search";
}

// Adds pulls made with a simulated mouse. SetUp() already opens the screen, so these tests start
// with the table at rest and must not open it again.
class ServerViewPullTest : public ServerViewSearchTest {
protected:
    // Pulls the table from rest so that its offset becomes `y` (beyond the top the table follows
    // at half the pointer's motion).
    void pullTo(double y)
    {
        // Only the first call presses the button. Later calls move the same press, so a test can
        // go back and forth across the threshold within one pull until letGo() ends it.
        if (!m_pulling) {
            m_pullStart = offset();
            m_mouse->press({ 160, 250 });
            m_pulling = true;
        }
        m_mouse->moveTo(pointFor(y));
    }
    // Needs a pullTo() before it, which sets the press and the start offset that pointFor() counts
    // from.
    void letGo(double y)
    {
        m_mouse->release(pointFor(y));
        m_pulling = false;
    }
    // Doubling the distance makes up for the table following at half speed. From a start offset of
    // 0, y = -65 gives 250 + 2 * 65 = 380.
    UIKit::Point pointFor(double y) const { return { 160, 250 + 2 * (m_pullStart - y) }; }

    std::unique_ptr<MouseDriver> m_mouse;
    bool m_pulling = false;
    double m_pullStart = 0;

    void SetUp() override
    {
        ServerViewSearchTest::SetUp();
        openScreen();
        // The driver needs the window, which openScreen() creates. The wait after it matters
        // because the overlay of the first refresh would take the press.
        m_mouse = std::make_unique<MouseDriver>(*m_window);
        ASSERT_TRUE(eventually([this] { return overlaysInWindow().empty(); }));
    }
};

TEST_F(ServerViewPullTest, ExactlyMinus65DoesNotArmButLettingGoThereRefreshes)
{
    EXPECT_EQ(pullHeader().state(), PullToRefreshHeaderView::kPullToRefresh);
    pullTo(-65);
    ASSERT_EQ(offset(), -65);
    EXPECT_EQ(pullHeader().state(), PullToRefreshHeaderView::kPullToRefresh);
    // Arming takes an offset below -65 and disarming one above it. At exactly -65 the header keeps
    // the state it had, which is why the same offset gives two different states in this test.
    pullTo(-66);
    EXPECT_EQ(pullHeader().state(), PullToRefreshHeaderView::kReleaseToRefresh);
    pullTo(-65);
    EXPECT_EQ(pullHeader().state(), PullToRefreshHeaderView::kReleaseToRefresh)
        << "-65 itself does not disarm";
    pullTo(-64);
    EXPECT_EQ(pullHeader().state(), PullToRefreshHeaderView::kPullToRefresh);

    // Holding the answers keeps the refresh open, so the states in between can be checked without
    // a race.
    m_daemon.setHolding(true);
    const int lists = m_daemon.callCount("torrent-get");
    // Coming from -64 the header is not armed, yet letting go at -65 refreshes: the release goes
    // by the offset and not by the header's state.
    pullTo(-65);
    letGo(-65);
    EXPECT_TRUE(m_screen->isReloading());
    EXPECT_EQ(pullHeader().state(), PullToRefreshHeaderView::kRefreshing);
    ASSERT_EQ(overlaysInWindow().size(), 1u);
    EXPECT_EQ(overlaysInWindow()[0]->labelText(), "Refreshing");
    // Exact counts, so a pull that asked twice would fail. The second session-stats call is the
    // pull's; the first came with opening the screen.
    EXPECT_TRUE(eventually([&] {
        return m_daemon.callCount("torrent-get") == lists + 1
            && m_daemon.callCount("session-stats") == 2;
    }));
    // The top inset of 60 holds the table down while the refresh runs, and it goes back to zero
    // after the answer.
    EXPECT_TRUE(eventually([this] {
        return m_table->contentInset() == UIKit::EdgeInsets { 60, 0, 0, 0 };
    }));

    m_daemon.server().releaseHeldResponses();
    ASSERT_TRUE(eventually([this] { return !m_screen->isReloading(); }));
    EXPECT_EQ(pullHeader().state(), PullToRefreshHeaderView::kPullToRefresh);
    EXPECT_TRUE(pullHeader().lastUpdatedDate());
    EXPECT_TRUE(eventually([this] { return m_table->contentInset() == UIKit::EdgeInsets {}; }));
}

TEST_F(ServerViewPullTest, AFailureEndsThePullAsAnAnswerDoes)
{
    m_daemon.setFailing(true);
    pullTo(-80);
    letGo(-80);
    // Read before the event loop runs again, so the failure cannot have arrived yet.
    EXPECT_EQ(pullHeader().state(), PullToRefreshHeaderView::kRefreshing);
    ASSERT_TRUE(eventually([this] { return m_screen->gotError(); }));
    EXPECT_FALSE(m_screen->isReloading());
    EXPECT_EQ(pullHeader().state(), PullToRefreshHeaderView::kPullToRefresh);
}

TEST_F(ServerViewPullTest, ADragOfTheStripNeverTouchesThePullHeader)
{
    // A level drag of 260 points to the left along the strip, more than half of its 320 wide page,
    // so it settles on page 1. No delegate call is made by hand here: the slide itself has to
    // begin the search.
    m_mouse->drag({ 300, 66 }, { 40, 66 });
    EXPECT_TRUE(eventually([this] { return m_screen->headerPage() == 1 && m_screen->searching(); }))
        << "the strip settled on search";
    EXPECT_EQ(pullHeader().state(), PullToRefreshHeaderView::kPullToRefresh);
    EXPECT_FALSE(m_screen->isReloading());
}

} // namespace
