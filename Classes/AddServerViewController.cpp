/*
 * Runs a form of ten rows that fills in one server record. The row number ties everything
 * together: it is computed from the table position, stored as the tag of the row's control, and
 * used to pick the label, the record's field and the next row to edit. Text changes arrive as
 * notifications and go straight into the record, the switch reports through its own target, and
 * both then recompute whether Save is enabled. Cells therefore hold no state of their own and can
 * be refilled from the record when they scroll back. Save hands the record and its list position
 * to the delegate.
 */
#include "AddServerViewController.h"

#include "AddServerViewControllerDelegate.h"
#include "FormLook.h"
#include "InterfaceClasses.h"
#include "ServerSettingsCell.h"
#include "TransmissionServerSettings.h"

#include "Foundation/NotificationCenter.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/Image.h"
#include "UIKit/InterfaceOwnerOutlets.h"
#include "UIKit/InterfaceRegistry.h"
#include "UIKit/KeyboardNotifications.h"
#include "UIKit/Label.h"
#include "UIKit/NavigationBar.h"
#include "UIKit/Switch.h"
#include "UIKit/TableView.h"
#include "UIKit/TextField.h"

#include <algorithm>
#include <cctype>

using namespace UIKit;

namespace {

constexpr const char* kSwitchCellIdentifier = "AddServerViewControllerCellID1";
// The row with the switch has no text field, so the Return key has to step over it.
constexpr int kSwitchRow = 6;
constexpr int kLastRow = 9;

// Every occurrence of `needle` (ASCII letters compared without case) taken out of `text`.
std::string removingOccurrences(const std::string& text, std::string_view needle)
{
    // std::tolower is undefined for negative values other than EOF, so a char above 127 must go
    // through unsigned char first.
    const auto sameLetter = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a))
            == std::tolower(static_cast<unsigned char>(b));
    };
    std::string result;
    auto position = text.begin();
    while (true) {
        const auto found
            = std::search(position, text.end(), needle.begin(), needle.end(), sameLetter);
        result.append(position, found);
        if (found == text.end())
            return result;
        position = found + std::ptrdiff_t(needle.size());
    }
}

// The table position of a row number (the inverse of calculateRownum).
IndexPath indexPathOfRownum(int rownum)
{
    // Rows 0 to 5 lie in section 0, 6 to 8 in section 1 and 9 in section 2, so 7 becomes row 1 of
    // section 1. The limits must agree with numberOfRowsInSection.
    if (rownum <= 5)
        return IndexPath::indexPathForRow(rownum, 0);
    if (rownum <= 8)
        return IndexPath::indexPathForRow(rownum - 6, 1);
    return IndexPath::indexPathForRow(0, 2);
}

} // namespace

// The file names the owner's actions as owner outlets ("saveServer:" names the Save item).
void AddServerViewController::registerInterfaceClass(InterfaceRegistry& registry)
{
    using Form = AddServerViewController;
    registerOwnBarScreenClass<Form>(registry, "AddServerViewController");
    registry.addOutlet("AddServerViewController", "addServerView", &Form::setAddServerView);
    registry.addOutlet("AddServerViewController", "saveServerButton", &Form::setSaveServerButton);
    registry.addOutlet(
        "AddServerViewController", "cancelServerButton", &Form::setCancelServerButton);
    addActionOutlet(registry, "AddServerViewController", "saveServer:", &Form::saveServer);
    addActionOutlet(registry, "AddServerViewController", "cancelServer:", &Form::cancelServer);
}

// The labels stand in row number order, as cellForRowAtIndexPath looks them up by that number;
// adding or moving one means changing the numbering everywhere else.
AddServerViewController::AddServerViewController(std::string nibName)
    : ViewController(std::move(nibName))
    , m_settingsLabels { "Display name", "Hostname or IP", "Port", "Username", "Password", "RPC",
        "Use SLL", "Username", "Password", "Interval (sec)" }
    , m_nSettings(std::make_shared<TransmissionServerSettings>())
{
    // The screen's own file loads with its view, which may be asked for at once.
    registerInterfaceClasses();
    m_nSettings->clearSettings();
    m_nSettings->setDefaults();
}

