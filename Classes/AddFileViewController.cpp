/*
 * Runs one screen for adding a torrent, in one of two modes that the two create functions choose.
 * With a list of servers it shows a file's name and lets the user pick a record; with one server's
 * settings it offers an editable link that starts from the pasteboard. The screen is data source
 * and delegate of its own table, picker and text view, so their calls are answered from the fields
 * the create functions filled in. Apply hands the picked record and the kept link to the delegate,
 * and Cancel only reports itself.
 */
#include "AddFileViewController.h"

#include "AddFileViewControllerDelegate.h"
#include "FormLook.h"
#include "InterfaceClasses.h"
#include "TransmissionServerSettings.h"

#include "Foundation/Format.h"
#include "Foundation/SystemLog.h"
#include "Foundation/TextLength.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/Image.h"
#include "UIKit/InterfaceOwnerOutlets.h"
#include "UIKit/Label.h"
#include "UIKit/NavigationBar.h"
#include "UIKit/Pasteboard.h"
#include "UIKit/PickerView.h"
#include "UIKit/TableView.h"
#include "UIKit/TextView.h"
#include "Views/GroupedCellBackgroundView.h"

using namespace UIKit;

namespace {

constexpr const char* kCellIdentifier = "AddServerViewControllerCellID";
constexpr double kSectionViewHeight = 45;
constexpr std::string_view kTorrentSuffix = ".torrent";

// The result may hold no text, so both callers put the empty text in its place.
std::optional<std::string> pasteboardText()
{
    return Pasteboard::generalPasteboard().string();
}

// The pasteboard's text when it names a torrent file, else the empty text.
std::string pasteboardTorrentLink()
{
    // The match is exact and looks only at the end: "host/a.torrent" is kept, while "a.TORRENT",
    // "a.torrent?x=1" or a text with a line break after the suffix gives the empty text.
    const std::string text = pasteboardText().value_or("");
    return text.ends_with(kTorrentSuffix) ? text : std::string();
}

Color backgroundPattern()
{
    return Color::colorWithPatternImage(Image::named("alubackgrounddark.png"));
}

} // namespace

// The quoted names are what an interface file uses to reach this class, so renaming one here means
// renaming it in that file too.
void AddFileViewController::registerInterfaceClass(InterfaceRegistry& registry)
{
    using Screen = AddFileViewController;
    registerOwnBarScreenClass<Screen>(registry, "AddFileViewController");
    registry.addOutlet("AddFileViewController", "addFileTableView", &Screen::setAddFileTableView);
    registry.addOutlet("AddFileViewController", "serverPicker", &Screen::setServerPicker);
    registry.addOutlet("AddFileViewController", "applyServerButton", &Screen::setApplyServerButton);
    registry.addOutlet(
        "AddFileViewController", "cancelServerButton", &Screen::setCancelServerButton);
    addActionOutlet(registry, "AddFileViewController", "applyAddFile:", &Screen::applyAddFile);
    addActionOutlet(registry, "AddFileViewController", "cancelAddFile:", &Screen::cancelAddFile);
}

AddFileViewController::AddFileViewController(Token, std::string nibName)
    : ViewController(std::move(nibName))
{
    // The screen's own file loads with its view, which its creation asks for at once.
    registerInterfaceClasses();
}

std::shared_ptr<AddFileViewController> AddFileViewController::createWithServerList(
    std::string nibName, const ServerList* serverList, Foundation::Value fileURL)
{
    auto screen = std::make_shared<AddFileViewController>(Token(), std::move(nibName));
    screen->m_addFromLinkURL.clear();
    screen->m_addFromLinkMode = false;
    // Asking for the view loads the interface file, which connects the outlets and runs
    // viewDidLoad while the mode is still false. The button test below depends on this, since
    // m_applyServerButton is null until then.
    screen->view()->setBackgroundColor(backgroundPattern());
    screen->m_serverPickerArray = serverList;
    screen->m_fileURL = std::move(fileURL);
    // With no list or an empty one there is nothing to pick, and the button keeps the state it was
    // loaded with.
    if (serverList && !serverList->empty() && screen->m_applyServerButton)
        screen->m_applyServerButton->setEnabled(true);
    return screen;
}

