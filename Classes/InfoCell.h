/*
 * Declares a cell that keeps its labels and buttons reachable after construction, so that a
 * table's data source can set texts, add button targets and show or hide parts each time it hands
 * the cell out. The class holds no row data of its own.
 */
#pragma once

#include "UIKit/TableViewCell.h"

#include <memory>
#include <string>

namespace UIKit {
class Button;
class Label;
}

class InfoCell final : public UIKit::TableViewCell {
public:
    InfoCell(UIKit::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<UIKit::Label>& label1() const { return m_label1; }
    /* Like the other setters, this changes only which object the cell hands out; placing a
       replacement in the content view is left to the caller. */
    void setLabel1(std::shared_ptr<UIKit::Label> label) { m_label1 = std::move(label); }
    const std::shared_ptr<UIKit::Label>& label2() const { return m_label2; }
    void setLabel2(std::shared_ptr<UIKit::Label> label) { m_label2 = std::move(label); }
    const std::shared_ptr<UIKit::Label>& label3() const { return m_label3; }
    void setLabel3(std::shared_ptr<UIKit::Label> label) { m_label3 = std::move(label); }
    const std::shared_ptr<UIKit::Label>& label4() const { return m_label4; }
    void setLabel4(std::shared_ptr<UIKit::Label> label) { m_label4 = std::move(label); }
    const std::shared_ptr<UIKit::Button>& contactButton() const { return m_contactButton; }
    void setContactButton(std::shared_ptr<UIKit::Button> button)
    {
        m_contactButton = std::move(button);
    }
    const std::shared_ptr<UIKit::Button>& twitterButton() const { return m_twitterButton; }
    void setTwitterButton(std::shared_ptr<UIKit::Button> button)
    {
        m_twitterButton = std::move(button);
    }

private:
    /* The constructor fills all six pointers, so they are non-null until a setter stores null. */
    std::shared_ptr<UIKit::Label> m_label1;
    std::shared_ptr<UIKit::Label> m_label2;
    std::shared_ptr<UIKit::Label> m_label3;
    std::shared_ptr<UIKit::Label> m_label4;
    std::shared_ptr<UIKit::Button> m_contactButton;
    std::shared_ptr<UIKit::Button> m_twitterButton;
};
