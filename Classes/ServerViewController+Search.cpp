/*
 * Handles the two-page strip above the torrents, the search that starts from its second page, and
 * pull-to-refresh. Settling on the search page gives the search bar the keyboard, and the overlay
 * covers the table until text is typed. Each change of text refills m_cpyTorrents, which rowList
 * serves while m_searching is set; the Done button ends the search and scrolls back to the first
 * page. A pull past the release distance starts a refresh, and m_reloading blocks another until
 * dataSourceDidFinishLoadingNewData runs.
 */
#include "ServerViewController.h"

#include "OverlayViewController.h"
#include "ServerHeaderView.h"
#include "TorrentInfo.h"

#include "Foundation/TextSearch.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/NavigationBar.h"
#include "UIKit/NavigationController.h"
#include "UIKit/SearchBar.h"
#include "UIKit/TableView.h"
#include "UIKit/TargetAction.h"
#include "UIKit/TextField.h"
#include "Views/PullToRefreshHeaderView.h"

#include <chrono>
#include <cmath>

using namespace UIKit;
using Views::PullToRefreshHeaderView;

namespace {

constexpr const char* kOverlayInterfaceFile = "OverlayView";
// Offsets are negative while the content is pulled down, so a pull beyond this distance has a
// smaller y, such as -70.
constexpr double kReleaseDistance = -65;
constexpr double kRefreshingInset = 60;
constexpr double kInsetSeconds = 0.2;
constexpr double kInsetBackSeconds = 0.3;
constexpr double kOverlayAlpha = 0.5;
// Lies inside the first page, so scrolling it into view brings the server header back.
const Rect kStripHome(0, 0, 10, 10);

double secondsSince1970()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Centres `view` in the page of `strip` that starts at `pageX`.
void centreInPage(View& view, const Rect& strip, double pageX)
{
    const Rect frame = view.frame();
    // Half the spare space goes on each side: a view 300 wide in a strip 320 wide, with pageX 320,
    // lands at x 330.
    view.setFrame(Rect(pageX + (strip.width() - frame.width()) / 2,
        (strip.height() - frame.height()) / 2, frame.width(), frame.height()));
}

} // namespace

// Needs m_scrollView, m_serverView and the table's header view to exist already, since the search
// bar takes its size from that header view.
void ServerViewController::setupPage()
{
    ScrollView& strip = *m_scrollView;
    strip.setDelegate(this);
    strip.setBackgroundColor(Color::blackColor());
    strip.setCanCancelContentTouches(false);
    strip.setAlpha(0);
    strip.setIndicatorStyle(ScrollViewIndicatorStyle::White);
    strip.setClipsToBounds(true);
    strip.setScrollEnabled(true);
    strip.setPagingEnabled(true);
    const Rect frame = strip.frame();

    m_serverHeader = std::make_shared<ServerHeaderView>(Rect(0, 0, 320, 44));
    centreInPage(*m_serverHeader, frame, 0);
    strip.addSubview(m_serverHeader);

    m_searchBar = std::make_shared<SearchBar>(m_serverView->tableHeaderView()->frame());
    m_searchBar->setDelegate(this);
    m_searchBar->setAutocorrectionType(TextAutocorrectionType::No);
    m_searchBar->setTintColor(Color::blackColor());
    m_searching = false;
    m_letUserSelectRow = true;
    centreInPage(*m_searchBar, frame, frame.width());
    strip.addSubview(m_searchBar);

    // Two pages wide for the header and the search bar, and no taller than the strip, so it pages
    // sideways only.
    strip.setContentSize({ 2 * frame.width(), strip.bounds().height() });
}

void ServerViewController::scrollViewDidScroll(ScrollView& scrollView)
{
    if (m_searching)
        return;
    const double x = scrollView.contentOffset().x;
    const double width = scrollView.frame().width();
    // The two pages cross-fade: at x 80 of a width of 320 the search bar has alpha 0.25 and the
    // header 0.75.
    if (m_searchBar)
        m_searchBar->setAlpha(x / width);
    if (m_serverHeader)
        m_serverHeader->setAlpha(1 - x / width);
    // Rounds to the nearer page: with a width of 320, x 100 gives page 0 and x 200 gives page 1.
    m_headerPage = int(std::floor(float((x - width / 2) / width))) + 1;

    const auto header = m_refreshHeaderView.lock();
    // The header's state follows the finger only. During a reload it must stay at kRefreshing, so
    // nothing below may touch it.
    if (!scrollView.isDragging() || !header || m_reloading)
        return;
    const double y = scrollView.contentOffset().y;
    // Pulling to -70 arms the refresh and easing back to -40 disarms it. At exactly -65 neither
    // branch applies and the state stays as it was.
    if (header->state() == PullToRefreshHeaderView::kReleaseToRefresh && y > kReleaseDistance
        && y < 0)
        header->setState(PullToRefreshHeaderView::kPullToRefresh);
    else if (header->state() == PullToRefreshHeaderView::kPullToRefresh && y < kReleaseDistance)
        header->setState(PullToRefreshHeaderView::kReleaseToRefresh);
}

void ServerViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool)
{
    // Letting go at -65 or further down starts a refresh, unless one is already running.
    if (scrollView.contentOffset().y > kReleaseDistance || m_reloading)
        return;
    m_reloading = true;
    reloadTableViewDataSource();
    if (const auto header = m_refreshHeaderView.lock())
        header->setState(PullToRefreshHeaderView::kRefreshing);
    // The animation holds its own reference, so the table stays alive for it even if this screen
    // lets go. The top inset leaves room for the refresh header during the load.
    const std::shared_ptr<TableView> table = m_serverView;
    View::animate(kInsetSeconds, [table] {
        table->setContentInset({ kRefreshingInset, 0, 0, 0 });
    });
}

void ServerViewController::scrollViewDidEndDecelerating(ScrollView&)
{
    if (m_headerPage != 1)
        return;
    enableAutoRefresh(false);
    // Taking the keyboard leads to searchBarTextDidBeginEditing, which sets up the rest of the
    // search state.
    m_searchBar->becomeFirstResponder();
}

void ServerViewController::reloadTableViewDataSource()
{
    normalRefreshData();
}

// Undoes what scrollViewDidEndDragging set up. It has to run after every such refresh, or
// m_reloading stays set and later pulls do nothing.
void ServerViewController::dataSourceDidFinishLoadingNewData()
{
    const auto header = m_refreshHeaderView.lock();
    if (header)
        header->setLastUpdatedDate(secondsSince1970());
    m_reloading = false;
    if (const std::shared_ptr<TableView> table = m_serverView)
        View::animate(kInsetBackSeconds, [table] { table->setContentInset({}); });
    if (header)
        header->setState(PullToRefreshHeaderView::kPullToRefresh);
}

void ServerViewController::showSearchOverlay()
{
    // Made on first use and kept while the search lasts; doneSearching_Clicked drops it.
    if (!m_ovController)
        m_ovController = std::make_shared<OverlayViewController>(kOverlayInterfaceFile);
    const std::shared_ptr<View> overlay = m_ovController->view();
    NavigationController* navigation = navigationController();
    const double barHeight = navigation ? navigation->navigationBar().frame().height() : 0;
    const Rect screen = view()->frame();
    overlay->setFrame(Rect(0, barHeight, screen.width(), screen.height()));
    overlay->setBackgroundColor(Color::grayColor());
    overlay->setAlpha(kOverlayAlpha);
    m_ovController->setRvController(this);
    m_serverView->addSubview(overlay);
}

void ServerViewController::searchBarTextDidBeginEditing(SearchBar& searchBar)
{
    m_scrollView->setScrollEnabled(false);
    for (const std::shared_ptr<View>& subview : searchBar.subviews()) {
        if (auto* field = dynamic_cast<TextField*>(subview.get()))
            field->setKeyboardAppearance(KeyboardAppearance::Alert);
    }
    showSearchOverlay();
    m_searching = true;
    // Until text is typed, the rows under the overlay can be neither selected nor scrolled.
    m_letUserSelectRow = false;
    m_serverView->setScrollEnabled(false);
    navigationItem().setRightBarButtonItem(
        BarButtonItem::createWithSystemItem(BarButtonItem::SystemItem::Done,
            targetAction(*this, &ServerViewController::doneSearching_Clicked)));
}

void ServerViewController::textDidChange(SearchBar&, const std::string& searchText)
{
    // searchTableView only appends, so the old matches have to go first.
    m_cpyTorrents.clear();
    if (!searchText.empty()) {
        if (m_ovController)
            m_ovController->view()->removeFromSuperview();
        m_searching = true;
        m_letUserSelectRow = true;
        m_serverView->setScrollEnabled(true);
        searchTableView();
    } else {
        // With the text emptied, m_searching goes off, so the reload below shows the filter's own
        // rows again, under the overlay.
        showSearchOverlay();
        m_searching = false;
        m_letUserSelectRow = false;
        m_serverView->setScrollEnabled(false);
    }
    m_serverView->reloadData();
}

void ServerViewController::searchBarSearchButtonClicked(SearchBar&)
{
    m_cpyTorrents.clear();
    searchTableView();
}

// Searches only what the current filter shows; a torrent it hides is not found. Torrents whose
// name is not text are skipped.
void ServerViewController::searchTableView()
{
    const std::string& searched = m_searchBar->text();
    // Filter type 0 holds its one flat list in `torrents`, the other types their sections: either
    // way the candidates are every list of it in order.
    for (const SharedTorrentList& list : m_torrents) {
        for (const std::shared_ptr<TorrentInfo>& torrent : *list) {
            if (torrent->name().isText()
                && Foundation::TextSearch::containsIgnoringCase(
                    torrent->name().textView(), searched))
                m_cpyTorrents.push_back(torrent);
        }
    }
}

void ServerViewController::doneSearching_Clicked()
{
    m_scrollView->setScrollEnabled(true);
    m_searchBar->setText("");
    m_searchBar->resignFirstResponder();
    m_letUserSelectRow = true;
    // Must be cleared before the reload below, or rowList would still serve the search results.
    m_searching = false;
    navigationItem().setRightBarButtonItem(nullptr);
    configRightNavButton();
    m_serverView->setScrollEnabled(true);
    if (m_ovController)
        m_ovController->view()->removeFromSuperview();
    m_ovController.reset();
    m_serverView->reloadData();
    m_scrollView->scrollRectToVisible(kStripHome, true);
}
