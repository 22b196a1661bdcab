/*
 * Opens a pop-up menu on a long-pressed torrent row and carries out the chosen action. The long
 * press stores the row's index path and torrent ID in the menu items; canPerformAction then
 * decides which actions apply, and performAction calls the matching method. The torrent is looked
 * up again through pressedTorrent, because the lists may have changed while the menu was open.
 * Resume, Pause and Reannounce send their request at once, while Remove keeps the ID in
 * m_torrentIDremove until its sheet is dismissed.
 */
#include "ServerViewController.h"

#include "BTServerRequest.h"
#include "ControlsMenuItem.h"
#include "RemoveSheet.h"
#include "TorrentInfo.h"

#include "UIKit/ActionSheet.h"
#include "UIKit/GestureRecognizer.h"
#include "UIKit/MenuController.h"
#include "UIKit/TableView.h"

#include <array>

using Foundation::Value;
using namespace UIKit;

namespace {

using InstantAction = void (ServerViewController::*)(const MenuController&);

// Ties a menu title to its action name and the method that performs it. Building the menu,
// offering an action and performing it work from the same table, so a new entry reaches all three.
struct MenuAction {
    const char* title;
    const char* action;
    InstantAction perform;
};

// The menu's items, in the order it shows them.
const std::array<MenuAction, 5>& menuActions()
{
    static const std::array<MenuAction, 5> actions { {
        { "Resume", "instantActionResume:", &ServerViewController::instantActionResume },
        { "Pause", "instantActionPause:", &ServerViewController::instantActionPause },
        { "Remove", "instantActionRemove:", &ServerViewController::instantActionRemove },
        { "Reannounce",
            "instantActionReannounce:", &ServerViewController::instantActionReannounce },
        { "Details", "instantActionDetails:", &ServerViewController::instantActionDetails },
    } };
    return actions;
}

// Null for an action that is not in the table; the callers then turn to the base class.
const MenuAction* menuAction(std::string_view action)
{
    for (const MenuAction& entry : menuActions()) {
        // The string_view operand makes this compare characters rather than pointers.
        if (entry.action == action)
            return &entry;
    }
    return nullptr;
}

// The edit actions the platform offers on its own: a torrent row has no text to edit.
bool isEditAction(std::string_view action)
{
    for (const std::string_view edit : { "select:", "copy:", "paste:", "cut:", "selectAll:" }) {
        if (action == edit)
            return true;
    }
    return false;
}

// Decides whether Resume is offered: these are the two statuses that rowTexts shows as paused.
bool isStopped(int status)
{
    return status == 0 || status == 16;
}

// Decides whether Pause is offered: rowTexts shows 4 as downloading, 6 and 8 as seeding. A status
// in neither group, such as 3, gets neither Resume nor Pause.
bool isTransferring(int status)
{
    return status == 4 || status == 6 || status == 8;
}

// The menu that asks: the platform sends the shared one.
const MenuController& menuOf(const Object* sender)
{
    if (const auto* menu = dynamic_cast<const MenuController*>(sender))
        return *menu;
    return MenuController::sharedMenuController();
}

// An ID that is not a number matches nothing, so two torrents without an ID are not taken for the
// same one.
bool hasID(const TorrentInfo& torrent, const Value& torrentID)
{
    return torrent.torrentID().isNumber() && torrent.torrentID() == torrentID;
}

Value listOfID(const TorrentInfo& torrent)
{
    return Value::list({ torrent.torrentID() });
}

} // namespace

void ServerViewController::handleLongPressOnCell(GestureRecognizer& gesture)
{
    // The recognizer reports several states during one press; acting on Began alone opens the menu
    // once. No menu opens during a search.
    if (m_searching || gesture.state() != GestureRecognizerState::Began || !m_serverView)
        return;
    const std::optional<IndexPath> indexPath
        = m_serverView->indexPathForRowAtPoint(gesture.locationInView(m_serverView.get()));
    if (!indexPath)
        return;
    const std::shared_ptr<TorrentInfo> torrent = torrentAtIndexPath(*indexPath);
    if (!torrent)
        return;
    // The menu finds its actions through the responder chain, so this must come before the menu is
    // shown.
    becomeFirstResponder();
    std::vector<std::shared_ptr<MenuItem>> items;
    for (const MenuAction& entry : menuActions())
        items.push_back(std::make_shared<ControlsMenuItem>(
            entry.title, entry.action, *indexPath, torrent->torrentID()));
    MenuController& menu = MenuController::sharedMenuController();
    menu.setMenuItems(std::move(items));
    menu.setTargetRect(
        m_serverView->rectForRowAtIndexPath(*indexPath).offsetBy(0, 15), m_serverView.get());
    menu.setMenuVisible(true, true);
}

