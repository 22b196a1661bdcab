/*
 * Lays bar items out in a row, with a view for each item that shows something. A new style or item
 * list goes through rebuild(), which fills m_itemViews index by index alongside m_items, with null
 * for a space; layoutSubviews() relies on that pairing. The items keep a handler that points back
 * at the toolbar, so it is cleared before they are let go.
 */
#include "UIKit/Toolbar.h"

#include "UIKit/BarButtonItem.h"
#include "UIKit/BarButtonView.h"
#include "UIKit/BarDrawing.h"

namespace UIKit {

namespace {

constexpr double edge = 6;
constexpr double gap = 10;

} // namespace

Toolbar::Toolbar()
    : View(Rect(0, 0, 320, height))
{
    setAutoresizingMask(FlexibleWidth);
}

Toolbar::~Toolbar()
{
    // Items are shared and may outlive the toolbar, whose address their handlers hold.
    forgetItems();
}

void Toolbar::setBarStyle(BarStyle style)
{
    m_style = style;
    rebuild();
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool)
{
    // Must precede the assignment, after which the old items can no longer be reached.
    forgetItems();
    m_items = std::move(items);
    rebuild();
}

void Toolbar::forgetItems()
{
    for (const auto& item : m_items)
        item->setChangeHandler({});
}

void Toolbar::rebuild()
{
    for (const auto& view : m_itemViews) {
        if (view)
            view->removeFromSuperview();
    }
    m_itemViews.clear();
    for (const auto& item : m_items) {
        std::shared_ptr<View> view;
        if (item->customView())
            view = item->customView();
        else if (!item->isSpace())
            view = std::make_shared<BarButtonView>(item, BarButtonView::Kind::ToolbarItem, m_style);
        if (view)
            addSubview(view);
        // Null is stored as well; skipping it would shift the views that follow against their
        // items.
        m_itemViews.push_back(view);
        // A changed item causes a new layout and redraw with the existing views; they are not made
        // again.
        item->setChangeHandler([this] {
            setNeedsLayout();
            for (const auto& itemView : m_itemViews) {
                if (itemView)
                    itemView->setNeedsDisplay();
            }
        });
    }
    setNeedsLayout();
    setNeedsDisplay();
}

void Toolbar::layoutSubviews()
{
    const Rect bounds = this->bounds();
    std::vector<double> widths;
    double used = 2 * edge;
    int flexible = 0;
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        const auto& item = m_items[index];
        const auto& view = m_itemViews[index];
        double width = 0;
        if (item->isSpace() && item->systemItem() == BarButtonItem::SystemItem::FlexibleSpace)
            ++flexible;
        else if (item->isSpace())
            width = item->width();
        else if (item->customView())
            width = view->frame().width();
        else
            width = static_cast<BarButtonView&>(*view).preferredWidth();
        widths.push_back(width);
        used += width;
    }
    const bool hasFlexible = flexible > 0;
    // The fixed gap applies only without a flexible space. The test for empty also keeps size() -
    // 1 from wrapping round.
    if (!hasFlexible && !m_items.empty())
        used += gap * double(m_items.size() - 1);
    // In a bar 320 wide, items of 40 and 60 around one flexible space use 12 + 100 = 112, so the
    // space gets 208 and the second item spans 254 to 314. When the items need more than the
    // width, the share is 0 and they run past the right edge.
    const double share = hasFlexible ? std::max(0.0, bounds.width() - used) / flexible : 0;
    double x = edge;
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        const auto& item = m_items[index];
        const auto& view = m_itemViews[index];
        const bool isFlexible
            = item->isSpace() && item->systemItem() == BarButtonItem::SystemItem::FlexibleSpace;
        const double width = isFlexible ? share : widths[index];
        if (view) {
            // A custom view keeps its own height and is centred; other views fill the bar.
            const double itemHeight = item->customView() ? view->frame().height() : bounds.height();
            view->setFrame(Rect(x, (bounds.height() - itemHeight) / 2, width, itemHeight));
        }
        x += width + (hasFlexible ? 0 : gap);
    }
}

void Toolbar::drawRect(GraphicsContext& context, const Rect&)
{
    drawBarBackground(context, bounds(), m_style, false);
}

} // namespace UIKit
