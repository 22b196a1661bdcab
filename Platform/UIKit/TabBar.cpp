/*
 * Lays out, paints and hit-tests a row of tabs described by items it points to but does not own.
 * Drawing and touches both go through frameOfTab, so what is seen and what is tapped agree. A tap
 * does not change the selection here: it calls the selection handler, and the highlight moves once
 * setSelectedIndex is called. Each item holds a handler that captures the bar, so the handlers are
 * cleared before the item list is replaced or the bar is destroyed.
 */
#include "UIKit/TabBar.h"

#include "UIKit/BarDrawing.h"
#include "UIKit/Font.h"
#include "UIKit/GraphicsContext.h"
#include "UIKit/Image.h"
#include "UIKit/TabBarItem.h"
#include "UIKit/TouchLocation.h"

namespace UIKit {

namespace {

const Font titleFont = Font::boldSystemFontOfSize(10);
const Color unselectedColor = Color::colorWithWhite(0.55);
const Color selectedColor = Color::colorWithRed(0.40, 0.72, 1.0);

} // namespace

TabBar::TabBar()
    : View(Rect(0, 0, 320, height))
{
    setAutoresizingMask(FlexibleWidth);
}

TabBar::~TabBar()
{
    // The items must still exist here, since their handlers are reset through raw pointers.
    forgetItems();
}

void TabBar::forgetItems()
{
    for (TabBarItem* item : m_items)
        item->setChangeHandler({});
}

void TabBar::setItems(std::vector<TabBarItem*> items)
{
    // Clearing comes before the new handlers are set, so an item in both the old and the new list
    // ends up with a working one.
    forgetItems();
    m_items = std::move(items);
    for (TabBarItem* item : m_items)
        item->setChangeHandler([this] { setNeedsDisplay(); });
    setNeedsDisplay();
}

void TabBar::setSelectedIndex(int index)
{
    // The index is stored unchecked; one outside the list simply highlights no tab.
    m_selectedIndex = index;
    setNeedsDisplay();
}

Rect TabBar::frameOfTab(int index) const
{
    const Rect bounds = this->bounds();
    // Counting at least one tab avoids dividing by zero when the bar is empty.
    const double count = double(std::max<std::size_t>(m_items.size(), 1));
    // The platform keeps tabs narrow when there are few of them.
    const double width = std::min(bounds.width() / count, 76.0);
    // Centres the row. In a 320-wide bar, three tabs are 76 wide and start at 46; five tabs are 64
    // wide and start at 0.
    const double start = (bounds.width() - width * count) / 2;
    return Rect(start + width * index, 0, width, bounds.height());
}

void TabBar::drawRect(GraphicsContext& context, const Rect&)
{
    const Rect bounds = this->bounds();
    drawBarBackground(context, bounds, BarStyle::Black, false);
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        const TabBarItem& item = *m_items[index];
        const Rect tab = frameOfTab(int(index));
        const bool selected = int(index) == m_selectedIndex;
        if (selected) {
            context.setFillColor(Color::colorWithWhite(1, 0.12));
            context.beginPath();
            context.addRoundedRect(tab.insetBy(2, 2), 3);
            context.fillPath();
        }
        if (const auto& image = item.image()) {
            const Size size = image->size();
            const auto tinted = image->tintedCopy(selected ? selectedColor : unselectedColor);
            // The image keeps its own size and is centred in a 30-high band that starts at 4: one
            // 20 high lands at y = 9. The title follows at 34.
            context.drawImage(*tinted,
                Rect(tab.midX() - size.width / 2, 4 + (30 - size.height) / 2, size.width,
                    size.height));
        }
        context.drawText(item.title(), Rect(tab.x(), 34, tab.width(), 13), titleFont,
            selected ? Color::whiteColor() : unselectedColor, TextAlignment::Center);
    }
}

bool TabBar::touchesBegan(const Event& event)
{
    const Point point = touchLocation(event, this);
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        if (!frameOfTab(int(index)).contains(point))
            continue;
        if (int(index) != m_selectedIndex && m_selectionHandler)
            m_selectionHandler(int(index));
        break;
    }
    return true;
}

} // namespace UIKit
