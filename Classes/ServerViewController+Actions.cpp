#include "ServerViewController.h"

#include "AddFileViewController.h"
#include "BTServerRequest.h"
#include "FileDetailsViewController.h"
#include "FilterSortViewController.h"
#include "ServerFilter.h"
#include "ServerHeaderView.h"
#include "ServerSort.h"
#include "SessionSettingsViewController.h"
#include "TorrentInfo.h"
#include "TransmissionRequest.h"

#include "UIKit/BarButtonItem.h"
#include "UIKit/Image.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TableView.h"
#include "UIKit/TargetAction.h"

using Foundation::Value;
using namespace UIKit;

namespace {

constexpr const char* kAddFileInterfaceFile = "AddFileView";
constexpr const char* kFileDetailsInterfaceFile = "FileDetailsView";
constexpr const char* kSessionSettingsInterfaceFile = "SessionSettingsView";
constexpr const char* kFilterSortInterfaceFile = "FilterSortView";
constexpr float kImageOverlaySeconds = 0.8f;

void showSettingsSaved(ServerViewController& screen)
{
    screen.showHudWithImage(Image::named("Check.png"), "Settings saved", kImageOverlaySeconds);
}

} // namespace

void ServerViewController::configRightNavButton()
{
    navigationItem().setRightBarButtonItem(
        BarButtonItem::createWithImage(Image::named("AddToolbar.png"), BarButtonItem::Style::Plain,
            targetAction(*this, &ServerViewController::addTorrentFromLink)));
}

void ServerViewController::addTorrentFromLink()
{
    // The record lives in this screen's request object, which outlives the modal screen.
    auto screen = AddFileViewController::createWithServerSettings(
        kAddFileInterfaceFile, m_btrequest->tRequest().serverSettings().get());
    screen->setDelegate(this);
    presentModalViewController(std::move(screen), true);
}

void ServerViewController::addFileDidClickApply(
    std::shared_ptr<TransmissionServerSettings>, const std::string& fileLink)
{
    m_btrequest->torrentAddFromLink(fileLink);
    dismissModalViewController(true);
}

void ServerViewController::addFileDidClickCancel()
{
    dismissModalViewController(true);
}

void ServerViewController::turtleModeSwitch()
{
    const bool on = !m_turtleMode;
    if (m_serverHeader)
        m_serverHeader->enableTurtleIndicator(on);
    m_turtleMode = on;
    showHudWithImage(Image::named("TurtleHUD.png"), on ? "Speed limit ON" : "Speed limit OFF",
        kImageOverlaySeconds);
    // Nothing waits for the daemon: a failed switch is reported like any other failure.
    m_btrequest->requestSessionSet(
        Value::dictionary({ { "alt-speed-enabled", Value::integer(on ? 1 : 0) } }));
}

void ServerViewController::showFileDetailsForIndexPath(const IndexPath& indexPath)
{
    if (const std::shared_ptr<TorrentInfo> torrent = torrentAtIndexPath(indexPath))
        showFileDetails(*torrent);
}

void ServerViewController::showFileDetails(const TorrentInfo& torrent)
{
    // After a failure the toolbar is gone and the details could not load either.
    if (m_gotError)
        return;
    NavigationController* navigation = navigationController();
    if (!navigation)
        return;
    auto screen = FileDetailsViewController::create(
        kFileDetailsInterfaceFile, m_btrequest, torrent.torrentID(), m_transmissionUnits);
    screen->setDelegate(this);
    screen->setTitle("File details");
    screen->tableView()->setFrame(Rect(0, 0, 320, 30));
    navigation->pushViewController(std::move(screen), true);
}

void ServerViewController::didClickStatusControlButton(int button, int forId)
{
    if (NavigationController* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
    const Value ids = Value::list({ Value::integer(forId) });
    switch (button) {
    case kStatusControlResume:
        m_btrequest->torrentStart(ids);
        break;
    case kStatusControlPause:
        m_btrequest->torrentStop(ids);
        break;
    case kStatusControlRemove:
        m_btrequest->torrentRemove(ids, 0);
        break;
    case kStatusControlRemoveWithData:
        m_btrequest->torrentRemove(ids, 1);
        break;
    case kStatusControlReannounce:
        m_btrequest->torrentReannounce(ids);
        break;
    default:
        break;
    }
    if (m_serverView)
        m_serverView->reloadData();
}

void ServerViewController::didClickApply()
{
    if (NavigationController* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
    showSettingsSaved(*this);
}

void ServerViewController::sessionSettings()
{
    // The request object outlives the modal screen: this screen lies beneath it.
    auto screen = std::make_shared<SessionSettingsViewController>(
        kSessionSettingsInterfaceFile, *m_btrequest);
    screen->setDelegate(this);
    presentModalViewController(std::move(screen), true);
}

void ServerViewController::didClickApply(bool speedLimitMode)
{
    m_turtleMode = speedLimitMode;
    if (m_serverHeader)
        m_serverHeader->enableTurtleIndicator(speedLimitMode);
    dismissModalViewController(true);
    showSettingsSaved(*this);
}

void ServerViewController::didClickCancel()
{
    dismissModalViewController(true);
}

void ServerViewController::filterSwitch()
{
    FilterSortViewController::FilterList filters;
    const auto offerFilter = [&filters](int type) {
        filters.push_back(std::make_shared<ServerFilter>());
        filters.back()->setFilterType(type);
    };
    offerFilter(kFilterAllGrouped);
    offerFilter(kFilterAll);
    // Only the groups that hold torrents now.
    for (const auto& [type, list] :
        { std::pair { kFilterDownloading, m_downloadingList },
            std::pair { kFilterSeeding, m_seedingList }, std::pair { kFilterPaused, m_stoppedList },
            std::pair { kFilterActive, m_activeList } }) {
        if (!list->empty())
            offerFilter(type);
    }
    FilterSortViewController::SortList sorts;
    for (const int sort : { kSortName, kSortProgress, kSortSize, kSortAddedDate, kSortRatio }) {
        sorts.push_back(std::make_shared<ServerSort>());
        sorts.back()->setSort(sort);
        sorts.back()->setSortDirection(kSortAscending);
    }
    auto sheet = FilterSortViewController::createWithFilters(
        kFilterSortInterfaceFile, std::move(filters), std::move(sorts));
    sheet->setDelegate(this);
    // The sheet works on copies: only Apply changes what this list shows.
    sheet->setSelectedFilter(*m_currentFilter);
    sheet->setSelectedSort(*m_currentSort);
    presentModalViewController(std::move(sheet), true);
}

void ServerViewController::filterDidClickApply(
    std::shared_ptr<ServerFilter> filter, std::shared_ptr<ServerSort> sort)
{
    dismissModalViewController(true);
    m_currentFilter = std::move(filter);
    m_currentSort = std::move(sort);
    filterData();
    const int type = m_currentFilter->filterType();
    if (m_serverHeader)
        m_serverHeader->enableFilterIndicator(type != kFilterAll && type != kFilterAllGrouped);
}

void ServerViewController::filterDidClickCancel()
{
    dismissModalViewController(true);
}
