/*
 * Shows one torrent's details and passes the user's choices on. Making the screen loads its view,
 * which puts up an overlay and asks the request object for the torrent. The answer comes back as a
 * notification, is turned into table sections held in m_fileDetails, and its status row decides
 * which toolbar buttons are enabled. Limit and priority changes gather in m_changesDict until
 * Apply sends them together, while status actions go to the delegate as codes. Controls, overlay
 * and notification center hold plain pointers to the screen, so the destructor has to undo those
 * links.
 */
#include "FileDetailsViewController.h"

#include "BTServerRequest.h"
#include "FileDetailsViewControllerDelegate.h"
#include "InterfaceClasses.h"
#include "TransmissionUnits.h"

#include "Foundation/NotificationCenter.h"
#include "Foundation/SystemLog.h"
#include "UIKit/ActionSheet.h"
#include "UIKit/Application.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/Color.h"
#include "UIKit/Image.h"
#include "UIKit/InterfaceRegistry.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TabBarController.h"
#include "UIKit/TableView.h"
#include "UIKit/TargetAction.h"
#include "UIKit/TextField.h"
#include "UIKit/Toolbar.h"
#include "UIKit/Window.h"
#include "Views/ProgressOverlay.h"

using namespace UIKit;
using Foundation::Value;

namespace {

// Passed to the overlay as its minimum show time, so that a very quick answer does not make it
// flash.
constexpr double kRefreshingMinShowTime = 0.3;

// Built on the first call and shared by every later one. The daemon answers with the fields named
// here and no others, so a new detail row that reads another field needs its name in this list.
const Value& detailsFields()
{
    static const Value fields = [] {
        Value list = Value::list();
        for (const char* field :
            { "name", "isPrivate", "creator", "dateCreated", "comment", "status", "percentDone",
                "haveValid", "downloadedEver", "uploadedEver", "corruptEver", "uploadRatio",
                "errorString", "addedDate", "doneDate", "activityDate", "bandwidthPriority",
                "downloadLimit", "downloadLimited", "uploadLimit", "uploadLimited" })
            list.append(Value(field));
        return list;
    }();
    return fields;
}

struct StatusItem {
    const char* title;
    const char* image;
    int tag;
};

// The order here is the order of the buttons in the toolbar, from the first to the last.
constexpr StatusItem kStatusItems[] = {
    { "Resume", "PlayToolbar.png", kStatusControlResume },
    { "Pause", "PauseToolbar.png", kStatusControlPause },
    { "Remove", "RemoveToolbar.png", kStatusControlRemove },
    { "Reannounce", "ReannounceToolbar.png", kStatusControlReannounce },
};

// Compares with the text shown in the status row, not with a daemon code, so a change of that
// wording must be made here too. With "Seeding", Pause is enabled and Resume is not; with an empty
// or other text both are disabled, while Remove and Reannounce stay enabled.
bool statusItemEnabled(int tag, const std::string& state)
{
    if (tag == kStatusControlResume)
        return state == "Paused";
    if (tag == kStatusControlPause)
        return state == "Downloading" || state == "Seeding";
    return true;
}

} // namespace

void FileDetailsViewController::registerInterfaceClass(InterfaceRegistry& registry)
{
    using Screen = FileDetailsViewController;
    registry.registerOwnerClass<Screen>("FileDetailsViewController", "TableViewController");
    registry.addOutlet("FileDetailsViewController", "fileDetailsView", &Screen::setFileDetailsView);
}

FileDetailsViewController::FileDetailsViewController(Token, std::string nibName)
    : TableViewController(std::move(nibName))
{
}

