/*
 * Shows the server records as table rows and lets the user add, edit, delete and open them. All of
 * this works on one list of shared records: viewDidLoad fills it from the archive, the table
 * callbacks read it by row, and the forms hand their result back through didClickSave. Changes
 * stay in memory until the application goes to the background or terminates, when saveSettings
 * writes the list. Editing and saving also depend on the credential store, which answers later, so
 * those paths allow for the screen or the list changing in the meantime.
 */
#include "ServerListViewController.h"

#include "AddServerViewController.h"
#include "Alerter.h"
#include "BTServerRequest.h"
#include "ServerCell.h"
#include "ServerViewController.h"
#include "TransmissionServerSettings.h"

#include "Foundation/Format.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Timer.h"
#include "Security/CredentialStore.h"
#include "UIKit/Application.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/Button.h"
#include "UIKit/Color.h"
#include "UIKit/Font.h"
#include "UIKit/Image.h"
#include "UIKit/ImageView.h"
#include "UIKit/InterfaceRegistry.h"
#include "UIKit/Label.h"
#include "UIKit/LocalizedString.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TargetAction.h"
#include "UIKit/TouchLocation.h"
#include "UIKit/Window.h"
#include "Views/GroupedCellBackgroundView.h"
#include "Views/ProgressOverlay.h"

#include <algorithm>

using namespace UIKit;

namespace {

constexpr const char* kServerFormInterfaceFile = "AddServerView";
constexpr const char* kServerViewInterfaceFile = "ServerView";
constexpr double kSavedOverlayMinShowTime = 0.8;

} // namespace

void ServerListViewController::registerInterfaceClass(InterfaceRegistry& registry)
{
    registry.registerClass<ServerListViewController>(
        "ServerListViewController", "TableViewController");
    // Interface files refer to the class and the outlet by these strings, so renaming one here
    // means renaming it there too.
    registry.addOutlet("ServerListViewController", "serverListTableView",
        &ServerListViewController::setServerListTableView);
}

ServerListViewController::ServerListViewController() = default;

ServerListViewController::~ServerListViewController()
{
    // The observer blocks capture a plain `this`, and the overlay can outlive this screen because
    // its host view holds it too. Both links are cut here so that no late notice reaches a
    // destroyed object.
    Foundation::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_hud)
        m_hud->setDelegate(nullptr);
}

void ServerListViewController::viewDidLoad()
{
    const std::shared_ptr<TableView> table = tableView();

    m_noServersLabel = std::make_shared<Label>(Rect(70, 173, 180, 21));
    m_noServersLabel->setText("Tap + to add new server.");
    m_noServersLabel->setTextColor(Color::grayColor());
    m_noServersLabel->setBackgroundColor(Color::clearColor());
    m_noServersLabel->setFont(Font::fontWithName("Helvetica-Bold", 14));
    m_noServersLabel->setShadowColor(Color::blackColor());
    m_noServersLabel->setShadowOffset(Size { 0, 1 });
    m_noServersLabel->setHidden(true);
    table->addSubview(m_noServersLabel);

    navigationItem().setRightBarButtonItem(BarButtonItem::createWithSystemItem(
        BarButtonItem::SystemItem::Add, targetAction(*this, &ServerListViewController::addServer)));

    // The stock edit button gets toggleEdit as its action, so its title and style are updated
    // there.
    const std::shared_ptr<BarButtonItem> editButton = editButtonItem();
    editButton->setAction(targetAction(*this, &ServerListViewController::toggleEdit));
    navigationItem().setLeftBarButtonItem(editButton);

    table->setBackgroundColor(Color::colorWithPatternImage(Image::named("alubackgrounddark.png")));
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);

    // The list is loaded before the observers below are added: a save started by one of them on a
    // list still empty would replace the archive.
    loadArchive();

    auto& center = Foundation::NotificationCenter::defaultCenter();
    const void* application = &Application::sharedApplication();
    center.addObserver(
        this, std::string(UIApplicationWillTerminateNotification),
        [this](const Foundation::Notification& notification) {
            applicationWillTerminate(notification);
        },
        application);
    center.addObserver(
        this, std::string(UIApplicationDidEnterBackgroundNotification),
        [this](const Foundation::Notification& notification) {
            applicationDidEnterBackground(notification);
        },
        application);
    // No sender is given, unlike the two application notices above, so a post from any object
    // counts.
    center.addObserver(
        this, "addNewFile", [this](const Foundation::Notification&) { addNewFile(); });
    center.addObserver(this, std::string(Security::CredentialStoreDidFailNotification),
        [this](const Foundation::Notification&) { warnIfPasswordsCannotBeKept(); });

    TableViewController::viewDidLoad();

    // The view loads before the screen is in the window, where nothing could be presented yet:
    // the add screen comes as soon as the event loop runs.
    if (pendingFileURL()) {
        Foundation::performAfterDelay(shared_from_this(), 0, [this] { addNewFile(); });
    }
}

