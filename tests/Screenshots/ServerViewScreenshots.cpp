/*
 * Takes a sample server through the states of its torrent list and saves a picture of each. A
 * FakeTransmission gives the scripted answers; open() puts a record with its port into the server
 * list and selects it, and the draw steps then work on the screen that was pushed. They call the
 * screen's handlers directly where a user would drag or type, and hold the daemon's answers back
 * when a waiting state has to stay up for its picture. Each step restores what the next one relies
 * on, and close() empties the server list.
 */
#include "ServerViewScreenshots.h"

#include "ServerFilter.h"
#include "ServerListViewController.h"
#include "ServerViewController.h"
#include "TransmissionServerSettings.h"
#include "support/FakeTransmission.h"

#include "UIKit/AlertView.h"
#include "UIKit/NavigationController.h"
#include "UIKit/ScrollView.h"
#include "UIKit/SearchBar.h"
#include "UIKit/TableView.h"
#include "Views/PullToRefreshHeaderView.h"

#include <memory>

namespace {

// Every group of the list, names in several scripts, one torrent refused by its tracker.
const char* const kTorrents = R"({"torrents":[
{"id":1,"name":"Ubuntu 24.04 Desktop amd64.iso","status":4,"percentDone":0.4237,"rateDownload":1843200,
 "rateUpload":51200,"peersSendingToUs":12,"peersConnected":31,"haveValid":2500000000,"sizeWhenDone":5900000000,
 "errorString":"","totalSize":5900000000,"uploadRatio":0.01,"uploadedEver":26000000,"addedDate":1760000000},
{"id":2,"name":"Образ диска Debian 12 netinst","status":4,"percentDone":0.08,"peersConnected":0,
 "haveValid":52000000,"sizeWhenDone":650000000,"errorString":"Requested download is not authorized for use with this tracker.",
 "totalSize":650000000,"addedDate":1760000100},
{"id":3,"name":"東京の夜景 4K タイムラプス","status":6,"percentDone":1,"rateUpload":734003,"peersSendingToUs":3,
 "peersConnected":9,"sizeWhenDone":3200000000,"uploadedEver":7600000000,"uploadRatio":2.375,"errorString":"",
 "totalSize":3200000000,"addedDate":1759000000},
{"id":4,"name":"Field recordings - Spring 2026","status":6,"percentDone":1,"sizeWhenDone":7340032,
 "uploadedEver":3817000,"uploadRatio":0.52,"errorString":"","totalSize":7340032,"addedDate":1761000000},
{"id":5,"name":"Ελληνική μουσική συλλογή","status":6,"percentDone":1,"rateUpload":12000,"peersConnected":2,
 "peersSendingToUs":1,"sizeWhenDone":420000000,"uploadedEver":88000000,"uploadRatio":0.209,"errorString":"",
 "totalSize":420000000,"addedDate":1761500000},
{"id":6,"name":"linux-kernel-source.tar.xz","status":0,"percentDone":1,"sizeWhenDone":12582912,
 "uploadRatio":1.5,"errorString":"","totalSize":12582912,"addedDate":1758000000},
{"id":7,"name":"open-city-maps-2025.zip","status":0,"percentDone":0.6,"sizeWhenDone":5242880,
 "errorString":"","totalSize":5242880,"addedDate":1758500000},
{"id":8,"name":"Public domain audiobook - The Time Machine","status":2,"percentDone":0.33,
 "sizeWhenDone":3145728,"errorString":"","totalSize":3145728,"addedDate":1762000000},
{"id":9,"name":"🐢 Slow mirror of the archive","status":3,"percentDone":0,"sizeWhenDone":104857600,
 "errorString":"","totalSize":104857600,"addedDate":1762100000}]})";

// The totals agree with kTorrents: 51200 + 734003 + 12000 gives the upload speed of 797203, three
// torrents have a rate, and two have status 0. Change both together.
const char* const kStats = R"({"torrentCount":9,"activeTorrentCount":3,"pausedTorrentCount":2,
"downloadSpeed":1843200,"uploadSpeed":797203})";

