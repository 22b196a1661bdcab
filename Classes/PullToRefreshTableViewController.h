/*
 * Declares a table controller that subclasses extend with their own loading. A release past the
 * threshold calls the virtual reload hook, and the subclass reports back through
 * dataSourceDidFinishLoadingNewData once its data is there.
 */
#pragma once

#include "UIKit/TableViewController.h"

#include <atomic>
#include <memory>

namespace UIKit {
class InterfaceRegistry;
}

namespace Views {
class PullToRefreshHeaderView;
}

class PullToRefreshTableViewController : public UIKit::TableViewController {
public:
    // Makes the class, and what it inherits, known to interface files; called once, by
    // registerInterfaceClasses().
    static void registerInterfaceClass(UIKit::InterfaceRegistry& registry);

    using UIKit::TableViewController::TableViewController;

    // Null before the view loads and after the header is gone. The pointer shares no ownership, so
    // it must not be kept beyond the table's hold on the header.
    Views::PullToRefreshHeaderView* refreshHeaderView() const
    {
        return m_refreshHeaderView.lock().get();
    }
    bool isReloading() const { return m_reloading; }
    void setReloading(bool reloading) { m_reloading = reloading; }

    void viewDidLoad() override;
    void viewDidUnload() override;

    int numberOfSectionsInTableView(UIKit::TableView& tableView) override;
    int numberOfRowsInSection(UIKit::TableView& tableView, int section) override;
    std::shared_ptr<UIKit::TableViewCell> cellForRowAtIndexPath(
        UIKit::TableView& tableView, const UIKit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(
        UIKit::TableView& tableView, const UIKit::IndexPath& indexPath) override;

    void scrollViewDidScroll(UIKit::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(UIKit::ScrollView& scrollView, bool willDecelerate) override;

    virtual void reloadTableViewDataSource();
    void dataSourceDidFinishLoadingNewData();

private:
    // The table owns the header; this only points to it.
    std::weak_ptr<Views::PullToRefreshHeaderView> m_refreshHeaderView;
    // Atomic, so the flag itself can be read and set from different threads; this does not extend
    // to the header or the table.
    std::atomic<bool> m_reloading = false;
};
