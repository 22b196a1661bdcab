#pragma once

#include "UIKit/ActionSheet.h"

#include <memory>
#include <string>

namespace UIKit {
class ActionSheetDelegate;
class ViewController;
}

// The sheet that asks how to remove a torrent: "Remove and delete local data" (button 0),
// "Remove from server" (1) and "Cancel" (2), shown over the tab bar of `screen`, or over what
// holds the screen when there is no tab bar.
std::shared_ptr<UIKit::ActionSheet> showRemoveSheet(UIKit::ViewController& screen,
    std::string title, UIKit::ActionSheetDelegate* delegate, UIKit::ActionSheetStyle style);
