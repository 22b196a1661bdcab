#include "InterfaceClasses.h"

#include "AddFileViewController.h"
#include "AddServerViewController.h"
#include "FilterSortViewController.h"
#include "InfoViewController.h"
#include "PullToRefreshTableViewController.h"
#include "ServerListViewController.h"
#include "SwarmlyteAppDelegate.h"

#include "UIKit/InterfaceRegistry.h"

void registerInterfaceClasses()
{
    auto& registry = UIKit::InterfaceRegistry::shared();
    if (registry.hasClass("SwarmlyteAppDelegate"))
        return;
    SwarmlyteAppDelegate::registerInterfaceClass(registry);
    InfoViewController::registerInterfaceClass(registry);
    PullToRefreshTableViewController::registerInterfaceClass(registry);
    ServerListViewController::registerInterfaceClass(registry);
    AddServerViewController::registerInterfaceClass(registry);
    AddFileViewController::registerInterfaceClass(registry);
    FilterSortViewController::registerInterfaceClass(registry);
}
