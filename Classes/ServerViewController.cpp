/*
 * Creates the server screen, sends its requests and handles the answers. create() makes the
 * request object and subscribes to the answers; viewDidLoad() then asks for the session settings,
 * the torrent list and the statistics. A list answer is split into the five status lists before
 * filterData() runs, while answers to torrent actions just schedule another list request. The
 * header strip fades in once the first list answer has arrived and the screen has appeared, in
 * whichever order. A failure stops the refresh timer, hides the toolbar and sets m_gotError, which
 * limits the alerts to one.
 */
#include "ServerViewController.h"

#include "Alerter.h"
#include "BTServerRequest.h"
#include "Common.h"
#include "InterfaceClasses.h"
#include "OverlayViewController.h"
#include "ServerFilter.h"
#include "ServerHeaderView.h"
#include "ServerSort.h"
#include "SessionStatInfo.h"
#include "TorrentInfo.h"
#include "TransmissionUnits.h"

#include "Foundation/NotificationCenter.h"
#include "Foundation/SystemLog.h"
#include "Foundation/Timer.h"
#include "UIKit/ActionSheet.h"
#include "UIKit/Color.h"
#include "UIKit/Image.h"
#include "UIKit/InterfaceRegistry.h"
#include "UIKit/NavigationController.h"
#include "UIKit/ScrollView.h"
#include "UIKit/SearchBar.h"
#include "UIKit/TableView.h"
#include "UIKit/Toolbar.h"
#include "Views/ProgressOverlay.h"
#include "Views/PullToRefreshHeaderView.h"

#include <utility>

using Foundation::Notification;
using Foundation::Value;
using namespace UIKit;

namespace {

constexpr double kDelayedRefreshSeconds = 0.5;
constexpr double kStripFadeInSeconds = 1.2;

Color backgroundPattern()
{
    return Color::colorWithPatternImage(Image::named("alubackgrounddark.png"));
}

} // namespace

// Built on the first call and shared afterwards. fileTorrents() sorts by "status", "rateDownload"
// and "rateUpload", so these three must stay in the list.
const Value& ServerViewController::listFields()
{
    static const Value fields = Value::list(
        { "name", "id", "percentDone", "status", "sizeWhenDone", "totalSize", "haveValid",
            "leftUntilDone", "rateDownload", "rateUpload", "peersKnown", "peersSendingToUs",
            "peersConnected", "errorString", "uploadedEver", "uploadRatio", "addedDate" });
    return fields;
}

void ServerViewController::registerInterfaceClass(InterfaceRegistry& registry)
{
    registry.registerOwnerClass<ServerViewController>("ServerViewController", "ViewController");
    // The quoted outlet names must match those in the interface file; the setters run when that
    // file is loaded.
    registry.addOutlet("ServerViewController", "serverView", &ServerViewController::setServerView);
    registry.addOutlet("ServerViewController", "scrollView", &ServerViewController::setScrollView);
}

// The five status lists are allocated once here and later refilled in place, so whoever shares a
// list pointer keeps seeing the current contents.
ServerViewController::ServerViewController(Token, std::string nibName)
    : ViewController(std::move(nibName))
    , m_downloadingList(std::make_shared<TorrentList>())
    , m_seedingList(std::make_shared<TorrentList>())
    , m_stoppedList(std::make_shared<TorrentList>())
    , m_activeList(std::make_shared<TorrentList>())
    , m_othersList(std::make_shared<TorrentList>())
    , m_transmissionUnits(std::make_shared<TransmissionUnits>())
{
    // The screen's own file loads with its view.
    registerInterfaceClasses();
    // Nothing of the screen is kept between openings: each starts grouped, by name, ascending.
    m_currentFilter = std::make_shared<ServerFilter>();
    m_currentFilter->setFilterType(kFilterAllGrouped);
    m_currentSort = std::make_shared<ServerSort>();
    m_currentSort->setSort(kSortName);
    m_currentSort->setSortDirection(kSortAscending);
}

