#pragma once

#include "Foundation/Value.h"
#include "UIKit/ActionSheetDelegate.h"
#include "UIKit/TableViewController.h"
#include "UIKit/TextFieldDelegate.h"
#include "Views/ProgressOverlayDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace Foundation {
struct Notification;
}

namespace UIKit {
class ActionSheet;
class BarButtonItem;
class InterfaceRegistry;
class SegmentedControl;
class Switch;
class TextField;
}

class BTServerRequest;
class FileDetailsViewControllerDelegate;
class TransmissionUnits;

// One torrent in detail, pushed by the torrent list: what the daemon knows of it in five
// sections, its priority and its own two limits, which the user may change and send in one
// torrent-set, and the status actions, which it only reports to its delegate. The rate fields'
// number pad is the desktop's keyboard, which types any key; the four-character rule still holds.
class FileDetailsViewController final : public UIKit::TableViewController,
                                        public UIKit::TextFieldDelegate,
                                        public UIKit::ActionSheetDelegate,
                                        public Views::ProgressOverlayDelegate {
    struct Token {
        explicit Token() = default;
    };

public:
    // A row record. `value` is a text for the display rows, the segment index for the priority
    // row, the daemon's limit (then the typed text) for a rate row and the daemon's flag (then 1
    // or 0) for a switch row; absent when the answer lacks the row's field.
    struct Row {
        std::string label;
        Foundation::Value value;
        std::string cellID;
        double cellHeight = 0;
    };
    struct Section {
        std::string sectionTitle;
        std::string sectionFooter;
        std::vector<Row> secItems;
    };

    // The tags by which the screen finds a row's control in its cell.
    static constexpr int kPriorityTag = 41;
    static constexpr int kDownloadRateTag = 51;
    static constexpr int kDownloadLimitedTag = 52;
    static constexpr int kUploadRateTag = 53;
    static constexpr int kUploadLimitedTag = 54;

    static void registerInterfaceClass(UIKit::InterfaceRegistry& registry);

    // initWithNibName:bundle:btRequest:fileID:usingUnits:. The request object is the torrent
    // list's and is used while it lives; the units are held until the screen goes. The view
    // loads here, so the torrent-get is out when this returns.
    static std::shared_ptr<FileDetailsViewController> create(std::string nibName,
        std::weak_ptr<BTServerRequest> btRequest, Foundation::Value fileID,
        std::shared_ptr<TransmissionUnits> usingUnits);

    FileDetailsViewController(Token, std::string nibName);
    ~FileDetailsViewController() override;

    FileDetailsViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(FileDetailsViewControllerDelegate* delegate) { m_delegate = delegate; }
    const std::shared_ptr<UIKit::TableView>& fileDetailsView() const { return m_fileDetailsView; }
    void setFileDetailsView(std::shared_ptr<UIKit::TableView> tableView);
    const std::vector<Section>& fileDetails() const { return m_fileDetails; }
    const Foundation::Value& changesDict() const { return m_changesDict; }
    UIKit::TextField* activeField() const { return m_activeField; }
    const std::shared_ptr<TransmissionUnits>& transmissionUnits() const
    {
        return m_transmissionUnits;
    }
    const Foundation::Value& fileid() const { return m_fileid; }
    const std::shared_ptr<Views::ProgressOverlay>& hud() const { return m_hud; }

    // The daemon's bandwidth priority (-1, 0, 1) as a segment index (0 Low, 1 Normal, 2 High),
    // and back.
    static Foundation::Value priorityDecode(int priority);
    static Foundation::Value priorityEncode(int index);

    void refreshDetails();
    void getResponseFileDetails(const Foundation::Notification& notification);
    void requestFailedFileDetails(const Foundation::Notification& notification);
    void configureToolbarItems();
    void statusControlButton(UIKit::BarButtonItem& sender);
    void applyChanges();
    void switchAction(UIKit::Switch& sender);
    void segmentAction(UIKit::SegmentedControl& sender);
    // Starts watching the text changes of every text field, and nothing else.
    void registerForKeyboardNotifications();
    void textFieldTextDidChange(const Foundation::Notification& notification);
    std::shared_ptr<UIKit::TableViewCell> getCellContentView(const std::string& cellID);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    int numberOfSectionsInTableView(UIKit::TableView& tableView) override;
    int numberOfRowsInSection(UIKit::TableView& tableView, int section) override;
    std::shared_ptr<UIKit::TableViewCell> cellForRowAtIndexPath(
        UIKit::TableView& tableView, const UIKit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(
        UIKit::TableView& tableView, const UIKit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(
        UIKit::TableView& tableView, int section) override;
    std::shared_ptr<UIKit::View> viewForHeaderInSection(
        UIKit::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(
        UIKit::TableView& tableView, const UIKit::IndexPath& indexPath) override;

    // The length rule: a rate field never holds more than four characters.
    bool shouldChangeCharactersInRange(
        UIKit::TextField& textField, UIKit::Range range, const std::string& replacement) override;
    void textFieldDidBeginEditing(UIKit::TextField& textField) override;
    void textFieldDidEndEditing(UIKit::TextField& textField) override;
    // The return key does nothing.
    bool textFieldShouldReturn(UIKit::TextField& textField) override;

    void didDismissWithButtonIndex(UIKit::ActionSheet& actionSheet, int buttonIndex) override;
    void hudWasHidden(Views::ProgressOverlay& overlay) override;

private:
    static std::vector<Section> sectionsOfTorrent(
        const Foundation::Value& torrent, const TransmissionUnits* units);
    void fillCell(UIKit::TableViewCell& cell, const UIKit::IndexPath& indexPath, const Row& row);
    Row* rowAt(int section, int row);
    // A row of the bandwidth section shows `rowValue` and the torrent-set sends `sent` for `key`.
    void recordBandwidthEdit(
        int row, const char* key, Foundation::Value rowValue, Foundation::Value sent);
    void enableApply();
    void reportStatusControl(int code);
    UIKit::TableView* detailsTable();

    FileDetailsViewControllerDelegate* m_delegate = nullptr;
    std::shared_ptr<UIKit::TableView> m_fileDetailsView;
    std::vector<Section> m_fileDetails;
    Foundation::Value m_changesDict;
    UIKit::TextField* m_activeField = nullptr;
    std::weak_ptr<BTServerRequest> m_btreq;
    std::shared_ptr<TransmissionUnits> m_transmissionUnits;
    Foundation::Value m_fileid;
    std::shared_ptr<Views::ProgressOverlay> m_hud;
    std::weak_ptr<UIKit::ActionSheet> m_removeSheet;
    // The rate fields have this screen as delegate and may outlive it in a table someone holds.
    std::vector<std::weak_ptr<UIKit::TextField>> m_rateFields;
};
