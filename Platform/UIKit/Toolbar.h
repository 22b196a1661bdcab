#pragma once

#include "UIKit/BarStyle.h"
#include "UIKit/View.h"

#include <memory>
#include <vector>

namespace UIKit {

class BarButtonItem;
class BarButtonView;

// A bar of items at the bottom of the screen; flexible spaces share what the items leave free.
// New items appear at once: the desktop does not animate them.
class Toolbar final : public View {
public:
    static constexpr double height = 44;

    Toolbar();
    ~Toolbar() override;

    BarStyle barStyle() const { return m_style; }
    void setBarStyle(BarStyle style);
    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);

    void drawRect(GraphicsContext& context, const Rect& rect) override;
    void layoutSubviews() override;

private:
    void rebuild();
    void forgetItems();

    BarStyle m_style = BarStyle::Default;
    std::vector<std::shared_ptr<BarButtonItem>> m_items;
    std::vector<std::shared_ptr<View>> m_itemViews;
};

} // namespace UIKit