// The private Token leaves this as the way in from outside, so a screen does not come into use
// without its request object and observers.
std::shared_ptr<ServerViewController> ServerViewController::create(
    std::string nibName, std::shared_ptr<TransmissionServerSettings> serverSettings)
{
    auto screen = std::make_shared<ServerViewController>(Token(), std::move(nibName));
    screen->m_btrequest = std::make_shared<BTServerRequest>(std::move(serverSettings));
    screen->observeAnswers();
    screen->configRightNavButton();
    return screen;
}

ServerViewController::~ServerViewController()
{
    // The observers captured a plain `this`, so they must go before the object does. The views
    // below may be held elsewhere and outlive the screen, hence their delegate pointers are
    // cleared too.
    Foundation::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_hud)
        releaseOverlay(*m_hud);
    if (m_serverView) {
        m_serverView->setDataSource(nullptr);
        m_serverView->setDelegate(nullptr);
    }
    if (m_scrollView)
        m_scrollView->setDelegate(nullptr);
    if (m_searchBar)
        m_searchBar->setDelegate(nullptr);
    // The weak pointer gives nothing when the sheet has already gone.
    if (const std::shared_ptr<ActionSheet> sheet = m_removeSheet.lock())
        sheet->setDelegate(nullptr);
}

void ServerViewController::observeAnswers()
{
    auto& center = Foundation::NotificationCenter::defaultCenter();
    // A notification's name is its tag in decimal text. The inner lambda copies `this` and the
    // handler, so it stays usable after this function returns.
    const auto observe = [&](int tag, void (ServerViewController::*handler)(const Notification&)) {
        center.addObserver(this, std::to_string(tag),
            [this, handler](const Notification& notification) { (this->*handler)(notification); });
    };
    observe(kTagTorrentList, &ServerViewController::getResponseTorrentList);
    observe(kTagSessionStats, &ServerViewController::getResponseSessionStats);
    observe(kTagSessionGet, &ServerViewController::getResponseSessionGet);
    observe(kTagTorrentAdd, &ServerViewController::getResponseTorrentAdd);
    // Adding by link has its own tag but shares the handler of an ordinary add.
    observe(kTagTorrentAddFromLink, &ServerViewController::getResponseTorrentAdd);
    observe(kTagTorrentStop, &ServerViewController::getResponseTorrentPause);
    observe(kTagTorrentStart, &ServerViewController::getResponseTorrentStart);
    observe(kTagTorrentRemove, &ServerViewController::getResponseTorrentRemove);
    observe(kTagTorrentReannounce, &ServerViewController::getResponseTorrentReannounce);
    observe(kTagRequestFailed, &ServerViewController::requestFailed);
}

// The table must not be null, as it is used at once. It gets plain pointers to this screen, which
// the destructor takes back.
void ServerViewController::setServerView(std::shared_ptr<TableView> table)
{
    m_serverView = std::move(table);
    m_serverView->setDataSource(this);
    m_serverView->setDelegate(this);
}

void ServerViewController::viewDidLoad()
{
    m_serverView->setBackgroundColor(backgroundPattern());
    m_serverView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_btrequest->requestSessionGet();
    normalRefreshData();
    setupPage();
    // The table owns the header, so this weak pointer is empty on the first load and again after
    // viewDidUnload() has reset it.
    if (!m_refreshHeaderView.lock()) {
        const double height = m_serverView->frame().height();
        auto header
            = std::make_shared<Views::PullToRefreshHeaderView>(Rect(0, -height, 320, height));
        header->setBackgroundColor(backgroundPattern());
        header->setBottomBorderThickness(1);
        // Stored before the move below, which leaves `header` empty.
        m_refreshHeaderView = header;
        m_serverView->addSubview(std::move(header));
        m_serverView->setShowsVerticalScrollIndicator(true);
    }
    ViewController::viewDidLoad();
}

