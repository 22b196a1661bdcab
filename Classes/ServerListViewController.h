#pragma once

#include "AddFileViewControllerDelegate.h"
#include "AddServerViewControllerDelegate.h"
#include "UIKit/TableViewController.h"
#include "Views/ProgressOverlayDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace Foundation {
class Value;
struct Notification;
}

namespace UIKit {
class Control;
class Event;
class InterfaceRegistry;
class Label;
}

class AddServerViewController;
class BTServerRequest;
class TransmissionServerSettings;

// The first screen: the saved servers, one row each. It owns the records, is the only reader and
// writer of their archive, and sends a handed-over .torrent file to the server the user picks.
class ServerListViewController final : public UIKit::TableViewController,
                                       public AddServerViewControllerDelegate,
                                       public AddFileViewControllerDelegate,
                                       public Views::ProgressOverlayDelegate {
public:
    using ServerSettingsList = std::vector<std::shared_ptr<TransmissionServerSettings>>;

    static constexpr const char* kCellIdentifier = "ServerListViewControllerCellID";
    static constexpr const char* kArchiveFileName = "tssdataarchive.plist";
    static constexpr const char* kArchiveRootKey = "tssdata5";

    // Makes the class, its outlets and actions known to interface files; called once, by
    // registerInterfaceClasses().
    static void registerInterfaceClass(UIKit::InterfaceRegistry& registry);

    ServerListViewController();
    ~ServerListViewController() override;

    const ServerSettingsList& serverSettingsList() const { return m_serverSettingsList; }
    void setServerSettingsList(ServerSettingsList list) { m_serverSettingsList = std::move(list); }
    const std::shared_ptr<UIKit::TableView>& serverListTableView() const
    {
        return m_serverListTableView;
    }
    void setServerListTableView(std::shared_ptr<UIKit::TableView> tableView)
    {
        m_serverListTableView = std::move(tableView);
    }
    const std::shared_ptr<UIKit::Label>& noServersLabel() const { return m_noServersLabel; }
    void setNoServersLabel(std::shared_ptr<UIKit::Label> label)
    {
        m_noServersLabel = std::move(label);
    }
    const std::shared_ptr<BTServerRequest>& btrequest() const { return m_btrequest; }
    void setBtrequest(std::shared_ptr<BTServerRequest> request)
    {
        m_btrequest = std::move(request);
    }
    // The "Settings saved" overlay while it is up.
    const std::shared_ptr<Views::ProgressOverlay>& hud() const { return m_hud; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    int numberOfSectionsInTableView(UIKit::TableView& tableView) override;
    int numberOfRowsInSection(UIKit::TableView& tableView, int section) override;
    std::shared_ptr<UIKit::TableViewCell> cellForRowAtIndexPath(
        UIKit::TableView& tableView, const UIKit::IndexPath& indexPath) override;
    void commitEditingStyle(UIKit::TableView& tableView,
        UIKit::TableViewCellEditingStyle editingStyle, const UIKit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(
        UIKit::TableView& tableView, const UIKit::IndexPath& indexPath) override;

    void addServer();
    void editServerButtonPressed(UIKit::Control& sender, const UIKit::Event& event);
    void toggleEdit();
    void addNewFile();
    void applicationDidEnterBackground(const Foundation::Notification& notification);
    void applicationWillTerminate(const Foundation::Notification& notification);

    std::string dataFilePath() const;
    void saveSettings();

    void didClickSave(std::shared_ptr<TransmissionServerSettings> settings,
        const UIKit::IndexPath& indexPath) override;
    void didClickCancel() override;
    void addFileDidClickApply(std::shared_ptr<TransmissionServerSettings> serverSettings,
        const std::string& fileLink) override;
    void addFileDidClickCancel() override;
    void hudWasHidden(Views::ProgressOverlay& overlay) override;

private:
    void loadArchive();
    void writeArchive(const ServerSettingsList& records);
    // Once per run, when the store has failed while a record holds a password.
    void warnIfPasswordsCannotBeKept();
    void presentForm(std::shared_ptr<AddServerViewController> form);
    // The modal screen on top of all others in the window, if any.
    UIKit::ViewController* topModalScreen();
    // Keeps the bytes of an archive that cannot be read beside it, before a save replaces it;
    // `fault` says what is wrong with it, in the log.
    void keepUnreadableArchive(
        const std::string& path, const std::string& bytes, const std::string& fault);
    void forgetStoredPasswords();
    static Foundation::Value pendingFileURL();
    static void clearPendingFileURL();

    ServerSettingsList m_serverSettingsList;
    std::shared_ptr<UIKit::TableView> m_serverListTableView;
    std::shared_ptr<UIKit::Label> m_noServersLabel;
    std::shared_ptr<BTServerRequest> m_btrequest;
    std::shared_ptr<Views::ProgressOverlay> m_hud;
    bool m_saving = false;
    bool m_saveRequested = false;
    bool m_toldPasswordsNotKept = false;
    // A file handed over while another modal screen was up, to be shown when this screen is.
    bool m_fileWaiting = false;
};