std::shared_ptr<FileDetailsViewController> FileDetailsViewController::create(std::string nibName,
    std::weak_ptr<BTServerRequest> btRequest, Value fileID,
    std::shared_ptr<TransmissionUnits> usingUnits)
{
    // Comes before the view is reached below, since loading the interface file needs the classes
    // to be registered.
    registerInterfaceClasses();
    auto screen = std::make_shared<FileDetailsViewController>(Token(), std::move(nibName));
    screen->m_btreq = std::move(btRequest);
    screen->m_fileid = std::move(fileID);
    screen->m_transmissionUnits = std::move(usingUnits);
    // Starts with the torrent's id alone, so a torrent-set built from it touches this torrent and
    // no other. It reads m_fileid, which must therefore be set first.
    screen->m_changesDict = Value::dictionary({ { "ids", Value::list({ screen->m_fileid }) } });
    // Reaching the view loads it: the torrent-get goes out here, and its answer comes on a later
    // turn of the event loop, after the observers below are in place.
    screen->view()->setBackgroundColor(
        Color::colorWithPatternImage(Image::named("alubackgrounddark.png")));

    auto& center = Foundation::NotificationCenter::defaultCenter();
    // The observers capture a plain pointer: a shared one would keep the screen alive for as long
    // as it is registered. The destructor's removeObserver call is what ends their use of it.
    FileDetailsViewController* self = screen.get();
    center.addObserver(self, std::to_string(kTagFileDetails),
        [self](const Foundation::Notification& notification) {
            self->getResponseFileDetails(notification);
        });
    center.addObserver(self, std::to_string(kTagRequestFailed),
        [self](const Foundation::Notification& notification) {
            self->requestFailedFileDetails(notification);
        });

    auto apply = BarButtonItem::createWithTitle("Apply", BarButtonItem::Style::Done,
        targetAction(*self, &FileDetailsViewController::applyChanges));
    // Stays disabled until enableApply is called for a first change.
    apply->setEnabled(false);
    screen->navigationItem().setRightBarButtonItem(std::move(apply));
    return screen;
}

FileDetailsViewController::~FileDetailsViewController()
{
    Foundation::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_hud) {
        m_hud->setDelegate(nullptr);
        // Nothing would ever hide it now, and it takes every touch of the window.
        m_hud->removeFromSuperview();
    }
    // The sheet and the rate fields are held weakly, so those already gone are skipped and the
    // others lose their pointer to this screen.
    if (const auto sheet = m_removeSheet.lock())
        sheet->setDelegate(nullptr);
    for (const auto& weakField : m_rateFields) {
        if (const auto field = weakField.lock(); field && field->delegate() == this)
            field->setDelegate(nullptr);
    }
}

void FileDetailsViewController::setFileDetailsView(std::shared_ptr<TableView> tableView)
{
    m_fileDetailsView = std::move(tableView);
}

// The table connected through the outlet comes first; without one, the table of the base class is
// used.
TableView* FileDetailsViewController::detailsTable()
{
    return m_fileDetailsView ? m_fileDetailsView.get() : tableView().get();
}

void FileDetailsViewController::viewDidLoad()
{
    refreshDetails();
    registerForKeyboardNotifications();
    TableViewController::viewDidLoad();
}

void FileDetailsViewController::viewWillDisappear(bool animated)
{
    TableViewController::viewWillDisappear(animated);
    if (const auto& apply = navigationItem().rightBarButtonItem())
        apply->setEnabled(false);
}

// Can be called again while an earlier refresh is still showing, because each call replaces the
// overlay with a new one.
void FileDetailsViewController::refreshDetails()
{
    const std::shared_ptr<Window> keyWindow = Application::sharedApplication().keyWindow();
    // Without a key window (nothing on screen yet) the overlay covers this screen instead.
    const std::shared_ptr<View> host = keyWindow ? std::shared_ptr<View>(keyWindow) : view();
    if (m_hud) {
        // The old overlay loses its delegate before it goes, so it cannot report its hiding to
        // this screen after m_hud has moved on to the new one.
        m_hud->setDelegate(nullptr);
        m_hud->removeFromSuperview();
    }
    m_hud = std::make_shared<Views::ProgressOverlay>(*host);
    m_hud->setDelegate(this);
    m_hud->setMinShowTime(kRefreshingMinShowTime);
    m_hud->setLabelText("Refreshing");
    host->addSubview(m_hud);
    m_hud->show(true);

    // The answer is posted under the tag given here, and that is the name create() observes for
    // getResponseFileDetails.
    if (const auto request = m_btreq.lock())
        request->requestTorrentGetFields(
            detailsFields(), Value::list({ m_fileid }), kTagFileDetails);
    else
        Foundation::SystemLog::write(
            "The torrent list's request object is gone: no details are asked for");
}

void FileDetailsViewController::getResponseFileDetails(const Foundation::Notification& notification)
{
    // Hidden before the answer is examined, so an answer without a torrent also frees the window.
    if (m_hud)
        m_hud->hide(true);
    const Value& torrents = notification.object["torrents"];
    // An answer without torrents leaves the rows already shown as they are.
    if (!torrents.isList() || torrents.count() == 0)
        return;
    // One id was asked for, so the first torrent is the one wanted.
    m_fileDetails = sectionsOfTorrent(torrents.at(0), m_transmissionUnits.get());
    if (TableView* table = detailsTable())
        table->reloadData();
    // Has to follow the new m_fileDetails, from which it reads the status text.
    configureToolbarItems();
}

