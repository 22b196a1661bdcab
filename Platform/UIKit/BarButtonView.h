#pragma once

#include "UIKit/BarStyle.h"
#include "UIKit/View.h"

#include <functional>
#include <memory>

namespace UIKit {

class BarButtonItem;

// How a bar draws one of its items; the bars make these, nobody else.
class BarButtonView final : public View {
public:
    enum class Kind { NavigationButton, BackButton, ToolbarItem };

    BarButtonView(std::shared_ptr<BarButtonItem> item, Kind kind, BarStyle style);
    // A back button: the title of the screen it goes back to, and what a tap does.
    BarButtonView(std::string backTitle, BarStyle style, std::function<void()> action);

    const std::shared_ptr<BarButtonItem>& item() const { return m_item; }
    // The width the item wants at its bar's height.
    double preferredWidth() const;

    void drawRect(GraphicsContext& context, const Rect& rect) override;
    bool touchesBegan(const Event& event) override;
    void touchesMoved(const Event& event) override;
    void touchesEnded(const Event& event) override;
    void touchesCancelled(const Event& event) override;

private:
    bool isEnabled() const;
    bool isBordered() const;
    std::string title() const;
    void drawBorderedShape(GraphicsContext& context, const Rect& shape);
    void drawToolbarItem(GraphicsContext& context);

    std::shared_ptr<BarButtonItem> m_item;
    Kind m_kind;
    BarStyle m_style;
    std::string m_backTitle;
    std::function<void()> m_backAction;
    bool m_pressed = false;
};

} // namespace UIKit