// Unlike file mode, this does not ask for the view: viewDidLoad reads the mode and the kept link,
// so both must be in place before the view loads.
std::shared_ptr<AddFileViewController> AddFileViewController::createWithServerSettings(
    std::string nibName, const TransmissionServerSettings* serverSettings)
{
    auto screen = std::make_shared<AddFileViewController>(Token(), std::move(nibName));
    screen->m_servSettings = serverSettings;
    screen->m_addFromLinkMode = true;
    // Only the length is logged, and it is taken before the suffix test, so a text that is no
    // torrent link still reports its length while the kept link stays empty.
    Foundation::SystemLog::write(
        Foundation::format("Len:%d", Foundation::textLength(pasteboardText().value_or(""))));
    // The kept link starts as what the text view will show, so Apply never sends a text the user
    // cannot see.
    screen->m_addFromLinkURL = pasteboardTorrentLink();
    return screen;
}

// The views hold plain pointers to this screen and may outlive it if someone else shares them, so
// each is detached first. The text view is held weakly and may already be gone, hence the lock.
AddFileViewController::~AddFileViewController()
{
    if (m_addFileTableView) {
        m_addFileTableView->setDataSource(nullptr);
        m_addFileTableView->setDelegate(nullptr);
    }
    if (m_serverPicker) {
        m_serverPicker->setDataSource(nullptr);
        m_serverPicker->setDelegate(nullptr);
    }
    if (const auto textView = m_linkTextView.lock())
        textView->setDelegate(nullptr);
}

// Must be given a real table view, as it is used right after being stored. From here on the table
// can call back into this screen, until the destructor detaches it.
void AddFileViewController::setAddFileTableView(std::shared_ptr<TableView> tableView)
{
    m_addFileTableView = std::move(tableView);
    m_addFileTableView->setDataSource(this);
    m_addFileTableView->setDelegate(this);
}

void AddFileViewController::setServerPicker(std::shared_ptr<PickerView> picker)
{
    m_serverPicker = std::move(picker);
    m_serverPicker->setDataSource(this);
    m_serverPicker->setDelegate(this);
}

void AddFileViewController::viewDidLoad()
{
    // File mode skips this block; createWithServerList sets the Apply button itself once the list
    // is known.
    if (m_addFromLinkMode) {
        if (m_serverPicker)
            m_serverPicker->setHidden(true);
        // Without the picker the table can use its room: it starts at y 44 and is 416 high, so it
        // ends at 460.
        if (m_addFileTableView)
            m_addFileTableView->setFrame(Rect(0, 44, 320, 416));
        if (m_applyServerButton)
            m_applyServerButton->setEnabled(validateTorrentLink(m_addFromLinkURL));
    }
    if (m_addFileTableView)
        m_addFileTableView->setBackgroundColor(backgroundPattern());
    ViewController::viewDidLoad();
}

void AddFileViewController::applyAddFile()
{
    // Stays null in link mode, where there is no server list, and in file mode when no valid row
    // is selected. The delegate is called even then.
    std::shared_ptr<TransmissionServerSettings> record;
    if (m_serverPickerArray && m_serverPicker) {
        // With three servers, rows 0 to 2 give a record, while -1 or 3 leaves it null. The sign is
        // tested before the cast to an unsigned size.
        const int row = m_serverPicker->selectedRowInComponent(0);
        if (row >= 0 && std::size_t(row) < m_serverPickerArray->size())
            record = (*m_serverPickerArray)[std::size_t(row)];
    }
    if (m_delegate)
        m_delegate->addFileDidClickApply(record, m_addFromLinkURL);
}

void AddFileViewController::cancelAddFile()
{
    if (m_delegate)
        m_delegate->addFileDidClickCancel();
}

// Any text that is not empty passes, even one without the torrent suffix; the suffix matters only
// for what is taken from the pasteboard.
bool AddFileViewController::validateTorrentLink(const std::string& link) const
{
    return !link.empty();
}

// The button and the kept link are both updated from the same text, so an emptied text view
// disables Apply and clears the link together.
void AddFileViewController::textViewDidChange(TextView& textView)
{
    const std::string text = textView.text();
    if (m_applyServerButton)
        m_applyServerButton->setEnabled(validateTorrentLink(text));
    m_addFromLinkURL = text;
}