// Looks through the status lists instead of m_torrents, so a torrent is found even when the
// current filter hides it.
std::shared_ptr<TorrentInfo> ServerViewController::torrentWithID(const Value& torrentID) const
{
    for (const SharedTorrentList& list :
        { m_downloadingList, m_seedingList, m_stoppedList, m_othersList }) {
        for (const std::shared_ptr<TorrentInfo>& torrent : *list) {
            if (hasID(*torrent, torrentID))
                return torrent;
        }
    }
    return nullptr;
}

std::shared_ptr<TorrentInfo> ServerViewController::pressedTorrent(const MenuController& menu) const
{
    // The items were built with the same path and ID, so the first one speaks for the menu.
    const auto& items = menu.menuItems();
    const auto* item
        = items.empty() ? nullptr : dynamic_cast<const ControlsMenuItem*>(items.front().get());
    if (!item)
        return nullptr;
    // The position still shows the pressed torrent unless a refresh or a search came between.
    std::shared_ptr<TorrentInfo> torrent = torrentAtIndexPath(item->indexPath());
    // The ID must match as well as the position: if row 2 held ID 7 when pressed and holds ID 9
    // after a refresh, the lookup by ID below decides.
    if (torrent && hasID(*torrent, item->torrentID()))
        return torrent;
    return torrentWithID(item->torrentID());
}

bool ServerViewController::canPerformAction(std::string_view action, const Object* sender) const
{
    if (isEditAction(action))
        return false;
    // Only Resume and Pause depend on the torrent's status; the table's other actions are offered
    // without looking the torrent up.
    if (action != "instantActionResume:" && action != "instantActionPause:")
        return menuAction(action) || ViewController::canPerformAction(action, sender);
    const std::shared_ptr<TorrentInfo> torrent = pressedTorrent(menuOf(sender));
    if (!torrent)
        return false;
    const int status = torrent->status().intValue();
    return action == "instantActionResume:" ? isStopped(status) : isTransferring(status);
}

void ServerViewController::performAction(std::string_view action, Object* sender)
{
    if (const MenuAction* entry = menuAction(action))
        (this->*entry->perform)(menuOf(sender));
    else
        ViewController::performAction(action, sender);
}

void ServerViewController::instantActionResume(const MenuController& sender)
{
    if (const std::shared_ptr<TorrentInfo> torrent = pressedTorrent(sender))
        m_btrequest->torrentStart(listOfID(*torrent));
}

void ServerViewController::instantActionPause(const MenuController& sender)
{
    if (const std::shared_ptr<TorrentInfo> torrent = pressedTorrent(sender))
        m_btrequest->torrentStop(listOfID(*torrent));
}

void ServerViewController::instantActionReannounce(const MenuController& sender)
{
    if (const std::shared_ptr<TorrentInfo> torrent = pressedTorrent(sender))
        m_btrequest->torrentReannounce(listOfID(*torrent));
}

void ServerViewController::instantActionDetails(const MenuController& sender)
{
    if (const std::shared_ptr<TorrentInfo> torrent = pressedTorrent(sender))
        showFileDetails(*torrent);
}

void ServerViewController::instantActionRemove(const MenuController& sender)
{
    const std::shared_ptr<TorrentInfo> torrent = pressedTorrent(sender);
    if (!torrent)
        return;
    // The sheet answers after this method has returned, so the ID is kept and the torrent is
    // looked up again then.
    m_torrentIDremove = torrent->torrentID();
    m_removeSheet
        = showRemoveSheet(*this, torrent->name().text(), this, ActionSheetStyle::BlackOpaque);
}

void ServerViewController::didDismissWithButtonIndex(ActionSheet& actionSheet, int buttonIndex)
{
    // The destructive button removes the data too and sends 1; the first other button sends 0. Any
    // other index, such as that of a cancel button, removes nothing.
    const bool withData = buttonIndex == actionSheet.destructiveButtonIndex();
    if (!withData && buttonIndex != actionSheet.firstOtherButtonIndex())
        return;
    // Removed meanwhile (by another client, say): there is nothing left to remove.
    if (!torrentWithID(m_torrentIDremove))
        return;
    m_btrequest->torrentRemove(Value::list({ m_torrentIDremove }), withData ? 1 : 0);
}