int ServerListViewController::numberOfSectionsInTableView(TableView&)
{
    return 1;
}

int ServerListViewController::numberOfRowsInSection(TableView&, int)
{
    const int count = int(m_serverSettingsList.size());
    // The table asks for the row count on each reload, which makes this the place where the hint
    // follows the list. The label exists only from viewDidLoad on, hence the check.
    if (m_noServersLabel)
        m_noServersLabel->setHidden(count != 0);
    return count;
}

std::shared_ptr<TableViewCell> ServerListViewController::cellForRowAtIndexPath(
    TableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ServerCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    // The cast gives null both when no cell is waiting for reuse and when the one found is of
    // another type. The edit button is made once per cell and stays with it through reuse, so it
    // must not remember a row.
    if (!cell) {
        cell = std::make_shared<ServerCell>(TableViewCellStyle::Default, kCellIdentifier);
        auto editButton = Button::buttonWithType(ButtonType::Custom);
        editButton->setFrame(Rect(0, 0, 49, 30));
        editButton->setImage(Image::named("EditIcon.png"), ControlState::Normal);
        editButton->titleLabel()->setFont(Font::fontWithName("Arial-BoldMT", 14));
        editButton->addTarget(this,
            Control::EventAction(
                targetAction(*this, &ServerListViewController::editServerButtonPressed)),
            ControlEvent::TouchUpInside);
        cell->setEditingAccessoryView(std::move(editButton));
    }
    const TransmissionServerSettings& record
        = *m_serverSettingsList.at(std::size_t(indexPath.row()));
    cell->name()->setText(Foundation::format("%@", record.name()));
    cell->ipPort()->setText(Foundation::format("IP:%@:%@", record.ip(), record.port()));
    // A reused cell may come from another place in the list, so its position is set each time. In
    // ServerCell's numbering three rows are 1, 3 and 2, and a single row is 0.
    cell->setPosition(Views::GroupedCellBackgroundView::positionForRow(
        indexPath.row(), int(m_serverSettingsList.size())));
    return cell;
}

void ServerListViewController::commitEditingStyle(
    TableView& tableView, TableViewCellEditingStyle, const IndexPath& indexPath)
{
    // The record goes first, because the table expects the row count to be one lower once the row
    // is deleted. The editing style is not looked at, so every commit deletes.
    m_serverSettingsList.erase(m_serverSettingsList.begin() + indexPath.row());
    tableView.deleteRowsAtIndexPaths({ indexPath }, TableViewRowAnimation::Fade);
    // The remaining rows may need another background: when row 0 of three goes, the old middle row
    // becomes the first.
    tableView.reloadData();
}

void ServerListViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // The list's own record, not a copy: the torrent list reads it back through its request object.
    const std::shared_ptr<TransmissionServerSettings>& record
        = m_serverSettingsList.at(std::size_t(indexPath.row()));
    auto screen = ServerViewController::create(kServerViewInterfaceFile, record);
    screen->setTitle(Foundation::format("%@", record->name()));
    screen->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(std::move(screen), true);
}

void ServerListViewController::addServer()
{
    presentForm(std::make_shared<AddServerViewController>(kServerFormInterfaceFile));
}

void ServerListViewController::editServerButtonPressed(Control&, const Event& event)
{
    const std::shared_ptr<TableView> table = tableView();
    // The row is worked out from where the touch landed in the table, since the button belongs to
    // a reusable cell. A touch outside the rows gives no index path.
    const std::optional<IndexPath> indexPath
        = table->indexPathForRowAtPoint(touchLocation(event, table.get()));
    if (!indexPath)
        return;
    const std::shared_ptr<TransmissionServerSettings> record
        = m_serverSettingsList.at(std::size_t(indexPath->row()));
    // The form copies the passwords, so it opens once the store has answered for them.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // The weak pointer lets the screen go away while the store is still working; the answer then
    // does nothing. The record is held strongly, so the form can still copy it if it has left the
    // list.
    record->whenPasswordsKnown([weakSelf, record, row = *indexPath] {
        if (const auto self = std::static_pointer_cast<ServerListViewController>(weakSelf.lock()))
            self->presentForm(
                std::make_shared<AddServerViewController>(kServerFormInterfaceFile, *record, row));
    });
}