void FileDetailsViewController::requestFailedFileDetails(const Foundation::Notification&)
{
    if (m_hud)
        m_hud->hide(true);
}

void FileDetailsViewController::hudWasHidden(Views::ProgressOverlay& overlay)
{
    // The overlay is taken out of its superview while m_hud still owns it; after the reset the
    // reference may point to a destroyed object. The comparison keeps a newer overlay from being
    // dropped in place of an old one.
    overlay.removeFromSuperview();
    if (m_hud.get() == &overlay)
        m_hud.reset();
}

// Builds the whole toolbar anew for each answer, so the enabled buttons follow the latest status.
// Without a navigation controller there is no toolbar to fill.
void FileDetailsViewController::configureToolbarItems()
{
    NavigationController* navigation = navigationController();
    if (!navigation)
        return;
    navigation->toolbar().setBarStyle(BarStyle::Black);
    navigation->setToolbarHidden(false, true);

    // Row 0 of section 1 holds the status text. If that row is missing the text is empty, which
    // leaves Resume and Pause disabled.
    const Row* stateRow = rowAt(1, 0);
    const std::string state = stateRow ? stateRow->value.text() : std::string();
    // A flexible space comes first and another follows each button, so four buttons give nine
    // items, spread evenly across the bar.
    std::vector<std::shared_ptr<BarButtonItem>> items { BarButtonItem::createWithSystemItem(
        BarButtonItem::SystemItem::FlexibleSpace) };
    for (const StatusItem& status : kStatusItems) {
        auto item = BarButtonItem::createWithImage(
            Image::named(status.image), BarButtonItem::Style::Plain);
        item->setTitle(status.title);
        item->setTag(status.tag);
        item->setEnabled(statusItemEnabled(status.tag, state));
        // The item owns its action, so a strong pointer to the item inside it would form a cycle
        // and neither would be freed.
        std::weak_ptr<BarButtonItem> weakItem = item;
        const auto action = targetAction(*this, &FileDetailsViewController::statusControlButton);
        item->setAction([weakItem, action] {
            if (const auto tapped = weakItem.lock())
                action(*tapped);
        });
        items.push_back(std::move(item));
        items.push_back(
            BarButtonItem::createWithSystemItem(BarButtonItem::SystemItem::FlexibleSpace));
    }
    navigation->toolbar().setItems(std::move(items), false);
}

// Removing asks for confirmation first and reports nothing yet; the other tags are the status
// codes themselves and are reported at once.
void FileDetailsViewController::statusControlButton(BarButtonItem& sender)
{
    if (sender.tag() != kStatusControlRemove) {
        reportStatusControl(sender.tag());
        return;
    }
    auto sheet = ActionSheet::create(
        "Remove file", this, "Cancel", "Remove and delete local data", { "Remove from server" });
    sheet->setActionSheetStyle(ActionSheetStyle::BlackTranslucent);
    // Shown over the tab bar, as the platform does, or over what holds this screen without one.
    ViewController* container = tabBarController();
    if (!container)
        container = navigationController();
    sheet->showInView(container ? container->view().get() : view().get());
    m_removeSheet = sheet;
}

// Turns the choice into code 4 for removal with the local data or 3 for removal from the server
// alone. Cancel matches neither index, so nothing is reported.
void FileDetailsViewController::didDismissWithButtonIndex(ActionSheet& actionSheet, int buttonIndex)
{
    if (buttonIndex == actionSheet.destructiveButtonIndex())
        reportStatusControl(kStatusControlRemoveWithData);
    else if (buttonIndex == actionSheet.firstOtherButtonIndex())
        reportStatusControl(kStatusControlRemove);
}

// The delegate pops this screen during the call, so callers must not use its members afterwards.
void FileDetailsViewController::reportStatusControl(int code)
{
    if (m_delegate)
        m_delegate->didClickStatusControlButton(code, m_fileid.intValue());
}

void FileDetailsViewController::applyChanges()
{
    const auto request = m_btreq.lock();
    // The torrent list owns both the request object and this screen's delegate.
    if (!request) {
        Foundation::SystemLog::write(
            "The torrent list's request object is gone: the changes are not sent");
        // Returning here also keeps m_delegate untouched: it is a plain pointer to an object that
        // may have gone together with the request object.
        return;
    }
    // Sent before the delegate is told, since that callback pops the screen.
    request->requestTorrentSet(m_changesDict, kTagTorrentSet);
    if (m_delegate)
        m_delegate->didClickApply();
}

void FileDetailsViewController::enableApply()
{
    if (const auto& apply = navigationItem().rightBarButtonItem())
        apply->setEnabled(true);
}