// The other constructor runs first, so the form already has a record with defaults, which is then
// overwritten field by field. A field added to the record needs a line here too, or an edited
// server would come back with its default.
AddServerViewController::AddServerViewController(
    std::string nibName, const TransmissionServerSettings& serverSettings, IndexPath indexPath)
    : AddServerViewController(std::move(nibName))
{
    m_nSettings->setName(serverSettings.name());
    m_nSettings->setIp(serverSettings.ip());
    m_nSettings->setPort(serverSettings.port());
    m_nSettings->setRpc(serverSettings.rpc());
    m_nSettings->setUser(serverSettings.user());
    m_nSettings->setPwd(serverSettings.pwd());
    m_nSettings->setSslEnabled(serverSettings.sslEnabled());
    m_nSettings->setSslUser(serverSettings.sslUser());
    m_nSettings->setSslPwd(serverSettings.sslPwd());
    m_nSettings->setAutoRefreshInterval(serverSettings.autoRefreshInterval());
    // Handed back on Save so that the delegate can tell which entry was edited; a form for a new
    // server leaves it as default-constructed.
    m_editingIndexPath = std::move(indexPath);
}

AddServerViewController::~AddServerViewController()
{
    // The observers registered in registerForKeyboardNotifications capture this form, so they must
    // go before it does, or a later keyboard event would call into a destroyed object.
    Foundation::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_addServerView) {
        m_addServerView->setDataSource(nullptr);
        m_addServerView->setDelegate(nullptr);
    }
}

// Needs a real table view, since it is used at once. The table keeps a plain pointer to the form,
// which the destructor takes back.
void AddServerViewController::setAddServerView(std::shared_ptr<TableView> tableView)
{
    m_addServerView = std::move(tableView);
    m_addServerView->setDataSource(this);
    m_addServerView->setDelegate(this);
}

void AddServerViewController::setSaveServerButton(std::shared_ptr<BarButtonItem> button)
{
    m_saveServerButton = std::move(button);
}

void AddServerViewController::setCancelServerButton(std::shared_ptr<BarButtonItem> button)
{
    m_cancelServerButton = std::move(button);
}

void AddServerViewController::viewDidLoad()
{
    registerForKeyboardNotifications();
    if (m_addServerView)
        m_addServerView->setBackgroundColor(
            Color::colorWithPatternImage(Image::named("alubackgrounddark.png")));
    view()->setBackgroundColor(Color::grayColor());
    // An edited record that already passes can be saved at once; a new one cannot.
    updateSaveButton();
    ViewController::viewDidLoad();
}

void AddServerViewController::viewWillDisappear(bool animated)
{
    // Once disabled, the button cannot report the record a second time while the form is going
    // away.
    if (m_saveServerButton)
        m_saveServerButton->setEnabled(false);
    ViewController::viewWillDisappear(animated);
}

// These notifications are not limited to this form, so text changes of fields elsewhere arrive too
// and are sorted out by ownTextField.
void AddServerViewController::registerForKeyboardNotifications()
{
    auto& center = Foundation::NotificationCenter::defaultCenter();
    center.addObserver(this, KeyboardDidShowNotification,
        [this](const Foundation::Notification& notification) { keyboardWasShown(notification); });
    center.addObserver(this, KeyboardWillHideNotification,
        [this](const Foundation::Notification& notification) { keyboardWillHide(notification); });
    center.addObserver(this, TextFieldTextDidChangeNotification,
        [this](const Foundation::Notification& notification) {
            textFieldTextDidChange(notification);
        });
}

