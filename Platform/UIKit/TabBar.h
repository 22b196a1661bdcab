#pragma once

#include "UIKit/View.h"

#include <functional>
#include <vector>

namespace UIKit {

class TabBarItem;

// The bar of tabs at the bottom of a tab bar controller.
class TabBar final : public View {
public:
    static constexpr double height = 49;

    TabBar();
    ~TabBar() override;

    void setItems(std::vector<TabBarItem*> items);
    const std::vector<TabBarItem*>& items() const { return m_items; }
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    // A tap on a tab other than the selected one.
    void setSelectionHandler(std::function<void(int index)> handler)
    {
        m_selectionHandler = std::move(handler);
    }

    // The frame of a tab, in the bar's coordinates.
    Rect frameOfTab(int index) const;

    void drawRect(GraphicsContext& context, const Rect& rect) override;
    bool touchesBegan(const Event& event) override;

private:
    void forgetItems();

    std::vector<TabBarItem*> m_items;
    int m_selectedIndex = 0;
    std::function<void(int)> m_selectionHandler;
};

} // namespace UIKit
