/*
 * Declares a screen that is its own data source and delegate, so the table, picker and text view
 * it shows all call back into the one object. A create function makes it and fixes its mode, and
 * the interface file then fills the outlets through the setters. The server list, the server
 * settings and the delegate are borrowed through plain pointers, while the outlet views are
 * shared.
 */
#pragma once

#include "Foundation/Value.h"
#include "UIKit/PickerViewDataSource.h"
#include "UIKit/PickerViewDelegate.h"
#include "UIKit/TableViewDataSource.h"
#include "UIKit/TableViewDelegate.h"
#include "UIKit/TextViewDelegate.h"
#include "UIKit/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace UIKit {
class BarButtonItem;
class InterfaceRegistry;
class PickerView;
class TableView;
class TextView;
}

class AddFileViewControllerDelegate;
class TransmissionServerSettings;

// The modal add-torrent screen. File mode names a handed-over file and offers a picker of the
// saved servers; link mode offers a text view for a torrent's link, to be added to the server
// being shown. It sends nothing: Apply and Cancel go to the delegate.
class AddFileViewController final : public UIKit::ViewController,
                                    public UIKit::PickerViewDataSource,
                                    public UIKit::PickerViewDelegate,
                                    public UIKit::TextViewDelegate,
                                    public UIKit::TableViewDataSource,
                                    public UIKit::TableViewDelegate {
    // Being private, it can be made only inside the class, which leaves the create functions as
    // the way to build a screen although the constructor is public for make_shared. The explicit
    // constructor keeps a bare {} from standing in for it.
    struct Token {
        explicit Token() = default;
    };

public:
    using ServerList = std::vector<std::shared_ptr<TransmissionServerSettings>>;

    // Makes the class, its outlets and actions known to interface files; called once, by
    // registerInterfaceClasses().
    static void registerInterfaceClass(UIKit::InterfaceRegistry& registry);

    // File mode. The list (none allowed) belongs to the caller and must outlive the screen.
    static std::shared_ptr<AddFileViewController> createWithServerList(
        std::string nibName, const ServerList* serverList, Foundation::Value fileURL);
    // Link mode, for the server of `serverSettings`, which must outlive the screen.
    static std::shared_ptr<AddFileViewController> createWithServerSettings(
        std::string nibName, const TransmissionServerSettings* serverSettings);

    AddFileViewController(Token, std::string nibName);
    ~AddFileViewController() override;

    AddFileViewControllerDelegate* delegate() const { return m_delegate; }
    // The delegate is not owned and may be null, in which case Apply and Cancel do nothing. It
    // must stay alive for as long as it is set here.
    void setDelegate(AddFileViewControllerDelegate* delegate) { m_delegate = delegate; }
    const std::shared_ptr<UIKit::BarButtonItem>& applyServerButton() const
    {
        return m_applyServerButton;
    }
    void setApplyServerButton(std::shared_ptr<UIKit::BarButtonItem> button)
    {
        m_applyServerButton = std::move(button);
    }
    const std::shared_ptr<UIKit::BarButtonItem>& cancelServerButton() const
    {
        return m_cancelServerButton;
    }
    void setCancelServerButton(std::shared_ptr<UIKit::BarButtonItem> button)
    {
        m_cancelServerButton = std::move(button);
    }
    const std::shared_ptr<UIKit::TableView>& addFileTableView() const { return m_addFileTableView; }
    // Also makes this screen the table's data source and delegate; null is not accepted.
    void setAddFileTableView(std::shared_ptr<UIKit::TableView> tableView);
    const std::shared_ptr<UIKit::PickerView>& serverPicker() const { return m_serverPicker; }
    // Like setAddFileTableView, connects the picker to this screen and needs a real one.
    void setServerPicker(std::shared_ptr<UIKit::PickerView> picker);
    const ServerList* serverPickerArray() const { return m_serverPickerArray; }
    const Foundation::Value& fileURL() const { return m_fileURL; }
    const std::string& addFromLinkURL() const { return m_addFromLinkURL; }
    bool addFromLinkMode() const { return m_addFromLinkMode; }
    const TransmissionServerSettings* servSettings() const { return m_servSettings; }

    // Reports the choice without checking it again; validity is kept by enabling or disabling the
    // Apply button.
    void applyAddFile();
    void cancelAddFile();
    // Decides whether Apply is enabled in link mode, both when the view loads and after each edit.
    bool validateTorrentLink(const std::string& link) const;

    void viewDidLoad() override;

    // Reached only in link mode, as file mode creates no text view.
    void textViewDidChange(UIKit::TextView& textView) override;

    int numberOfComponentsInPickerView(UIKit::PickerView& pickerView) override;
    int numberOfRowsInComponent(UIKit::PickerView& pickerView, int component) override;
    std::optional<std::string> titleForRow(
        UIKit::PickerView& pickerView, int row, int component) override;

    int numberOfSectionsInTableView(UIKit::TableView& tableView) override;
    int numberOfRowsInSection(UIKit::TableView& tableView, int section) override;
    std::shared_ptr<UIKit::TableViewCell> cellForRowAtIndexPath(
        UIKit::TableView& tableView, const UIKit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(
        UIKit::TableView& tableView, int section) override;
    std::optional<double> heightForFooterInSection(
        UIKit::TableView& tableView, int section) override;
    std::shared_ptr<UIKit::View> viewForHeaderInSection(
        UIKit::TableView& tableView, int section) override;
    std::shared_ptr<UIKit::View> viewForFooterInSection(
        UIKit::TableView& tableView, int section) override;

private:
    AddFileViewControllerDelegate* m_delegate = nullptr;
    std::shared_ptr<UIKit::BarButtonItem> m_applyServerButton;
    std::shared_ptr<UIKit::BarButtonItem> m_cancelServerButton;
    std::shared_ptr<UIKit::TableView> m_addFileTableView;
    std::shared_ptr<UIKit::PickerView> m_serverPicker;
    // Weak because the cell's content view holds the text view; the screen needs it only to detach
    // itself on destruction.
    std::weak_ptr<UIKit::TextView> m_linkTextView;
    // Null in link mode, which is how applyAddFile comes to report no record there.
    const ServerList* m_serverPickerArray = nullptr;
    // Filled in file mode only, and used just for the name in the cell; applyAddFile does not pass
    // it on.
    Foundation::Value m_fileURL;
    // Empty in file mode. In link mode it follows the text view and is what Apply reports.
    std::string m_addFromLinkURL;
    // Chosen once at creation and not changed afterwards; the layout, the footer and the kind of
    // cell depend on it.
    bool m_addFromLinkMode = false;
    // Null in file mode. The footer reads the server's name from it each time it is built, so it
    // must still be alive then.
    const TransmissionServerSettings* m_servSettings = nullptr;
};