// Section 1 starts at 6 and section 2 at 9, so row 2 of section 1 gives 8. An unknown section
// falls back to 0.
int AddServerViewController::calculateRownum(const IndexPath& indexPath) const
{
    switch (indexPath.section()) {
    case 0:
        return indexPath.row();
    case 1:
        return indexPath.row() + 6;
    case 2:
        return indexPath.row() + 9;
    default:
        return 0;
    }
}

void AddServerViewController::updateSaveButton()
{
    if (m_saveServerButton)
        m_saveServerButton->setEnabled(m_nSettings->requiredFieldsEntered());
}

void AddServerViewController::saveServer()
{
    // Ends editing first, which also closes the keyboard. No text is lost, because each change has
    // already been stored in the record.
    if (m_activeField)
        m_activeField->resignFirstResponder();
    if (m_nSettings->ip())
        m_nSettings->setIp(removingOccurrences(
            removingOccurrences(m_nSettings->ip().text(), "http://"), "https://"));
    if (m_delegate)
        m_delegate->didClickSave(m_nSettings, m_editingIndexPath);
}

void AddServerViewController::cancelServer()
{
    if (m_delegate)
        m_delegate->didClickCancel();
}

void AddServerViewController::switchAction(Switch& sender)
{
    // Stored as text, in the same "1" that cellForRowAtIndexPath compares with when it sets the
    // switch.
    m_nSettings->setSslEnabled(sender.isOn() ? "1" : "0");
    updateSaveButton();
}

// The sender is only compared by address and never used as a field, since it may be any object.
// Null means that the change did not come from this form.
TextField* AddServerViewController::ownTextField(const void* sender)
{
    // The field being edited may have scrolled out of sight while the user types.
    if (m_activeField && m_activeField == sender)
        return m_activeField;
    if (!m_addServerView)
        return nullptr;
    for (const auto& cell : m_addServerView->visibleCells()) {
        // The cast holds because cellForRowAtIndexPath fills this table with ServerSettingsCell
        // objects only. The switch row may have no input field, hence the null test.
        const auto& field = static_cast<ServerSettingsCell&>(*cell).inputField();
        if (field && field.get() == sender)
            return field.get();
    }
    return nullptr;
}

void AddServerViewController::textFieldTextDidChange(const Foundation::Notification& notification)
{
    // Only this form's own fields: other screens' fields carry tags of their own.
    TextField* field = ownTextField(notification.sender);
    if (!field)
        return;
    const std::string text = field->text();
    // The tag is the row number given in cellForRowAtIndexPath. There is no case 6, as that row is
    // the switch and is stored by switchAction.
    switch (field->tag()) {
    case 0:
        m_nSettings->setName(text);
        break;
    case 1:
        m_nSettings->setIp(text);
        break;
    case 2:
        m_nSettings->setPort(text);
        break;
    case 3:
        m_nSettings->setUser(text);
        break;
    case 4:
        m_nSettings->setPwd(text);
        break;
    case 5:
        m_nSettings->setRpc(text);
        break;
    case 7:
        m_nSettings->setSslUser(text);
        break;
    case 8:
        m_nSettings->setSslPwd(text);
        break;
    case 9:
        m_nSettings->setAutoRefreshInterval(text);
        break;
    default:
        break;
    }
    updateSaveButton();
}

void AddServerViewController::keyboardWasShown(const Foundation::Notification& notification)
{
    // The notification can come again while the keyboard is up, and without the flag the table
    // would shrink a second time.
    if (m_keyboardShown || !m_addServerView)
        return;
    const double keyboardHeight
        = keyboardFrame(notification.object, KeyboardFrameBeginUserInfoKey).height();
    Rect frame = m_addServerView->frame();
    // A table 416 high with a keyboard of 216 is left with 200, so its last rows can still be
    // scrolled into sight.
    frame.size.height -= keyboardHeight;
    m_addServerView->setFrame(frame);
    // With no field being edited, the table scrolls to the first row.
    const int rownum = m_activeField ? m_activeField->tag() : 0;
    m_addServerView->scrollToRowAtIndexPath(
        indexPathOfRownum(rownum), TableViewScrollPosition::Top, true);
    m_keyboardShown = true;
}

