/*
 * Builds the sheet for removing a torrent and shows it over the widest container the screen has.
 */
#include "RemoveSheet.h"

#include "UIKit/NavigationController.h"
#include "UIKit/TabBarController.h"

using namespace UIKit;

std::shared_ptr<ActionSheet> showRemoveSheet(ViewController& screen, std::string title,
    ActionSheetDelegate* delegate, ActionSheetStyle style)
{
    auto sheet = ActionSheet::create(std::move(title), delegate, "Cancel",
        "Remove and delete local data", { "Remove from server" });
    sheet->setActionSheetStyle(style);
    // The tab bar controller wins when both exist; a screen with neither shows the sheet over its
    // own view.
    ViewController* container = screen.tabBarController();
    if (!container)
        container = screen.navigationController();
    sheet->showInView(container ? container->view().get() : screen.view().get());
    return sheet;
}
