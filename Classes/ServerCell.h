#pragma once

#include "UIKit/TableViewCell.h"

#include <string>

namespace UIKit {
class ImageView;
class Label;
}

namespace Views {
class GroupedCellBackgroundView;
}

// One row of the server list. The content view owns the subviews; the cell only points at them.
class ServerCell final : public UIKit::TableViewCell {
public:
    ServerCell(UIKit::TableViewCellStyle style, std::string reuseIdentifier);

    UIKit::Label* name() const { return m_name; }
    void setName(UIKit::Label* label) { m_name = label; }
    UIKit::Label* ipPort() const { return m_ipPort; }
    void setIpPort(UIKit::Label* label) { m_ipPort = label; }
    UIKit::ImageView* serverTypeImg() const { return m_serverTypeImg; }
    void setServerTypeImg(UIKit::ImageView* imageView) { m_serverTypeImg = imageView; }
    UIKit::ImageView* disclosureImg() const { return m_disclosureImg; }
    void setDisclosureImg(UIKit::ImageView* imageView) { m_disclosureImg = imageView; }

    // 0 single row, 1 first, 2 last, 3 middle of the list.
    void setPosition(int position);
    int position() const;

private:
    UIKit::Label* m_name = nullptr;
    UIKit::Label* m_ipPort = nullptr;
    UIKit::ImageView* m_serverTypeImg = nullptr;
    UIKit::ImageView* m_disclosureImg = nullptr;
    Views::GroupedCellBackgroundView* m_background = nullptr;
};
