/*
 * Registers the application's classes with the one shared interface registry, in a fixed order and
 * behind a guard that makes repeated calls harmless.
 */
#include "InterfaceClasses.h"

#include "AddFileViewController.h"
#include "AddServerViewController.h"
#include "FileDetailsViewController.h"
#include "FilterSortViewController.h"
#include "InfoViewController.h"
#include "OverlayViewController.h"
#include "PullToRefreshTableViewController.h"
#include "ServerListViewController.h"
#include "ServerViewController.h"
#include "SessionSettingsViewController.h"
#include "SwarmlyteAppDelegate.h"

#include "UIKit/InterfaceRegistry.h"

void registerInterfaceClasses()
{
    auto& registry = UIKit::InterfaceRegistry::shared();
    // One class stands for the whole list: if its name is known, an earlier call has already been
    // here. The guard therefore relies on the next call registering exactly this name.
    if (registry.hasClass("SwarmlyteAppDelegate"))
        return;
    SwarmlyteAppDelegate::registerInterfaceClass(registry);
    InfoViewController::registerInterfaceClass(registry);
    // A new class goes below the one it names as its superclass.
    PullToRefreshTableViewController::registerInterfaceClass(registry);
    ServerListViewController::registerInterfaceClass(registry);
    AddServerViewController::registerInterfaceClass(registry);
    AddFileViewController::registerInterfaceClass(registry);
    FilterSortViewController::registerInterfaceClass(registry);
    SessionSettingsViewController::registerInterfaceClass(registry);
    FileDetailsViewController::registerInterfaceClass(registry);
    ServerViewController::registerInterfaceClass(registry);
    OverlayViewController::registerInterfaceClass(registry);
}