// Adds the keyboard's height back, so 200 with a keyboard of 216 becomes 416 again, and clears the
// flag so that the next keyboard shrinks the table anew.
void AddServerViewController::keyboardWillHide(const Foundation::Notification& notification)
{
    if (!m_addServerView)
        return;
    const double keyboardHeight
        = keyboardFrame(notification.object, KeyboardFrameEndUserInfoKey).height();
    Rect frame = m_addServerView->frame();
    frame.size.height += keyboardHeight;
    m_addServerView->setFrame(frame);
    m_keyboardShown = false;
}

int AddServerViewController::numberOfSectionsInTableView(TableView&)
{
    return 3;
}

// 6, 3 and 1 rows make up the ten numbered rows. calculateRownum, indexPathOfRownum, the labels
// and the cell positions all rely on these counts.
int AddServerViewController::numberOfRowsInSection(TableView&, int section)
{
    if (section == 0)
        return 6;
    if (section == 2)
        return 1;
    return 3;
}

std::shared_ptr<TableViewCell> AddServerViewController::cellForRowAtIndexPath(
    TableView& tableView, const IndexPath& indexPath)
{
    // The switch row has an identifier of its own, so a reused text cell cannot turn up there, nor
    // a switch cell in a text row.
    const bool switchRow = indexPath.section() == 1 && indexPath.row() == 0;
    const std::string identifier
        = switchRow ? kSwitchCellIdentifier : ServerSettingsCell::kTextCellIdentifier;
    auto cell = std::static_pointer_cast<ServerSettingsCell>(
        tableView.dequeueReusableCellWithIdentifier(identifier));
    // With nothing to reuse the dequeued pointer is null, and the cast keeps it null.
    if (!cell)
        cell = std::make_shared<ServerSettingsCell>(TableViewCellStyle::Default, identifier);

    const int rownum = calculateRownum(indexPath);
    cell->inputLabel()->setText(m_settingsLabels.at(std::size_t(rownum)));
    if (const auto& control = cell->switchControl()) {
        control->setTag(rownum);
        // A reused switch still has the target from its last use; without this, one tap would run
        // switchAction twice.
        control->removeTarget(this);
        // The switch stores this handler, so a shared pointer in it would make the switch keep
        // itself alive.
        std::weak_ptr<Switch> weakControl = control;
        control->addTarget(
            this,
            [this, weakControl] {
                if (const auto sender = weakControl.lock())
                    switchAction(*sender);
            },
            ControlEvent::ValueChanged);
        control->setOn(m_nSettings->sslEnabled().text() == "1", false);
    } else if (const auto& field = cell->inputField()) {
        // Filled from the record on each use, so a reused cell shows the value of its new row and
        // not that of the row it served before.
        m_nSettings->setValueForField(*field, rownum);
        field->setDelegate(this);
        // textFieldTextDidChange and textFieldShouldReturn both find the row through this tag, so
        // it must be renewed whenever the cell is reused.
        field->setTag(rownum);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        field->setPlaceholder(
            TransmissionServerSettings::fieldIsRequired(rownum) ? "Required" : "Optional");
        field->setSecureTextEntry(TransmissionServerSettings::fieldSecureTextEntry(rownum));
    }

    // Section 2 is left out because its single row is both first and last and gets position 0. In
    // section 0, row 0 gets 1, rows 1 to 4 get 3 and row 5 gets 2.
    const bool firstOfSection = indexPath.row() == 0 && indexPath.section() < 2;
    const bool lastOfSection = (indexPath.section() == 0 && indexPath.row() == 5)
        || (indexPath.section() == 1 && indexPath.row() == 2);
    if (firstOfSection)
        cell->setPosition(1);
    else if (lastOfSection)
        cell->setPosition(2);
    else if (indexPath.section() == 2)
        cell->setPosition(0);
    else
        cell->setPosition(3);
    return cell;
}

