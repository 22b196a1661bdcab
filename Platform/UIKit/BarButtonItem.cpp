/*
 * Makes the items that bars show and reports later edits to the bar. The factories write the
 * fields of a fresh item directly, so building one reports nothing; the setters here store the
 * value first and then call the change handler. A tap arrives at performAction, which runs the
 * action only while the item is enabled.
 */
#include "UIKit/BarButtonItem.h"

namespace UIKit {

namespace {

// Spaces get an empty title. The "+" for Add is a title only: BarButtonView paints a bordered Add
// button as two crossing bars instead of drawing this text.
std::string systemTitle(BarButtonItem::SystemItem item)
{
    switch (item) {
    case BarButtonItem::SystemItem::Done:
        return "Done";
    case BarButtonItem::SystemItem::Cancel:
        return "Cancel";
    case BarButtonItem::SystemItem::Edit:
        return "Edit";
    case BarButtonItem::SystemItem::Save:
        return "Save";
    case BarButtonItem::SystemItem::Add:
        return "+";
    case BarButtonItem::SystemItem::FlexibleSpace:
    case BarButtonItem::SystemItem::FixedSpace:
        break;
    }
    return {};
}

// Done and Save get the emphasised style, which BarButtonView paints in blue.
BarButtonItem::Style systemStyle(BarButtonItem::SystemItem item)
{
    switch (item) {
    case BarButtonItem::SystemItem::Done:
    case BarButtonItem::SystemItem::Save:
        return BarButtonItem::Style::Done;
    case BarButtonItem::SystemItem::Cancel:
    case BarButtonItem::SystemItem::Edit:
    case BarButtonItem::SystemItem::Add:
        return BarButtonItem::Style::Bordered;
    case BarButtonItem::SystemItem::FlexibleSpace:
    case BarButtonItem::SystemItem::FixedSpace:
        break;
    }
    return BarButtonItem::Style::Plain;
}

} // namespace

std::shared_ptr<BarButtonItem> BarButtonItem::createWithSystemItem(
    SystemItem systemItem, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    // Title and style are starting values that setters may replace, but the system kind stays: a
    // renamed Add item still counts as Add.
    item->m_isSystemItem = true;
    item->m_systemItem = systemItem;
    item->m_title = systemTitle(systemItem);
    item->m_style = systemStyle(systemItem);
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithTitle(
    std::string title, Style style, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_title = std::move(title);
    item->m_style = style;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithImage(
    std::shared_ptr<const Image> image, Style style, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_image = std::move(image);
    item->m_style = style;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithCustomView(std::shared_ptr<View> view)
{
    auto item = std::make_shared<BarButtonItem>();
    // Such an item keeps the plain style and has no action; BarButtonView paints nothing for it.
    item->m_customView = std::move(view);
    return item;
}

bool BarButtonItem::isSpace() const
{
    // The kind means something only together with the flag, since an item that is no system item
    // also carries the default, Done.
    return m_isSystemItem
        && (m_systemItem == SystemItem::FlexibleSpace || m_systemItem == SystemItem::FixedSpace);
}

void BarButtonItem::setTitle(std::string title)
{
    m_title = std::move(title);
    // Reported after the store, so a handler that reads the item back finds the new title. Setting
    // an equal title is reported too.
    changed();
}

void BarButtonItem::setImage(std::shared_ptr<const Image> image)
{
    m_image = std::move(image);
    changed();
}

void BarButtonItem::setStyle(Style style)
{
    m_style = style;
    changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    changed();
}

void BarButtonItem::setWidth(double width)
{
    m_width = width;
    changed();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view)
{
    m_customView = std::move(view);
    changed();
}

void BarButtonItem::performAction()
{
    if (!m_enabled || !m_action)
        return;
    // The action may replace this item's action (or drop the item): run a copy.
    const Action action = m_action;
    action();
}

void BarButtonItem::changed()
{
    // An item that no bar has registered with has no handler, and its changes pass silently.
    if (m_changeHandler)
        m_changeHandler();
}

} // namespace UIKit
