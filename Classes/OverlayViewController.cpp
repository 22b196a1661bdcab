#include "OverlayViewController.h"

#include "InterfaceClasses.h"
#include "ServerViewController.h"

#include "UIKit/InterfaceRegistry.h"

void OverlayViewController::registerInterfaceClass(UIKit::InterfaceRegistry& registry)
{
    registry.registerOwnerClass<OverlayViewController>("OverlayViewController", "ViewController");
}

OverlayViewController::OverlayViewController(std::string nibName)
    : ViewController(std::move(nibName))
{
    // The overlay's own file loads with its view.
    registerInterfaceClasses();
}

bool OverlayViewController::touchesBegan(const UIKit::Event&)
{
    // Ending the search releases this overlay: it stays alive until the touch has been handled.
    const auto keepAlive = shared_from_this();
    if (m_rvController)
        m_rvController->doneSearching_Clicked();
    return true;
}
