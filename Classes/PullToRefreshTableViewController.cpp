/*
 * Adds a pull-to-refresh gesture to a table by watching how far a drag carries the content past
 * its top. While the finger is down the header switches between its pull and release states, and
 * letting go far enough calls reloadTableViewDataSource, the hook a subclass overrides. The header
 * is then held in view by a top inset until dataSourceDidFinishLoadingNewData removes it.
 * m_reloading is set for that whole time, and while it is set no further pull starts a reload.
 */
#include "PullToRefreshTableViewController.h"

#include "Foundation/SystemLog.h"
#include "UIKit/Image.h"
#include "UIKit/InterfaceRegistry.h"
#include "Views/PullToRefreshHeaderView.h"

namespace {

// Offsets go negative above the top, so -65 means the content is pulled down by 65 points.
constexpr double kReleaseDistance = -65;
constexpr double kRefreshingInset = 60;

} // namespace

void PullToRefreshTableViewController::registerInterfaceClass(UIKit::InterfaceRegistry& registry)
{
    registry.registerClass<PullToRefreshTableViewController>(
        "PullToRefreshTableViewController", "TableViewController");
}

void PullToRefreshTableViewController::viewDidLoad()
{
    UIKit::TableViewController::viewDidLoad();
    if (m_refreshHeaderView.lock())
        return;
    const auto table = tableView();
    const double height = table->bounds().height();
    // Placed directly above the content: in a table 400 points high it spans y from -400 to 0, so
    // a pull reveals its bottom edge first.
    auto header
        = std::make_shared<Views::PullToRefreshHeaderView>(UIKit::Rect(0, -height, 320, height));
    header->setBackgroundColor(
        UIKit::Color::colorWithPatternImage(UIKit::Image::named("alubackgrounddark.png")));
    header->setBottomBorderThickness(1);
    // Stored before the move below, which leaves the local pointer empty.
    m_refreshHeaderView = header;
    table->addSubview(std::move(header));
    table->setShowsVerticalScrollIndicator(true);
}

void PullToRefreshTableViewController::viewDidUnload()
{
    m_refreshHeaderView.reset();
    UIKit::TableViewController::viewDidUnload();
}

int PullToRefreshTableViewController::numberOfSectionsInTableView(UIKit::TableView&)
{
    return 1;
}

int PullToRefreshTableViewController::numberOfRowsInSection(UIKit::TableView&, int)
{
    return 1;
}

std::shared_ptr<UIKit::TableViewCell> PullToRefreshTableViewController::cellForRowAtIndexPath(
    UIKit::TableView& tableView, const UIKit::IndexPath& indexPath)
{
    return UIKit::TableViewController::cellForRowAtIndexPath(tableView, indexPath);
}

void PullToRefreshTableViewController::didSelectRowAtIndexPath(
    UIKit::TableView&, const UIKit::IndexPath&)
{
}

void PullToRefreshTableViewController::scrollViewDidScroll(UIKit::ScrollView& scrollView)
{
    const auto header = m_refreshHeaderView.lock();
    if (!header || !scrollView.isDragging())
        return;
    const double y = scrollView.contentOffset().y;
    // A pull to -70 arms the header and easing back to -40 disarms it; at exactly -65 neither
    // branch applies and the state stays.
    if (header->state() == Views::PullToRefreshHeaderView::kReleaseToRefresh && y > kReleaseDistance
        && y < 0 && !m_reloading)
        header->setState(Views::PullToRefreshHeaderView::kPullToRefresh);
    else if (header->state() == Views::PullToRefreshHeaderView::kPullToRefresh
        && y < kReleaseDistance && !m_reloading)
        header->setState(Views::PullToRefreshHeaderView::kReleaseToRefresh);
}

void PullToRefreshTableViewController::scrollViewDidEndDragging(UIKit::ScrollView& scrollView, bool)
{
    if (scrollView.contentOffset().y > kReleaseDistance || m_reloading)
        return;
    // Raised before the hook runs, so the hook already sees isReloading() return true.
    m_reloading = true;
    reloadTableViewDataSource();
    if (const auto header = m_refreshHeaderView.lock())
        header->setState(Views::PullToRefreshHeaderView::kRefreshing);
    const auto table = tableView();
    UIKit::View::animate(0.2, [table] { table->setContentInset({ kRefreshingInset, 0, 0, 0 }); });
}

void PullToRefreshTableViewController::reloadTableViewDataSource()
{
    Foundation::SystemLog::write("Please override reloadTableViewDataSource");
}

void PullToRefreshTableViewController::dataSourceDidFinishLoadingNewData()
{
    m_reloading = false;
    const auto table = tableView();
    UIKit::View::animate(0.3, [table] { table->setContentInset({}); });
    if (const auto header = m_refreshHeaderView.lock())
        header->setState(Views::PullToRefreshHeaderView::kPullToRefresh);
}