// Section 1 has no footer text, and viewForFooterInSection turns that into no view.
std::optional<std::string> AddServerViewController::titleForFooterInSection(TableView&, int section)
{
    if (section == 0)
        return "The current Transmission implementation has the default URL as "
               "http://host:9091/transmission/rpc.";
    if (section == 2)
        return "Hold refresh button\n to enable auto refresh.";
    return std::nullopt;
}

std::optional<double> AddServerViewController::heightForHeaderInSection(TableView&, int)
{
    return 45;
}

std::optional<double> AddServerViewController::heightForFooterInSection(TableView&, int)
{
    return 90;
}

std::shared_ptr<View> AddServerViewController::viewForHeaderInSection(
    TableView& tableView, int section)
{
    static const char* const headers[]
        = { "Remote server settings", "Security", "Auto refresh settings" };
    // Keeps the index inside the array of three headers.
    if (section < 0 || section > 2)
        return nullptr;
    const double width = tableView.bounds().width();
    return formSectionView(width, headers[section], Rect(19, 18, width - 30, 20), 1);
}

std::shared_ptr<View> AddServerViewController::viewForFooterInSection(
    TableView& tableView, int section)
{
    const auto text = titleForFooterInSection(tableView, section);
    if (!text)
        return nullptr;
    const double width = tableView.bounds().width();
    return formSectionView(width, *text, Rect(19, 18, width - 30, 60), 5);
}

// The table view must be set, which textFieldShouldReturn checks beforehand. The result is null
// when the row has no cell at the moment or its cell has no text field; the field itself belongs
// to the cell.
TextField* AddServerViewController::textFieldOfRow(int rownum)
{
    const auto cell = std::static_pointer_cast<ServerSettingsCell>(
        m_addServerView->cellForRowAtIndexPath(indexPathOfRownum(rownum)));
    return cell ? cell->inputField().get() : nullptr;
}

void AddServerViewController::didSelectRowAtIndexPath(
    TableView& tableView, const IndexPath& indexPath)
{
    const int rownum = calculateRownum(indexPath);
    const auto cell
        = std::static_pointer_cast<ServerSettingsCell>(tableView.cellForRowAtIndexPath(indexPath));
    // A tap beside the field still starts editing it. The switch row has no input field, so a tap
    // there only clears the selection.
    if (cell && cell->inputField() && cell->inputField()->tag() == rownum)
        cell->inputField()->becomeFirstResponder();
    tableView.deselectRowAtIndexPath(indexPath, false);
}

void AddServerViewController::textFieldDidBeginEditing(TextField& textField)
{
    m_activeField = &textField;
}

void AddServerViewController::textFieldDidEndEditing(TextField& textField)
{
    // Cleared only if it is still this field: should the next field have begun editing already,
    // the pointer must stay with that one.
    if (m_activeField == &textField)
        m_activeField = nullptr;
}

bool AddServerViewController::textFieldShouldReturn(TextField& textField)
{
    // From row 5 the next number is 6, the switch, so it moves on to 7. From row 9 it would be 10,
    // past the last row, and editing ends.
    int next = textField.tag() + 1;
    if (next == kSwitchRow)
        ++next;
    if (next > kLastRow || next < 0 || !m_addServerView) {
        textField.resignFirstResponder();
        return false;
    }
    // A row off screen has no cell until it is scrolled into sight.
    m_addServerView->scrollToRowAtIndexPath(
        indexPathOfRownum(next), TableViewScrollPosition::None, false);
    // Lays the table out now, so that the cell of the scrolled-in row exists when textFieldOfRow
    // asks for it on the next line.
    m_addServerView->layoutIfNeeded();
    if (TextField* field = textFieldOfRow(next))
        field->becomeFirstResponder();
    else
        textField.resignFirstResponder();
    // False because the Return key has been dealt with here and the field needs no default
    // handling.
    return false;
}