int AddFileViewController::numberOfComponentsInPickerView(PickerView&)
{
    return 1;
}

int AddFileViewController::numberOfRowsInComponent(PickerView&, int)
{
    return m_serverPickerArray ? int(m_serverPickerArray->size()) : 0;
}

// A row outside the list, or no list at all, gives no title instead of reading past the end.
std::optional<std::string> AddFileViewController::titleForRow(PickerView&, int row, int)
{
    if (!m_serverPickerArray || row < 0 || std::size_t(row) >= m_serverPickerArray->size())
        return std::nullopt;
    return (*m_serverPickerArray)[std::size_t(row)]->name().text();
}

int AddFileViewController::numberOfSectionsInTableView(TableView&)
{
    return 1;
}

int AddFileViewController::numberOfRowsInSection(TableView&, int)
{
    return 1;
}

std::optional<double> AddFileViewController::heightForHeaderInSection(TableView&, int)
{
    return kSectionViewHeight;
}

std::optional<double> AddFileViewController::heightForFooterInSection(TableView&, int)
{
    return kSectionViewHeight;
}

std::shared_ptr<View> AddFileViewController::viewForHeaderInSection(TableView& tableView, int)
{
    // The label's rect follows the table's width: at 320 it is 290 wide from x 19 and ends at 309.
    const double width = tableView.bounds().width();
    return formSectionView(width, "File name", Rect(19, 18, width - 30, 20), 1);
}

std::shared_ptr<View> AddFileViewController::viewForFooterInSection(TableView& tableView, int)
{
    const double width = tableView.bounds().width();
    // The server is named only in link mode, where it is fixed; in file mode it depends on the
    // picker, so the text stays general.
    const std::string text = m_addFromLinkMode && m_servSettings
        ? Foundation::format("Add to server: %@", m_servSettings->name())
        : std::string("Add to server");
    return formSectionView(width, text, Rect(19, 1, width - 30, 40), 4);
}

std::shared_ptr<TableViewCell> AddFileViewController::cellForRowAtIndexPath(
    TableView&, const IndexPath&)
{
    // A new cell is built on every call and none is dequeued, so no text view is left over from an
    // earlier use.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kCellIdentifier);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    auto background = std::make_shared<Views::GroupedCellBackgroundView>(Rect());
    background->setPosition(Views::GroupedCellBackgroundView::Single);
    cell->setBackgroundView(std::move(background));

    Label* label = cell->textLabel();
    label->setBackgroundColor(Color::clearColor());
    label->setFont(Font::fontWithName("Helvetica", 14));
    label->setTextColor(formValueColor());
    label->setNumberOfLines(4);
    label->setTextAlignment(TextAlignment::Center);

    if (m_addFromLinkMode) {
        auto textView = std::make_shared<TextView>(Rect(10, 10, 280, 95));
        textView->setBackgroundColor(Color::clearColor());
        textView->setTextColor(formValueColor());
        textView->setTextAlignment(TextAlignment::Left);
        textView->setFont(Font::fontWithName("Helvetica", 14));
        textView->setKeyboardAppearance(KeyboardAppearance::Alert);
        textView->setKeyboardType(KeyboardType::Url);
        textView->setAutocapitalizationType(TextAutocapitalizationType::None);
        textView->setAutocorrectionType(TextAutocorrectionType::No);
        textView->setReturnKeyType(ReturnKeyType::Done);
        // The text goes in before the delegate is set, so this first fill does not come back
        // through textViewDidChange.
        textView->setText(pasteboardTorrentLink());
        textView->setDelegate(this);
        cell->contentView()->addSubview(textView);
        textView->becomeFirstResponder();
        m_linkTextView = textView;
    } else {
        const std::string url = m_fileURL.text();
        // Only the part after the last slash is shown: "/tmp/a.torrent" has it at index 4, so the
        // label reads "a.torrent". A text without a slash is shown whole.
        const std::size_t slash = url.rfind('/');
        label->setText(slash == std::string::npos ? url : url.substr(slash + 1));
    }
    return cell;
}
