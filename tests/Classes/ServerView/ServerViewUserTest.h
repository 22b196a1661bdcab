#pragma once

#include "MouseDriver.h"
#include "ServerViewTest.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class FileDetailsViewController;

namespace UIKit {
class ActionSheet;
class BarButtonItem;
class MenuController;
class View;
}

// The torrent list worked as the user works it, with the mouse: long presses on rows, the menu,
// the remove sheet, the disclosure buttons and bar buttons, and the screens they open.
class ServerViewUserTest : public ServerViewTest {
protected:
    void TearDown() override;

    static UIKit::MenuController& menu();
    // The titles of the items the menu shows now.
    static std::vector<std::string> shownTitles();

    MouseDriver& mouse();
    // The middle of a row in sight, in the window's coordinates.
    UIKit::Point rowCentre(const UIKit::IndexPath& path);
    // Holds the mouse down at `point` until the long press of `recognizerView`'s first recognizer
    // has begun, then lets go; true when the menu came up.
    bool longPressAt(UIKit::Point point, const UIKit::View& recognizerView);
    // Scrolls the row into sight and long-presses it.
    bool longPressRow(const UIKit::IndexPath& path);
    // Taps the item of the shown menu that has this title.
    void tapItem(const std::string& title);
    // Long-presses the row and picks Remove; the sheet that comes up.
    std::shared_ptr<UIKit::ActionSheet> openRemoveSheet(const UIKit::IndexPath& path);
    // Waits for the sheet to stand, taps its button and waits for it to go.
    void tapSheetButton(UIKit::ActionSheet& sheet, int index);
    // The row's detail disclosure button.
    void tapDisclosure(const UIKit::IndexPath& path);
    // The button of `item` on whichever bar of the window shows it.
    void tapBarItem(const UIKit::BarButtonItem& item);
    const std::vector<std::shared_ptr<UIKit::BarButtonItem>>& toolbarItems();

    FileDetailsViewController* pushedDetails();
    // Until the list is back on top.
    bool listOnTop();
    // The modal screen, once it is up, when it is of that class.
    template <class Screen> Screen* presented() { return dynamic_cast<Screen*>(presentedScreen()); }
    // Until the modal screen has gone and the list shows again.
    bool dismissed();
    // The one overlay up shows `label` over the image named `image`.
    bool imageOverlayShown(const std::string& label, const std::string& image) const;

private:
    UIKit::ViewController* presentedScreen();
    bool calloutOpaque() const;

    std::optional<MouseDriver> m_mouse;
};