void ServerViewController::viewDidAppear(bool animated)
{
    // Covers a first answer that came before the screen appeared, and a return to the screen,
    // since viewWillDisappear() made the strip transparent. If the answer comes later,
    // getResponseTorrentList() starts the fade.
    if (m_headerPage == 0 && m_gotFirstResponse)
        animateStripIn();
    m_viewAppeard = true;
    if (NavigationController* navigation = navigationController()) {
        navigation->toolbar().setBarStyle(BarStyle::Black);
        // After a failed request the toolbar stays hidden when the screen appears again.
        if (!m_gotError) {
            navigation->setToolbarHidden(false, true);
            configureToolbarItems();
        }
    }
    ViewController::viewDidAppear(animated);
}

void ServerViewController::viewWillDisappear(bool animated)
{
    if (m_headerPage == 0 && m_scrollView)
        m_scrollView->setAlpha(0);
    // Stops the timer while the screen is away; configureToolbarItems() relies on this when it
    // puts the plain refresh picture back.
    enableAutoRefresh(false);
    if (NavigationController* navigation = navigationController())
        navigation->setToolbarHidden(true, true);
    ViewController::viewWillDisappear(animated);
}

void ServerViewController::viewDidUnload()
{
    m_refreshHeaderView.reset();
    // The strip may still be held by its parent view, so its delegate is cleared before the
    // pointer is dropped.
    if (m_scrollView)
        m_scrollView->setDelegate(nullptr);
    m_scrollView.reset();
    ViewController::viewDidUnload();
}

void ServerViewController::animateStripIn()
{
    // The animation holds the strip itself, not this screen, so it stays valid if the screen drops
    // the strip meanwhile.
    if (const std::shared_ptr<ScrollView> strip = m_scrollView)
        View::animate(kStripFadeInSeconds, [strip] { strip->setAlpha(1.0); });
}

void ServerViewController::normalRefreshData()
{
    refreshData(false);
}

void ServerViewController::autoRefreshData()
{
    refreshData(true);
}

// A refresh by hand shows the "Refreshing" overlay; one from the timer runs without it. The two
// requests are answered separately, and the list answer or a failure ends the overlay, not the
// statistics.
void ServerViewController::refreshData(bool autoRefreshMode)
{
    if (!autoRefreshMode)
        showRefresh(true, true);
    requestTorrentList();
    m_btrequest->requestSessionStats();
}

void ServerViewController::requestTorrentList()
{
    // No ids: the daemon answers with every torrent.
    m_btrequest->requestTorrentGetFields(listFields(), Value(), kTagTorrentList);
}

// Asks for the list alone, without an overlay or new statistics.
void ServerViewController::autoRefreshAfterDelay()
{
    requestTorrentList();
}

void ServerViewController::scheduleDelayedRefresh()
{
    // Never cancelled: a pending refresh keeps the screen alive until it has run.
    Foundation::performAfterDelay(
        shared_from_this(), kDelayedRefreshSeconds, [this] { autoRefreshAfterDelay(); });
}

// Like the four handlers below, this ignores the answer's contents: the rows change when the
// following list answer arrives.
void ServerViewController::getResponseTorrentAdd(const Notification&)
{
    scheduleDelayedRefresh();
}

void ServerViewController::getResponseTorrentPause(const Notification&)
{
    scheduleDelayedRefresh();
}

void ServerViewController::getResponseTorrentStart(const Notification&)
{
    scheduleDelayedRefresh();
}

void ServerViewController::getResponseTorrentRemove(const Notification&)
{
    scheduleDelayedRefresh();
}

void ServerViewController::getResponseTorrentReannounce(const Notification&)
{
    scheduleDelayedRefresh();
}

void ServerViewController::getResponseTorrentList(const Notification& notification)
{
    if (!m_gotFirstResponse) {
        m_gotFirstResponse = true;
        if (m_viewAppeard)
            animateStripIn();
    }
    // Runs for each list answer, including those from the timer and after a torrent action, and so
    // also re-enables buttons that a failure had disabled.
    showRefresh(false, true);
    dataSourceDidFinishLoadingNewData();
    // Must come before filterData(), which would otherwise work on the previous answer's lists.
    fileTorrents(notification.object["torrents"]);
    filterData();
}

