#pragma once

#include "UIKit/BarStyle.h"
#include "UIKit/View.h"

#include <functional>
#include <memory>

namespace UIKit {

class BarButtonView;
class NavigationItem;

// The bar at the top of a navigation controller: the top screen's title and buttons, and a back
// button when there is a screen to go back to.
class NavigationBar final : public View {
public:
    static constexpr double height = 44;

    NavigationBar();
    ~NavigationBar() override;

    BarStyle barStyle() const { return m_style; }
    void setBarStyle(BarStyle style);
    // `top` is shown; `back` (none at the root) names the screen below it.
    void setItems(NavigationItem* top, const NavigationItem* back);
    void setBackAction(std::function<void()> action) { m_backAction = std::move(action); }

    // What the bar shows, for tests and screenshots.
    std::string titleText() const;
    std::string backButtonTitle() const;

    void drawRect(GraphicsContext& context, const Rect& rect) override;
    void layoutSubviews() override;

private:
    void rebuild();

    BarStyle m_style = BarStyle::Default;
    NavigationItem* m_top = nullptr;
    const NavigationItem* m_back = nullptr;
    std::function<void()> m_backAction;
    std::shared_ptr<BarButtonView> m_leftView;
    std::shared_ptr<BarButtonView> m_rightView;
    std::string m_backTitle;
};

} // namespace UIKit
