#pragma once

#include "Foundation/Value.h"
#include "UIKit/Geometry.h"
#include "UIKit/MenuItem.h"

#include <string>

// An item of a torrent row's long-press menu: it carries the table position of the pressed row
// and the id of the torrent that the row showed then, since a refresh or a search can give that
// position to another torrent before an item is chosen.
class ControlsMenuItem final : public UIKit::MenuItem {
public:
    ControlsMenuItem(std::string title, std::string action, UIKit::IndexPath indexPath,
        Foundation::Value torrentID)
        : MenuItem(std::move(title), std::move(action))
        , m_indexPath(std::move(indexPath))
        , m_torrentID(std::move(torrentID))
    {
    }

    const UIKit::IndexPath& indexPath() const { return m_indexPath; }
    const Foundation::Value& torrentID() const { return m_torrentID; }

private:
    UIKit::IndexPath m_indexPath;
    Foundation::Value m_torrentID;
};
