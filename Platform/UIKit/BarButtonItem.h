#pragma once

#include "UIKit/Object.h"

#include <functional>
#include <memory>
#include <string>

namespace UIKit {

class Image;
class View;

// An item of a navigation bar or a toolbar. The bar that shows it draws it and redraws it when it
// changes. A tap on an enabled item calls its action (the target and selector of the platform).
class BarButtonItem final : public Object {
public:
    enum class SystemItem { Done, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace };
    enum class Style { Plain, Bordered, Done };
    using Action = std::function<void()>;

    static std::shared_ptr<BarButtonItem> createWithSystemItem(SystemItem item, Action action = {});
    static std::shared_ptr<BarButtonItem> createWithTitle(
        std::string title, Style style, Action action = {});
    // In a toolbar the image stands over the item's title, when it has one.
    static std::shared_ptr<BarButtonItem> createWithImage(
        std::shared_ptr<const Image> image, Style style, Action action = {});
    static std::shared_ptr<BarButtonItem> createWithCustomView(std::shared_ptr<View> view);

    // Interface files make items empty and then set their properties.
    BarButtonItem() = default;

    bool isSystemItem() const { return m_isSystemItem; }
    SystemItem systemItem() const { return m_systemItem; }
    bool isSpace() const;
    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    const std::shared_ptr<const Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<const Image> image);
    Style style() const { return m_style; }
    void setStyle(Style style);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // A fixed space's width, or the width an item asks for; 0 lets the bar choose.
    double width() const { return m_width; }
    void setWidth(double width);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    const std::shared_ptr<View>& customView() const { return m_customView; }
    void setCustomView(std::shared_ptr<View> view);
    void setAction(Action action) { m_action = std::move(action); }

    // The tap: calls the action when the item is enabled.
    void performAction();

    // The bar showing the item (only one at a time) is told of every change.
    void setChangeHandler(std::function<void()> handler) { m_changeHandler = std::move(handler); }

private:
    void changed();

    bool m_isSystemItem = false;
    SystemItem m_systemItem = SystemItem::Done;
    std::string m_title;
    std::shared_ptr<const Image> m_image;
    Style m_style = Style::Plain;
    bool m_enabled = true;
    double m_width = 0;
    int m_tag = 0;
    std::shared_ptr<View> m_customView;
    Action m_action;
    std::function<void()> m_changeHandler;
};

} // namespace UIKit