void ServerListViewController::presentForm(std::shared_ptr<AddServerViewController> form)
{
    // An edit form that waited for the store does not open over a screen that came meanwhile.
    if (topModalScreen())
        return;
    form->setDelegate(this);
    presentModalViewController(std::move(form), true);
}

void ServerListViewController::toggleEdit()
{
    // The new state is read before setEditing changes it. Adding is disabled while the rows are
    // being edited, and the button turns from "Edit" to "Done" and back.
    const bool editing = !tableView()->isEditing();
    setEditing(editing, true);
    navigationItem().rightBarButtonItem()->setEnabled(!editing);
    const std::shared_ptr<BarButtonItem>& editButton = navigationItem().leftBarButtonItem();
    editButton->setTitle(localizedString(editing ? "Done" : "Edit", ""));
    editButton->setStyle(editing ? BarButtonItem::Style::Done : BarButtonItem::Style::Plain);
}

void ServerListViewController::didClickSave(
    std::shared_ptr<TransmissionServerSettings> settings, const IndexPath& indexPath)
{
    const std::shared_ptr<Window> keyWindow = Application::sharedApplication().keyWindow();
    // Without a key window (nothing on screen yet) the overlay covers this screen instead.
    const std::shared_ptr<View> host = keyWindow ? std::shared_ptr<View>(keyWindow) : view();
    m_hud = std::make_shared<Views::ProgressOverlay>(*host);
    m_hud->setCustomView(std::make_shared<ImageView>(Image::named("Check.png")));
    m_hud->setDelegate(this);
    // Hiding is requested at the end of this same call, so without a minimum time the check mark
    // could vanish before it is seen.
    m_hud->setMinShowTime(kSavedOverlayMinShowTime);
    m_hud->setAnimationType(Views::ProgressOverlayAnimation::Zoom);
    m_hud->setMode(Views::ProgressOverlayMode::CustomView);
    m_hud->setLabelText("Settings saved");
    host->addSubview(m_hud);
    m_hud->show(true);

    dismissModalViewController(true);

    // An empty index path means a new record, which goes to the end; otherwise the path is the row
    // the edit form was opened for. An edit puts another object in that slot instead of changing
    // the old one. saveSettings compares the lists by pointer, so it notices a replacement made
    // while it waits.
    if (indexPath.length() != 0)
        m_serverSettingsList.at(std::size_t(indexPath.row())) = std::move(settings);
    else
        m_serverSettingsList.push_back(std::move(settings));
    tableView()->reloadData();

    m_hud->hide(true);
    warnIfPasswordsCannotBeKept();
}

void ServerListViewController::warnIfPasswordsCannotBeKept()
{
    // This runs after a form is saved and whenever the store reports a failure. If no record holds
    // a password at that moment, the flag stays unset and a later call can still warn.
    if (m_toldPasswordsNotKept || Security::CredentialStore::current().isAvailable())
        return;
    const bool holdsPassword = std::any_of(m_serverSettingsList.begin(), m_serverSettingsList.end(),
        [](const std::shared_ptr<TransmissionServerSettings>& record) {
            return record->hasPasswordOutsideTheArchive();
        });
    if (!holdsPassword)
        return;
    // Why the store failed is in the log; the user needs to know only what it means for them.
    m_toldPasswordsNotKept = true;
    Alerter::popNote("Passwords", "Passwords cannot be kept beyond this run.");
}

void ServerListViewController::didClickCancel()
{
    dismissModalViewController(true);
}

void ServerListViewController::hudWasHidden(Views::ProgressOverlay& overlay)
{
    overlay.removeFromSuperview();
    // A second save can put up a new overlay before the first has gone. Only the current one is
    // released here, so the older one's end does not drop its successor.
    if (m_hud.get() == &overlay)
        m_hud.reset();
}

void ServerListViewController::applicationDidEnterBackground(const Foundation::Notification&)
{
    // Unless a save is already under way, this returns only after the archive is written and the
    // store's pending jobs are done, which matters because the application may be suspended
    // afterwards.
    saveSettings();
}

void ServerListViewController::applicationWillTerminate(const Foundation::Notification&)
{
    // Termination can come without a move to the background first, so the list is saved here as
    // well.
    saveSettings();
}
