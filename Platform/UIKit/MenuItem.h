#pragma once

#include "UIKit/Object.h"

#include <string>

namespace UIKit {

// One custom item of the shared edit menu: its title and the action it sends, named by its
// selector text ("instantActionResume:"). Derive from it to carry more with the item.
class MenuItem : public Object {
public:
    // initWithTitle:action:
    MenuItem(std::string title, std::string action);

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const std::string& action() const { return m_action; }
    void setAction(std::string action) { m_action = std::move(action); }

private:
    std::string m_title;
    std::string m_action;
};

} // namespace UIKit