void ServerViewController::fileTorrents(const Value& torrents)
{
    std::vector<SharedTorrentList> previous;
    // The exchange moves the old records out and leaves each shared list empty but in place, so
    // other holders of the list see the new records.
    for (const SharedTorrentList& list :
        { m_stoppedList, m_downloadingList, m_seedingList, m_activeList, m_othersList })
        previous.push_back(std::make_shared<TorrentList>(std::exchange(*list, {})));
    releaseAtNextTurn(std::move(previous));
    for (const Value& element : torrents.elements()) {
        std::shared_ptr<TorrentInfo> torrent = TorrentInfo::fromTorrent(element);
        // Traffic in either direction counts. A torrent with status 4 and a download rate of 20 is
        // listed as both active and downloading; with both rates at 0 it is listed as downloading
        // alone.
        const bool transferring = torrent->rateDownload().doubleValue() != 0
            || torrent->rateUpload().doubleValue() != 0;
        switch (torrent->status().intValue()) {
        case 0:
        case 16:
            m_stoppedList->push_back(std::move(torrent));
            break;
        case 4:
            // The active list takes a copy of the pointer first, because the move below empties
            // `torrent`.
            if (transferring)
                m_activeList->push_back(torrent);
            m_downloadingList->push_back(std::move(torrent));
            break;
        case 6:
        case 8:
            if (transferring)
                m_activeList->push_back(torrent);
            m_seedingList->push_back(std::move(torrent));
            break;
        default:
            // Any other status lands here, so no torrent of the answer is dropped.
            m_othersList->push_back(std::move(torrent));
        }
    }
}

void ServerViewController::releaseAtNextTurn(std::vector<SharedTorrentList> lists)
{
    // The delayed call does nothing itself; it holds the lists until it has run, and they are
    // freed with it.
    Foundation::performAfterDelay(
        std::make_shared<std::vector<SharedTorrentList>>(std::move(lists)), 0, [] {});
}

void ServerViewController::getResponseSessionStats(const Notification& notification)
{
    const SessionStatInfo stats = SessionStatInfo::fromArguments(notification.object);
    if (!m_serverHeader)
        return;
    // Until the session answer brings the daemon's units, the object made in the constructor is
    // used.
    const TransmissionUnits* units = m_transmissionUnits.get();
    m_serverHeader->setTransfer(Common::bytesToSize(stats.downloadSpeed().doubleValue(), units),
        Common::bytesToSize(stats.uploadSpeed().doubleValue(), units));
    m_serverHeader->setStats(stats.torrentCount().intValue(), stats.activeTorrentCount().intValue(),
        stats.pausedTorrentCount().intValue());
}

void ServerViewController::getResponseSessionGet(const Notification& notification)
{
    // The flag is compared as text, and anything but "1" counts as off. It is stored even when
    // there is no header yet to show it.
    m_turtleMode = notification.object["alt-speed-enabled"].text() == "1";
    if (m_serverHeader)
        m_serverHeader->enableTurtleIndicator(m_turtleMode);
    m_transmissionUnits = TransmissionUnits::createWithUnits(notification.object["units"]);
}

void ServerViewController::requestFailed(const Notification& notification)
{
    Foundation::SystemLog::write("ERRORRRR preberi TAG!!!");
    if (NavigationController* navigation = navigationController())
        navigation->setToolbarHidden(true, true);
    // Ends the overlay and disables the add button and the first three toolbar buttons; the next
    // list answer enables them again.
    showRefresh(false, false);
    dataSourceDidFinishLoadingNewData();
    // The mark and the header's indicator stay on: the next switch-off clears them.
    m_autoRefreshTimer.reset();
    // One alert for the screen's life: every refresh of an outage fails again.
    if (m_gotError)
        return;
    // Besides holding back further alerts, this keeps viewDidAppear() from bringing the toolbar
    // back.
    m_gotError = true;
    Alerter::popError(notification.object.errorValue());
}
