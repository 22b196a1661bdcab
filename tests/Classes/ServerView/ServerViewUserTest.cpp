/*
 * Plays a user's mouse gestures on the torrent list and waits for what each one brings up. A
 * gesture first finds its target, scrolling a row into sight or polling until a bar, menu or sheet
 * has come to rest, then clicks the target's centre in window coordinates. Removing a torrent
 * chains three of them: a long press on the row, a tap on the menu item, a tap on the sheet's
 * button. The menu and the sheets are reached through static calls and so are shared between
 * tests, which is why teardown clears them before the base fixture's own teardown runs.
 */
#include "ServerViewUserTest.h"

#include "FileDetailsViewController.h"

#include "UIKit/ActionSheet.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/BarButtonView.h"
#include "UIKit/Control.h"
#include "UIKit/GestureRecognizer.h"
#include "UIKit/Image.h"
#include "UIKit/ImageView.h"
#include "UIKit/MenuController.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TableView.h"
#include "UIKit/Toolbar.h"
#include "UIKit/Window.h"
#include "Views/ProgressOverlay.h"

#include <QImage>

#include <algorithm>
#include <functional>

namespace {

// The first view of the tree under `root` (itself included) that `matches`.
const UIKit::View* findView(
    const UIKit::View& root, const std::function<bool(const UIKit::View&)>& matches)
{
    // Depth first, parent before children: a match hides matches nested inside it. The pointer
    // returned belongs to the tree and lasts no longer than the view does.
    if (matches(root))
        return &root;
    for (const auto& subview : root.subviews()) {
        if (const UIKit::View* found = findView(*subview, matches))
            return found;
    }
    return nullptr;
}

UIKit::Point centreInWindow(const UIKit::View& view)
{
    // A null target converts to the window's coordinates, the ones the mouse driver is given.
    const UIKit::Rect frame = view.convertRectToView(view.bounds(), nullptr);
    return { frame.midX(), frame.midY() };
}

// Shown, laid out and wholly inside the window: a bar that slides in is tapped once it has come.
bool standsInWindow(const UIKit::View& view, const UIKit::Rect& window)
{
    // Hiding or fading out an ancestor takes the view with it, so the whole chain up to the window
    // is checked and not just the view's own state.
    for (const UIKit::View* shown = &view; shown; shown = shown->superview()) {
        if (shown->isHidden() || shown->alpha() == 0)
            return false;
    }
    // Edges may touch. In a window 480 high, a bar 44 high at y 460 ends at 504 and is still on
    // its way; at 436 it ends at 480 and counts as standing.
    const UIKit::Rect frame = view.convertRectToView(view.bounds(), nullptr);
    return !frame.isEmpty() && frame.x() >= window.x() && frame.y() >= window.y()
        && frame.maxX() <= window.maxX() && frame.maxY() <= window.maxY();
}

} // namespace

void ServerViewUserTest::TearDown()
{
    // Hidden without animation, so that no fade is left running into the next test.
    menu().setMenuVisible(false, false);
    menu().setMenuItems({});
    UIKit::ActionSheet::removeAll();
    ServerViewTest::TearDown();
}

UIKit::MenuController& ServerViewUserTest::menu()
{
    return UIKit::MenuController::sharedMenuController();
}

std::vector<std::string> ServerViewUserTest::shownTitles()
{
    std::vector<std::string> titles;
    // The order is the menu's own; `tapItem` relies on a title's index being the index of its
    // item.
    for (const auto& item : menu().shownItems())
        titles.push_back(item->title());
    return titles;
}

MouseDriver& ServerViewUserTest::mouse()
{
    // Built at the first gesture, when the window exists, and kept, so that a press and its
    // release go through the same driver.
    if (!m_mouse)
        m_mouse.emplace(*m_window);
    return *m_mouse;
}

UIKit::Point ServerViewUserTest::rowCentre(const UIKit::IndexPath& path)
{
    // The table gives the rectangle in its own scrolled coordinates; the conversion takes the
    // scroll offset into account, so call this after scrolling.
    const UIKit::Rect row
        = m_table->convertRectToView(m_table->rectForRowAtIndexPath(path), nullptr);
    return { row.midX(), row.midY() };
}

bool ServerViewUserTest::longPressAt(UIKit::Point point, const UIKit::View& recognizerView)
{
    // `at` throws when the view has no recognizer, instead of reading past the end.
    const auto& recognizer = recognizerView.gestureRecognizers().at(0);
    mouse().press(point);
    // The button stays down while this polls. A timeout does not return early: the release below
    // must still happen, or the next gesture would start with the mouse held.
    const bool began
        = eventually([&] { return recognizer->state() == UIKit::GestureRecognizerState::Began; });
    mouse().release(point);
    EXPECT_TRUE(began) << "the press was no long press";
    return menu().isMenuVisible();
}

bool ServerViewUserTest::longPressRow(const UIKit::IndexPath& path)
{
    // Scrolling without animation and laying out at once put the row at its final place; before
    // that, a row out of sight may have no cell to press.
    m_table->scrollToRowAtIndexPath(path, UIKit::TableViewScrollPosition::None, false);
    m_window->layoutIfNeeded();
    const auto cell = m_table->cellForRowAtIndexPath(path);
    if (!cell) {
        ADD_FAILURE() << "no row " << path.row() << " in section " << path.section();
        return false;
    }
    return longPressAt(rowCentre(path), *cell);
}

bool ServerViewUserTest::calloutOpaque() const
{
    // The menu's view lies over everything else in the window.
    return menu().isMenuVisible() && !m_window->subviews().empty()
        && m_window->subviews().back()->alpha() == 1;
}

