#pragma once

#include "UIKit/View.h"

#include <memory>

class QObject;

namespace UIKit {

// The application's window: a view that is a desktop window of its frame's size, titled
// "Swarmlyte", which the user cannot resize. Minimising it sends the application to the
// background; closing it ends the application.
class Window final : public View {
public:
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;

    // Shows the window and makes it the application's key window; the screens whose views it
    // holds appear. A window already shown comes forward: restored when minimised, raised and
    // activated, as far as the desktop's window manager allows.
    void makeKeyAndVisible();
    bool isKeyWindow() const;

private:
    std::unique_ptr<QObject> m_eventFilter;
};

} // namespace UIKit
