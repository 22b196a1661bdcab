#pragma once

#include "AddFileViewControllerDelegate.h"
#include "FileDetailsViewControllerDelegate.h"
#include "FilterSortViewControllerDelegate.h"
#include "SessionSettingsViewControllerDelegate.h"

#include "Foundation/Value.h"
#include "UIKit/ActionSheetDelegate.h"
#include "UIKit/SearchBarDelegate.h"
#include "UIKit/TableViewDataSource.h"
#include "UIKit/TableViewDelegate.h"
#include "UIKit/ViewController.h"
#include "Views/ProgressOverlayDelegate.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Foundation {
class Timer;
struct Notification;
}

namespace UIKit {
class ActionSheet;
class Event;
class GestureRecognizer;
class Image;
class InterfaceRegistry;
class MenuController;
class ScrollView;
class SearchBar;
class TableView;
}

namespace Views {
class ProgressOverlay;
class PullToRefreshHeaderView;
}

class BTServerRequest;
class OverlayViewController;
class ServerFilter;
class ServerHeaderView;
class ServerSort;
class TorrentInfo;
class TransmissionServerSettings;
class TransmissionUnits;

// One server's torrents: grouped or filtered, sorted and searchable, under a two-page header strip
// of session statistics, with a toolbar. It talks to its daemon only through its own request
// object and hears the answers as notifications named by their tags.
class ServerViewController final : public UIKit::ViewController,
                                   public UIKit::TableViewDataSource,
                                   public UIKit::TableViewDelegate,
                                   public UIKit::SearchBarDelegate,
                                   public Views::ProgressOverlayDelegate,
                                   public UIKit::ActionSheetDelegate,
                                   public AddFileViewControllerDelegate,
                                   public FileDetailsViewControllerDelegate,
                                   public SessionSettingsViewControllerDelegate,
                                   public FilterSortViewControllerDelegate {
    struct Token {
        explicit Token() = default;
    };

public:
    using TorrentList = std::vector<std::shared_ptr<TorrentInfo>>;
    using SharedTorrentList = std::shared_ptr<TorrentList>;

    static constexpr const char* kCellIdentifier = "ServerViewControllerCellID";
    // The torrent fields the list asks for, in this order.
    static const Foundation::Value& listFields();

    // Makes the class and its outlets known to the interface files.
    static void registerInterfaceClass(UIKit::InterfaceRegistry& registry);

    // initWithNibName:bundle:serverSettings: the request object keeps the record itself.
    static std::shared_ptr<ServerViewController> create(
        std::string nibName, std::shared_ptr<TransmissionServerSettings> serverSettings);
    ServerViewController(Token, std::string nibName);
    ~ServerViewController() override;

    const std::shared_ptr<BTServerRequest>& btrequest() const { return m_btrequest; }
    const std::shared_ptr<ServerHeaderView>& serverHeader() const { return m_serverHeader; }
    // Filter type 0: one entry, the flat list of every shown record. Types 1 to 5: the status
    // lists themselves, one per section. Any other type: empty.
    const std::vector<SharedTorrentList>& torrents() const { return m_torrents; }
    const TorrentList& cpyTorrents() const { return m_cpyTorrents; }
    const std::vector<std::string>& sectionLabels() const { return m_sectionLabels; }
    const SharedTorrentList& downloadingList() const { return m_downloadingList; }
    const SharedTorrentList& seedingList() const { return m_seedingList; }
    const SharedTorrentList& stoppedList() const { return m_stoppedList; }
    const SharedTorrentList& activeList() const { return m_activeList; }
    const SharedTorrentList& othersList() const { return m_othersList; }
    const std::shared_ptr<ServerFilter>& currentFilter() const { return m_currentFilter; }
    void setCurrentFilter(std::shared_ptr<ServerFilter> filter)
    {
        m_currentFilter = std::move(filter);
    }
    const std::shared_ptr<ServerSort>& currentSort() const { return m_currentSort; }
    void setCurrentSort(std::shared_ptr<ServerSort> sort) { m_currentSort = std::move(sort); }
    const std::shared_ptr<UIKit::TableView>& serverView() const { return m_serverView; }
    // The table from the interface file; this screen becomes its data source and delegate.
    void setServerView(std::shared_ptr<UIKit::TableView> table);
    const std::shared_ptr<UIKit::ScrollView>& scrollView() const { return m_scrollView; }
    void setScrollView(std::shared_ptr<UIKit::ScrollView> strip)
    {
        m_scrollView = std::move(strip);
    }
    const std::shared_ptr<Views::ProgressOverlay>& hud() const { return m_hud; }
    bool turtleMode() const { return m_turtleMode; }
    void setTurtleMode(bool on) { m_turtleMode = on; }
    bool gotError() const { return m_gotError; }
    bool autoRefreshEnabled() const { return m_autoRefreshEnabled; }
    const Foundation::Value& torrentIDremove() const { return m_torrentIDremove; }
    Foundation::Timer* autoRefreshTimer() const { return m_autoRefreshTimer.get(); }
    const std::shared_ptr<TransmissionUnits>& transmissionUnits() const
    {
        return m_transmissionUnits;
    }
    const std::shared_ptr<UIKit::SearchBar>& searchBar() const { return m_searchBar; }
    bool searching() const { return m_searching; }
    bool letUserSelectRow() const { return m_letUserSelectRow; }
    const std::shared_ptr<OverlayViewController>& ovController() const { return m_ovController; }
    int headerPage() const { return m_headerPage; }
    bool gotFirstResponse() const { return m_gotFirstResponse; }
    bool viewAppeard() const { return m_viewAppeard; }
    // The table owns the header; this only points to it.
    Views::PullToRefreshHeaderView* refreshHeaderView() const
    {
        return m_refreshHeaderView.lock().get();
    }
    bool isReloading() const { return m_reloading; }

    // The torrent a table position designates, the one rule for rows and row actions: while
    // searching the hit at the row, else with filter type 0 the flat list's row, else the row of
    // the section's list. None when the position designates no torrent.
    std::shared_ptr<TorrentInfo> torrentAtIndexPath(const UIKit::IndexPath& indexPath) const;

    // Life.
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

    // Requests and answers.
    void normalRefreshData();
    void autoRefreshData();
    void refreshData(bool autoRefreshMode);
    void autoRefreshAfterDelay();
    void getResponseTorrentList(const Foundation::Notification& notification);
    void getResponseSessionStats(const Foundation::Notification& notification);
    void getResponseSessionGet(const Foundation::Notification& notification);
    void getResponseTorrentAdd(const Foundation::Notification& notification);
    void getResponseTorrentPause(const Foundation::Notification& notification);
    void getResponseTorrentStart(const Foundation::Notification& notification);
    void getResponseTorrentRemove(const Foundation::Notification& notification);
    void getResponseTorrentReannounce(const Foundation::Notification& notification);
    void requestFailed(const Foundation::Notification& notification);

    // Sections and rows.
    void filterData();
    int numberOfSectionsInTableView(UIKit::TableView& tableView) override;
    int numberOfRowsInSection(UIKit::TableView& tableView, int section) override;
    std::optional<std::string> titleForHeaderInSection(
        UIKit::TableView& tableView, int section) override;
    std::shared_ptr<UIKit::TableViewCell> cellForRowAtIndexPath(
        UIKit::TableView& tableView, const UIKit::IndexPath& indexPath) override;
    std::shared_ptr<UIKit::View> viewForHeaderInSection(
        UIKit::TableView& tableView, int section) override;
    std::optional<UIKit::IndexPath> willSelectRowAtIndexPath(
        UIKit::TableView& tableView, const UIKit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(
        UIKit::TableView& tableView, const UIKit::IndexPath& indexPath) override;
    void accessoryButtonTappedForRowWithIndexPath(
        UIKit::TableView& tableView, const UIKit::IndexPath& indexPath) override;

    // Toolbar, overlays and automatic refresh.
    void configureToolbarItems();
    void showRefresh(bool show, bool enable);
    void showHudWithImage(
        std::shared_ptr<const UIKit::Image> image, const std::string& title, float forTime);
    void hudWasHidden(Views::ProgressOverlay& overlay) override;
    void enableAutoRefresh(bool on);
    void refreshLongPress(UIKit::GestureRecognizer& gesture);

    // Adding by link and the speed-limit switch.
    void configRightNavButton();
    void addTorrentFromLink();
    void addFileDidClickApply(std::shared_ptr<TransmissionServerSettings> serverSettings,
        const std::string& fileLink) override;
    void addFileDidClickCancel() override;
    void turtleModeSwitch();

    // The long-press menu of a row and its remove sheet. The menu's items act on the torrent
    // that was pressed, wherever it is listed by then, and on nothing once it has gone.
    void handleLongPressOnCell(UIKit::GestureRecognizer& gesture);
    bool canBecomeFirstResponder() const override { return true; }
    bool canPerformAction(std::string_view action, const UIKit::Object* sender) const override;
    void performAction(std::string_view action, UIKit::Object* sender) override;
    void instantActionResume(const UIKit::MenuController& sender);
    void instantActionPause(const UIKit::MenuController& sender);
    void instantActionRemove(const UIKit::MenuController& sender);
    void instantActionReannounce(const UIKit::MenuController& sender);
    void instantActionDetails(const UIKit::MenuController& sender);
    void didDismissWithButtonIndex(UIKit::ActionSheet& actionSheet, int buttonIndex) override;

    // The torrent details screen.
    void showFileDetailsForIndexPath(const UIKit::IndexPath& indexPath);
    void didClickStatusControlButton(int button, int forId) override;
    void didClickApply() override;

    // The session settings screen.
    void sessionSettings();
    void didClickApply(bool speedLimitMode) override;
    void didClickCancel() override;

    // The filter and sort sheet.
    void filterSwitch();
    void filterDidClickApply(
        std::shared_ptr<ServerFilter> filter, std::shared_ptr<ServerSort> sort) override;
    void filterDidClickCancel() override;

    // Header strip, search and pull; the strip and the table report their scrolling alike.
    void setupPage();
    void scrollViewDidScroll(UIKit::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(UIKit::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(UIKit::ScrollView& scrollView) override;
    void reloadTableViewDataSource();
    void dataSourceDidFinishLoadingNewData();
    void searchBarTextDidBeginEditing(UIKit::SearchBar& searchBar) override;
    void textDidChange(UIKit::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(UIKit::SearchBar& searchBar) override;
    void searchTableView();
    void doneSearching_Clicked();

private:
    // The list a table section shows: the hits, the flat list or the section's status list.
    const TorrentList* rowList(int section) const;
    int filterType() const;
    void observeAnswers();
    void scheduleDelayedRefresh();
    void requestTorrentList();
    void fileTorrents(const Foundation::Value& torrents);
    void sortInPlace(TorrentList& list) const;
    // Freeing tens of thousands of records is a good part of handling a list answer: what the
    // previous answer leaves behind is dropped at the loop's next turn, after the new rows.
    static void releaseAtNextTurn(std::vector<SharedTorrentList> lists);
    std::shared_ptr<UIKit::View> overlayHost();
    // Puts a new overlay in `hud`, ending one still held so that no overlay stays up.
    void takeOverlay(std::shared_ptr<Views::ProgressOverlay> overlay);
    // An overlay outliving this screen still hides and leaves its window.
    static void releaseOverlay(Views::ProgressOverlay& overlay);
    int autoRefreshPeriod() const;
    void setRefreshButtonImage(const std::shared_ptr<const UIKit::Image>& image);
    void animateStripIn();
    // The dimming overlay over the rows, made when first needed.
    void showSearchOverlay();
    // The torrent of that id in the last list answer; none when it has gone.
    std::shared_ptr<TorrentInfo> torrentWithID(const Foundation::Value& torrentID) const;
    // The torrent that the long press of the menu's first item was on.
    std::shared_ptr<TorrentInfo> pressedTorrent(const UIKit::MenuController& menu) const;
    void showFileDetails(const TorrentInfo& torrent);

    std::shared_ptr<BTServerRequest> m_btrequest;
    std::shared_ptr<ServerHeaderView> m_serverHeader;
    std::vector<SharedTorrentList> m_torrents;
    TorrentList m_cpyTorrents;
    std::vector<std::string> m_sectionLabels;
    SharedTorrentList m_downloadingList;
    SharedTorrentList m_seedingList;
    SharedTorrentList m_stoppedList;
    SharedTorrentList m_activeList;
    SharedTorrentList m_othersList;
    std::shared_ptr<ServerFilter> m_currentFilter;
    std::shared_ptr<ServerSort> m_currentSort;
    std::shared_ptr<UIKit::TableView> m_serverView;
    std::shared_ptr<Views::ProgressOverlay> m_hud;
    std::atomic<bool> m_turtleMode = false;
    std::atomic<bool> m_gotError = false;
    std::atomic<bool> m_autoRefreshEnabled = false;
    Foundation::Value m_torrentIDremove;
    // The remove sheet while it is up: it must not call this screen once it has gone.
    std::weak_ptr<UIKit::ActionSheet> m_removeSheet;
    std::unique_ptr<Foundation::Timer> m_autoRefreshTimer;
    std::shared_ptr<TransmissionUnits> m_transmissionUnits;
    std::shared_ptr<UIKit::SearchBar> m_searchBar;
    bool m_searching = false;
    bool m_letUserSelectRow = false;
    std::shared_ptr<OverlayViewController> m_ovController;
    std::shared_ptr<UIKit::ScrollView> m_scrollView;
    int m_headerPage = 0;
    bool m_gotFirstResponse = false;
    bool m_viewAppeard = false;
    std::weak_ptr<Views::PullToRefreshHeaderView> m_refreshHeaderView;
    std::atomic<bool> m_reloading = false;
};
