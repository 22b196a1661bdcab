#pragma once

namespace UIKit {

class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    // The sheet has gone from the screen, with the button that closed it.
    virtual void didDismissWithButtonIndex(ActionSheet& actionSheet, int buttonIndex) = 0;
};

} // namespace UIKit
