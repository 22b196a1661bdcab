#pragma once

#include "UIKit/TableViewController.h"

#include <memory>
#include <string>
#include <string_view>

namespace UIKit {
class InterfaceRegistry;
}

class InfoViewController final : public UIKit::TableViewController {
public:
    // Makes the class, its outlets and actions known to interface files; called once, by
    // registerInterfaceClasses().
    static void registerInterfaceClass(UIKit::InterfaceRegistry& registry);

    InfoViewController();

    const std::shared_ptr<UIKit::TableView>& infoTableView() const { return m_infoTableView; }
    void setInfoTableView(std::shared_ptr<UIKit::TableView> tableView)
    {
        m_infoTableView = std::move(tableView);
    }

    // The support mail link (mailto:?to=...&subject=...&body=...) that sendEmailTo opens.
    static std::string supportMailLink();
    // The platform's URL escaping of ASCII text: letters, digits and the characters that may
    // stand in a URL stay; everything else becomes %XX.
    static std::string addingPercentEscapes(std::string_view text);

    void viewDidLoad() override;
    int numberOfSectionsInTableView(UIKit::TableView& tableView) override;
    int numberOfRowsInSection(UIKit::TableView& tableView, int section) override;
    std::shared_ptr<UIKit::TableViewCell> cellForRowAtIndexPath(
        UIKit::TableView& tableView, const UIKit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(
        UIKit::TableView& tableView, const UIKit::IndexPath& indexPath) override;

    void sendEmailTo();
    void followMeOnTwitter();

private:
    std::shared_ptr<UIKit::TableView> m_infoTableView;
};
