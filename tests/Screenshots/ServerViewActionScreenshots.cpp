/*
 * Opens, one after another, what a user can reach from the torrent list, and saves a picture of
 * each. The details answer is scripted first; then drawAll() goes through the long-press menus,
 * the remove sheet, the pushed details and two modal screens. Each step opens its target, lets
 * `settle` run until it is up, saves, and clears it away, because the next step presses rows or
 * buttons of the bare list. A failed step makes the result false but does not stop the steps after
 * it.
 */
#include "ServerViewActionScreenshots.h"

#include "BTServerRequest.h"
#include "ServerViewController.h"
#include "support/FakeTransmission.h"
#include "support/Mouse.h"

#include "UIKit/ActionSheet.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/MenuController.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TableView.h"
#include "UIKit/Toolbar.h"

namespace {

// The details of the seeding row that the pictures long-press.
const char* const kDetails = R"json({"torrents":[{"id":3,"name":"東京の夜景 4K タイムラプス",
"isPrivate":true,"creator":"mktorrent 1.1","dateCreated":1758900000,"comment":"Night time-lapse, 3840x2160",
"status":6,"percentDone":1,"haveValid":3200000000,"downloadedEver":3200000000,"uploadedEver":7600000000,
"corruptEver":0,"uploadRatio":2.375,"errorString":"","addedDate":1759000000,"doneDate":1759003600,
"activityDate":1762200000,"bandwidthPriority":0,"downloadLimit":100,"downloadLimited":false,
"uploadLimit":250,"uploadLimited":true}]})json";

// Holds references to the screen and to both callbacks, so it must not outlive the call that makes
// it.
class ActionPictures final {
public:
    ActionPictures(ServerViewController& screen, FakeTransmission& daemon,
        const std::function<void()>& settle, const std::function<bool(const std::string&)>& save)
        : m_screen(screen)
        , m_settle(settle)
        , m_save(save)
    {
        // Has to be scripted before drawDetails() taps its menu item, or the pushed screen would
        // not get this answer.
        daemon.setTagArguments(kTagFileDetails, kDetails);
    }

    bool drawAll()
    {
        bool saved = true;
        const char* const groups[] = { "downloading", "seeding", "stopped", "other" };
        // The names follow the order of the list's sections: section 1 is saved as
        // torrent-list-menu-seeding. Each section needs at least one row, since row 0 is pressed.
        for (int section = 0; section < 4; ++section) {
            // The call stands left of &&, so it still runs when an earlier picture has failed.
            saved = longPress(UIKit::IndexPath::indexPathForRow(0, section)) && saved;
            saved = m_save(std::string("torrent-list-menu-") + groups[section]) && saved;
            hideMenu();
        }
        saved = drawRemoveSheet() && saved;
        saved = drawDetails() && saved;
        // The numbers are positions in the toolbar's items and must follow its order: drawModal()
        // checks that a modal screen came up, not which one.
        saved = drawModal(0, "torrent-list-session-settings") && saved;
        saved = drawModal(2, "torrent-list-filter-sheet") && saved;
        return saved;
    }

private:
    UIKit::NavigationController& navigation() { return *m_screen.navigationController(); }
    UIKit::TableView& table() { return *m_screen.serverView(); }
    static UIKit::MenuController& menu() { return UIKit::MenuController::sharedMenuController(); }

    // Holds the mouse on the row until its menu has come up.
    bool longPress(const UIKit::IndexPath& path)
    {
        // The row must be in view before its rectangle is read and its centre pressed.
        table().scrollToRowAtIndexPath(path, UIKit::TableViewScrollPosition::Middle, false);
        m_settle();
        const UIKit::Rect row = table().rectForRowAtIndexPath(path);
        const UIKit::Point centre { row.midX(), row.midY() };
        // The button stays down over two settles so that the press counts as a long one; the menu
        // must still be up after the release.
        pressMouse(table(), centre);
        m_settle();
        m_settle();
        releaseMouse(table(), centre);
        m_settle();
        return menu().isMenuVisible();
    }
    void hideMenu()
    {
        menu().setMenuVisible(false, false);
        // Undoes the scrolling that longPress() did to reach its row.
        table().setContentOffset({ 0, 0 });
        m_settle();
    }
    // Taps the menu's item of that title, as the user does.
    void tapItem(const std::string& title)
    {
        const auto& shown = menu().shownItems();
        for (std::size_t index = 0; index < shown.size(); ++index) {
            if (shown[index]->title() == title) {
                const UIKit::Rect frame = menu().frameOfShownItem(index);
                // The item's frame is taken in the root view's coordinates, so the click goes
                // there and not to the table. Without a matching title nothing is clicked, which
                // the caller notices when nothing has opened.
                clickMouse(*m_screen.view()->rootView(), { frame.midX(), frame.midY() });
            }
        }
        m_settle();
    }
    bool drawRemoveSheet()
    {
        bool saved = longPress(UIKit::IndexPath::indexPathForRow(0, 1));
        tapItem("Remove");
        const auto sheets = UIKit::ActionSheet::visibleSheets();
        // Without exactly one sheet the save is skipped and the result is false.
        saved = sheets.size() == 1 && m_save("torrent-list-remove-sheet") && saved;
        // Dismissing with the cancel button's index closes the sheet without confirming the
        // removal, so the row stays for drawDetails().
        for (const auto& sheet : sheets)
            sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        hideMenu();
        return saved;
    }
    bool drawDetails()
    {
        // The row of the torrent that the details answer describes.
        bool saved = longPress(UIKit::IndexPath::indexPathForRow(2, 1));
        tapItem("Details");
        // The push slides, then the overlay waits for its minimum time before it fades.
        m_settle();
        m_settle();
        // A changed top screen shows that the push happened; otherwise no picture is taken under
        // this name.
        saved = navigation().topViewController().get() != &m_screen
            && m_save("torrent-list-details") && saved;
        navigation().popViewControllerAnimated(false);
        hideMenu();
        return saved;
    }
    // A toolbar button's modal screen, once its answer has come and its overlay has gone.
    bool drawModal(std::size_t slot, const std::string& name)
    {
        m_settle();
        navigation().toolbar().items().at(slot)->performAction();
        m_settle();
        m_settle();
        // The root-most screen presents.
        UIKit::ViewController* root = &m_screen;
        // The modal screen is looked up and dismissed on the controller without a parent, since
        // `m_screen` sits inside others.
        while (root->parentViewController())
            root = root->parentViewController();
        const bool saved = root->modalViewController() && m_save(name);
        root->dismissModalViewController(false);
        m_settle();
        return saved;
    }

    ServerViewController& m_screen;
    const std::function<void()>& m_settle;
    const std::function<bool(const std::string&)>& m_save;
};

} // namespace

bool saveServerViewActionScreens(ServerViewController& screen, FakeTransmission& daemon,
    const std::function<void()>& settle, const std::function<bool(const std::string& name)>& save)
{
    return ActionPictures(screen, daemon, settle, save).drawAll();
}