void ServerViewUserTest::tapItem(const std::string& title)
{
    const auto titles = shownTitles();
    const auto found = std::find(titles.begin(), titles.end(), title);
    ASSERT_NE(found, titles.end()) << title << " is not offered";
    // The menu fades in; a touch reaches it once it shows.
    ASSERT_TRUE(eventually([this] { return calloutOpaque(); }));
    // The distance from the start is the item's position in the menu: for the titles "A", "Remove"
    // it is 1 for "Remove".
    const UIKit::Rect frame = menu().frameOfShownItem(std::size_t(found - titles.begin()));
    mouse().click({ frame.midX(), frame.midY() });
    EXPECT_FALSE(menu().isMenuVisible());
}

std::shared_ptr<UIKit::ActionSheet> ServerViewUserTest::openRemoveSheet(
    const UIKit::IndexPath& path)
{
    // Failures here and in `tapItem` are recorded without leaving this method, so the caller has
    // to check the result: it is null unless exactly one sheet is up.
    EXPECT_TRUE(longPressRow(path));
    tapItem("Remove");
    const auto sheets = UIKit::ActionSheet::visibleSheets();
    return sheets.size() == 1 ? sheets[0] : nullptr;
}

void ServerViewUserTest::tapSheetButton(UIKit::ActionSheet& sheet, int index)
{
    // Once it has slid up, its last button stands 18 points above the window's bottom.
    ASSERT_TRUE(eventually([&] {
        // In a window 480 high the last button comes to rest with its lower edge at 462. Measuring
        // earlier would give a frame that has moved on by the time of the click.
        return sheet.buttonFrame(sheet.numberOfButtons() - 1).maxY()
            == m_window->bounds().height() - 18;
    }));
    const UIKit::Rect frame = sheet.buttonFrame(index);
    ASSERT_FALSE(frame.isEmpty());
    mouse().click({ frame.midX(), frame.midY() });
    // The sheet goes with an animation too; waiting keeps it from lying over the target of the
    // next gesture.
    ASSERT_TRUE(eventually([] { return UIKit::ActionSheet::visibleSheets().empty(); }));
}

void ServerViewUserTest::tapDisclosure(const UIKit::IndexPath& path)
{
    m_table->scrollToRowAtIndexPath(path, UIKit::TableViewScrollPosition::None, false);
    m_window->layoutIfNeeded();
    const auto cell = m_table->cellForRowAtIndexPath(path);
    ASSERT_TRUE(cell);
    // The first control placed directly in the cell counts as the disclosure button; controls
    // nested deeper are not looked at.
    for (const auto& subview : cell->subviews()) {
        if (dynamic_cast<UIKit::Control*>(subview.get())) {
            mouse().click(centreInWindow(*subview));
            return;
        }
    }
    FAIL() << "the row has no disclosure button";
}

void ServerViewUserTest::tapBarItem(const UIKit::BarButtonItem& item)
{
    const UIKit::View* button = nullptr;
    const auto shown = [&] {
        // An item with a custom view is found through it, any other through the bar button view
        // that carries the same item object. The search is repeated at each poll, as the bar may
        // not have made its button yet, and leaves the result in `button` for the click.
        button = item.customView().get();
        if (!button) {
            button = findView(*m_window, [&item](const UIKit::View& view) {
                const auto* bar = dynamic_cast<const UIKit::BarButtonView*>(&view);
                return bar && bar->item().get() == &item;
            });
        }
        return button && standsInWindow(*button, m_window->bounds());
    };
    ASSERT_TRUE(eventually(shown)) << "no bar shows the item";
    mouse().click(centreInWindow(*button));
}

const std::vector<std::shared_ptr<UIKit::BarButtonItem>>& ServerViewUserTest::toolbarItems()
{
    return m_navigation->toolbar().items();
}

FileDetailsViewController* ServerViewUserTest::pushedDetails()
{
    return dynamic_cast<FileDetailsViewController*>(m_navigation->topViewController().get());
}

bool ServerViewUserTest::listOnTop()
{
    return eventually(
        [this] { return m_navigation->topViewController() == m_screen && m_screen->isVisible(); });
}

UIKit::ViewController* ServerViewUserTest::presentedScreen()
{
    // The pointer is borrowed from the navigation controller, so it is good while the screen stays
    // presented. Null means that nothing came up in time.
    if (!eventually([this] {
            return m_navigation->modalViewController()
                && m_navigation->modalViewController()->isVisible();
        }))
        return nullptr;
    return m_navigation->modalViewController().get();
}

bool ServerViewUserTest::dismissed()
{
    return eventually(
        [this] { return !m_navigation->modalViewController() && m_screen->isVisible(); });
}

bool ServerViewUserTest::imageOverlayShown(const std::string& label, const std::string& image) const
{
    const auto overlays = overlaysInWindow();
    // A second overlay makes this false as well, so one that was left behind does not go
    // unnoticed.
    if (overlays.size() != 1 || overlays[0]->labelText() != label
        || overlays[0]->mode() != Views::ProgressOverlayMode::CustomView)
        return false;
    const auto* shown = dynamic_cast<const UIKit::ImageView*>(findView(*overlays[0],
        [](const UIKit::View& view) { return dynamic_cast<const UIKit::ImageView*>(&view); }));
    // The images are compared by their pixels, so it does not matter whether `named` hands out the
    // same object twice.
    return shown && shown->image()
        && shown->image()->qImage() == UIKit::Image::named(image)->qImage();
}
