#pragma once

#include "UIKit/Geometry.h"
#include "UIKit/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace UIKit {

class ActionSheetDelegate;
class ActionSheetView;
class View;

// The platform's values: automatic and default draw alike.
enum class ActionSheetStyle { Automatic = -1, Default = 0, BlackTranslucent = 1, BlackOpaque = 2 };

// A title over a column of buttons that slides up from the bottom of a view over the dimmed
// window, which takes every touch until a button is tapped. The buttons count from 0 in the
// platform's order: the destructive one (red), the others as given, the cancel one (dark) last.
// A tap slides the sheet down and, once it has gone, tells the delegate. A shown sheet keeps
// itself alive until it has gone.
class ActionSheet final : public Object, public std::enable_shared_from_this<ActionSheet> {
public:
    // initWithTitle:delegate:cancelButtonTitle:destructiveButtonTitle:otherButtonTitles:. An
    // empty title means no such button; `delegate` is not owned and must outlive the sheet, or
    // be set to none before it goes.
    static std::shared_ptr<ActionSheet> create(std::string title, ActionSheetDelegate* delegate,
        std::string cancelButtonTitle, std::string destructiveButtonTitle,
        std::vector<std::string> otherButtonTitles);
    ~ActionSheet() override;

    const std::string& title() const { return m_title; }
    ActionSheetDelegate* delegate() const { return m_delegate; }
    void setDelegate(ActionSheetDelegate* delegate) { m_delegate = delegate; }
    ActionSheetStyle actionSheetStyle() const { return m_style; }
    void setActionSheetStyle(ActionSheetStyle style) { m_style = style; }

    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    // The empty text for an index out of range.
    std::string buttonTitleAtIndex(int buttonIndex) const;
    // -1 when the sheet has no such button.
    int cancelButtonIndex() const { return m_cancelButtonIndex; }
    int destructiveButtonIndex() const { return m_destructiveButtonIndex; }
    int firstOtherButtonIndex() const { return m_firstOtherButtonIndex; }

    // From showInView until a button is tapped or the sheet is dismissed from code.
    bool isVisible() const { return m_visible; }
    // Slides up at the bottom of `view`, as wide as it is, over that view's window.
    void showInView(View* view);
    // Without animation the sheet goes and the delegate hears of it at once.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);

    // The sheets on screen, oldest first.
    static std::vector<std::shared_ptr<ActionSheet>> visibleSheets();
    // Takes every sheet off the screen without telling a delegate (the application is ending).
    static void removeAll();
    // Where a button is, in the window's coordinates; empty while the sheet is not on screen.
    Rect buttonFrame(int buttonIndex) const;

    // Use create().
    ActionSheet(std::string title, ActionSheetDelegate* delegate,
        std::vector<std::string> buttonTitles, int destructiveButtonIndex,
        int firstOtherButtonIndex, int cancelButtonIndex);

private:
    void removeViews();

    std::string m_title;
    ActionSheetDelegate* m_delegate;
    std::vector<std::string> m_buttonTitles;
    int m_destructiveButtonIndex;
    int m_firstOtherButtonIndex;
    int m_cancelButtonIndex;
    ActionSheetStyle m_style = ActionSheetStyle::Automatic;
    bool m_visible = false;
    // The window holds both; they die with it.
    std::weak_ptr<View> m_dimming;
    std::weak_ptr<ActionSheetView> m_panel;
};

} // namespace UIKit
