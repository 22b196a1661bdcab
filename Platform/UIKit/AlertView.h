#pragma once

#include "UIKit/Geometry.h"
#include "UIKit/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace UIKit {

class AlertView;
class View;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView& alertView, int buttonIndex) = 0;
};

// A message with buttons in a panel over the key window, which takes every touch until one of
// its buttons is clicked. The cancel button is index 0, the others follow. A shown alert keeps
// itself alive until it is dismissed; alerts shown one after another stack, the newest on top.
class AlertView final : public Object, public std::enable_shared_from_this<AlertView> {
public:
    // `delegate` is not owned and must outlive the alert; none: clicks only dismiss.
    static std::shared_ptr<AlertView> create(std::string title, std::string message,
        AlertViewDelegate* delegate, std::string cancelButtonTitle,
        std::vector<std::string> otherButtonTitles);
    ~AlertView() override;

    const std::string& title() const { return m_title; }
    const std::string& message() const { return m_message; }
    const std::vector<std::string>& buttonTitles() const { return m_buttonTitles; }
    int cancelButtonIndex() const { return m_hasCancelButton ? 0 : -1; }
    bool isVisible() const;

    void show();
    // The panel goes at once: the desktop does not animate it.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);

    // The alerts on screen, oldest first.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();
    // Takes every alert off the screen without a click (the application is ending).
    static void removeAll();
    // Where a button is, in the window's coordinates; empty while the alert is not shown.
    Rect buttonFrame(int buttonIndex) const;

    // Use create().
    AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
        std::vector<std::string> buttonTitles, bool hasCancelButton);

private:
    std::string m_title;
    std::string m_message;
    AlertViewDelegate* m_delegate;
    std::vector<std::string> m_buttonTitles;
    bool m_hasCancelButton;
    std::shared_ptr<View> m_overlay;
};

} // namespace UIKit
