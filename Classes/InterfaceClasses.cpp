#include "InterfaceClasses.h"

#include "FileDetailsViewController.h"
#include "FilterSortViewController.h"
#include "InfoViewController.h"
#include "PullToRefreshTableViewController.h"
#include "ServerListViewController.h"
#include "SwarmlyteAppDelegate.h"
#include "UIKit/InterfaceRegistry.h"
#include "UIKit/TabBarController.h"
#include "UIKit/Window.h"

void registerInterfaceClasses()
{
    auto& registry = UIKit::InterfaceRegistry::shared();
    if (registry.hasClass("SwarmlyteAppDelegate"))
        return;
    registry.registerClass<SwarmlyteAppDelegate>("SwarmlyteAppDelegate", "");
    registry.addOutlet("SwarmlyteAppDelegate", "window", &SwarmlyteAppDelegate::setWindow);
    registry.addOutlet("SwarmlyteAppDelegate", "tabBarController", &SwarmlyteAppDelegate::setTabBarController);

    registry.registerClass<InfoViewController>("InfoViewController", "TableViewController");
    registry.addOutlet("InfoViewController", "infoTableView", &InfoViewController::setInfoTableView);

    registry.registerClass<PullToRefreshTableViewController>("PullToRefreshTableViewController", "TableViewController");
    ServerListViewController::registerInterfaceClass();
    FileDetailsViewController::registerInterfaceClass(registry);
    FilterSortViewController::registerInterfaceClass();
}