// Owns the daemon, so the answers last as long as the pictures are being made. The server list and
// the callbacks are borrowed from the caller.
class TorrentListPictures final {
public:
    TorrentListPictures(ServerListViewController& servers, const std::function<void()>& settle,
        const std::function<bool(const std::string&)>& save)
        : m_servers(servers)
        , m_settle(settle)
        , m_save(save)
    {
        // Scripted before open(), whose first requests already need the answers. The alternative
        // speed starts off, so the later turtleModeSwitch() has a limit to turn on.
        m_daemon.setArguments(
            "session-get", R"({"alt-speed-enabled":false,"units":{"speed-bytes":1000}})");
        m_daemon.setArguments("session-stats", kStats);
        m_daemon.setArguments("torrent-get", kTorrents);
    }

    bool drawAll()
    {
        // Later steps all use `m_screen`, so nothing is drawn unless the list opened and got its
        // first answer.
        if (!open())
            return false;
        bool saved = true;
        // Walks the filter types by their numeric values, and the number ends up in the picture's
        // name, so renumbering them renames the pictures.
        for (int type = kFilterAll; type <= kFilterActive; ++type) {
            filter(type);
            saved = save("torrent-list-filter-" + std::to_string(type)) && saved;
        }
        // The loop ended on the active filter; the full list is needed again to show its last
        // rows.
        filter(kFilterAll);
        m_screen->serverView()->setContentOffset(
            { 0, m_screen->serverView()->maximumContentOffset().y });
        m_settle();
        saved = save("torrent-list-rows-end") && saved;
        // Back to the top and to the grouped list, the state in which search, pull and overlays
        // are drawn.
        m_screen->serverView()->setContentOffset({ 0, 0 });
        filter(kFilterAllGrouped);
        saved = drawSearch() && saved;
        saved = drawPull() && saved;
        saved = drawOverlays() && saved;
        saved = drawFailure() && saved;
        close();
        return saved;
    }

private:
    bool open()
    {
        auto record = std::make_shared<TransmissionServerSettings>();
        record->clearSettings();
        record->setDefaults();
        record->setName("Living room NAS");
        record->setIp("127.0.0.1");
        // The daemon's port is known only at run time, so the record is filled in here and not
        // from a constant.
        record->setPort(std::to_string(m_daemon.port()));
        m_servers.setServerSettingsList({ record });
        m_servers.tableView()->reloadData();
        // Calls the row handler directly, as a tap would, which pushes the torrent list.
        m_servers.didSelectRowAtIndexPath(
            *m_servers.tableView(), UIKit::IndexPath::indexPathForRow(0, 0));
        m_settle();
        m_settle();
        // The cast gives null when the top screen is not a torrent list, and the return below then
        // reports false before asking for the first response.
        m_screen
            = std::dynamic_pointer_cast<ServerViewController>(navigation().topViewController());
        return m_screen && m_screen->gotFirstResponse();
    }
    void close()
    {
        navigation().popViewControllerAnimated(false);
        // The list is popped first and then this reference is dropped, so that the object does not
        // keep the screen alive while things settle.
        m_screen.reset();
        m_settle();
        m_servers.setServerSettingsList({});
        m_servers.tableView()->reloadData();
        m_settle();
    }
    UIKit::NavigationController& navigation() { return *m_servers.navigationController(); }
    bool save(const std::string& name) { return m_save(name); }
    void filter(int type)
    {
        auto filter = std::make_shared<ServerFilter>();
        filter->setFilterType(type);
        // Setting the filter comes first, because filterData() works from the current one.
        m_screen->setCurrentFilter(std::move(filter));
        m_screen->filterData();
        m_settle();
    }
    bool drawSearch()
    {
        UIKit::ScrollView& strip = *m_screen->scrollView();
        // The search page lies one strip width to the right. Setting the offset in code is no
        // finger scroll, so the end of the scroll is reported by hand.
        strip.setContentOffset({ strip.frame().width(), 0 });
        m_screen->scrollViewDidEndDecelerating(strip);
        m_settle();
        bool saved = save("torrent-list-search-overlay");
        UIKit::SearchBar& bar = *m_screen->searchBar();
        // The text is both put in the bar and reported, as typing would do. "ub" stands as typed
        // in "Public", and in "Ubuntu" if case is ignored.
        bar.setText("ub");
        m_screen->textDidChange(bar, "ub");
        m_settle();
        saved = save("torrent-list-search-hits") && saved;
        // Ends the search, so the pictures after this show the whole list again.
        m_screen->doneSearching_Clicked();
        m_settle();
        return saved;
    }
    bool drawPull()
    {
        UIKit::TableView& table = *m_screen->serverView();
        Views::PullToRefreshHeaderView& header = *m_screen->refreshHeaderView();
        // A negative offset shows the space above the first row, as a pull does. The header's
        // state is set by hand to match: 50 points is a pull not yet far enough, 80 is ready to
        // let go.
        table.setContentOffset({ 0, -50 });
        header.setState(Views::PullToRefreshHeaderView::kPullToRefresh);
        m_settle();
        bool saved = save("torrent-list-pull-1");
        table.setContentOffset({ 0, -80 });
        header.setState(Views::PullToRefreshHeaderView::kReleaseToRefresh);
        m_settle();
        saved = save("torrent-list-pull-0") && saved;
        // Answers must be held before the drag ends; otherwise the refresh could finish before its
        // picture is taken.
        m_daemon.setHolding(true);
        m_screen->scrollViewDidEndDragging(table, false);
        m_settle();
        saved = save("torrent-list-pull-2") && saved;
        release();
        return saved;
    }
    bool drawOverlays()
    {
        m_daemon.setHolding(true);
        m_screen->normalRefreshData();
        m_settle();
        bool saved = save("torrent-list-refreshing");
        release();
        // One settle catches the overlay that announces the change; two more let it go, so the
        // second picture shows the toolbar without it.
        m_screen->enableAutoRefresh(true);
        m_settle();
        saved = save("torrent-list-auto-refresh-overlay") && saved;
        m_settle();
        m_settle();
        saved = save("torrent-list-auto-refresh") && saved;
        // Turned off again so that automatic refreshes do not run into the pictures that follow.
        m_screen->enableAutoRefresh(false);
        m_settle();
        m_settle();
        m_screen->turtleModeSwitch();
        m_settle();
        saved = save("torrent-list-speed-limit-overlay") && saved;
        // Gives the overlay time to go before drawFailure() takes its picture.
        m_settle();
        m_settle();
        return saved;
    }
    bool drawFailure()
    {
        m_daemon.setFailing(true);
        m_screen->normalRefreshData();
        m_settle();
        m_settle();
        const bool saved = save("torrent-list-failure");
        // Alerts left open would cover whatever is drawn next.
        for (const auto& alert : UIKit::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        m_daemon.setFailing(false);
        return saved;
    }
    void release()
    {
        // Holding ends before the held answers go out, so a request that one of them sets off is
        // not held in turn. The two settles let the answers arrive and the waiting display go.
        m_daemon.setHolding(false);
        m_daemon.server().releaseHeldResponses();
        m_settle();
        m_settle();
    }

    ServerListViewController& m_servers;
    const std::function<void()>& m_settle;
    const std::function<bool(const std::string&)>& m_save;
    FakeTransmission m_daemon;
    // Empty until open() succeeds and again after close(). Declared after the daemon, so it is
    // destroyed before it.
    std::shared_ptr<ServerViewController> m_screen;
};

} // namespace

bool saveServerViewScreens(ServerListViewController& servers, const std::function<void()>& settle,
    const std::function<bool(const std::string& name)>& save)
{
    return TorrentListPictures(servers, settle, save).drawAll();
}
