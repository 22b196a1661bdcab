#pragma once

#include "UIKit/ViewController.h"

namespace UIKit {
class InterfaceRegistry;
}

class ServerViewController;

// The dimming overlay over the torrent list while a search has no text yet: a touch on it ends
// the search. The torrent list owns it and outlives it.
class OverlayViewController final : public UIKit::ViewController {
public:
    static void registerInterfaceClass(UIKit::InterfaceRegistry& registry);

    // initWithNibName:bundle: ("OverlayView").
    explicit OverlayViewController(std::string nibName);

    ServerViewController* rvController() const { return m_rvController; }
    void setRvController(ServerViewController* controller) { m_rvController = controller; }

    bool touchesBegan(const UIKit::Event& event) override;

private:
    ServerViewController* m_rvController = nullptr;
};
