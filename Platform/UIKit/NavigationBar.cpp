/*
 * Shows one navigation item as a title with a view at either side, and builds those views anew
 * whenever the item reports a change. setItems makes the bar the item's listener, rebuild turns
 * the item's state into button views, layoutSubviews places them, and drawRect fits the title
 * between their frames, so layout has to come before drawing. The items are held by plain pointers
 * and call back into the bar, so their handlers are cleared before the bar lets go of them.
 */
#include "UIKit/NavigationBar.h"

#include "UIKit/BarButtonItem.h"
#include "UIKit/BarButtonView.h"
#include "UIKit/BarDrawing.h"
#include "UIKit/GraphicsContext.h"
#include "UIKit/NavigationItem.h"

#include <algorithm>

namespace UIKit {

namespace {

const Font titleFont = Font::fontWithName("Helvetica-Bold", 20);
constexpr double margin = 5;

// The view that shows an item, or a custom view in its place.
std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonView>& button)
{
    if (!button)
        return {};
    if (const auto& custom = button->item() ? button->item()->customView() : nullptr)
        return custom;
    return button;
}

} // namespace

NavigationBar::NavigationBar()
    : View(Rect(0, 0, 320, height))
{
    setAutoresizingMask(FlexibleWidth);
}

NavigationBar::~NavigationBar()
{
    // The items may outlive the bar: they must not call it any more.
    if (m_top)
        m_top->setChangeHandler({});
    for (const auto& button : { m_leftView, m_rightView }) {
        if (button && button->item())
            button->item()->setChangeHandler({});
    }
}

void NavigationBar::setBarStyle(BarStyle style)
{
    m_style = style;
    rebuild();
}

void NavigationBar::setItems(NavigationItem* top, const NavigationItem* back)
{
    // The previous item is still used here, so it must be alive when the bar is given a new one.
    if (m_top && m_top != top)
        m_top->setChangeHandler({});
    m_top = top;
    m_back = back;
    if (m_top)
        m_top->setChangeHandler([this] { rebuild(); });
    rebuild();
}

std::string NavigationBar::titleText() const
{
    return m_top ? m_top->title() : std::string();
}

std::string NavigationBar::backButtonTitle() const
{
    return m_backTitle;
}

void NavigationBar::rebuild()
{
    // Takes down the old views while the members still refer to them, and silences their items so
    // that a button no longer shown cannot call the bar.
    for (const auto& button : { m_leftView, m_rightView }) {
        if (!button)
            continue;
        if (button->item())
            button->item()->setChangeHandler({});
        viewForItem(button)->removeFromSuperview();
    }
    m_leftView.reset();
    m_rightView.reset();
    m_backTitle.clear();
    // A left button wins over the back button, whatever hidesBackButton says.
    if (m_top && m_top->leftBarButtonItem()) {
        m_leftView = std::make_shared<BarButtonView>(
            m_top->leftBarButtonItem(), BarButtonView::Kind::NavigationButton, m_style);
    } else if (m_top && m_back && !m_top->hidesBackButton()) {
        const auto& backItem = m_back->backBarButtonItem();
        // A back item's title replaces the screen's title, even when it is empty; an empty result
        // of either kind becomes "Back".
        m_backTitle = backItem ? backItem->title() : m_back->title();
        if (m_backTitle.empty())
            m_backTitle = "Back";
        // The action is looked up at the tap, so it may be set or replaced after the button is
        // built.
        m_leftView = std::make_shared<BarButtonView>(m_backTitle, m_style, [this] {
            if (m_backAction)
                m_backAction();
        });
    }
    if (m_top && m_top->rightBarButtonItem())
        m_rightView = std::make_shared<BarButtonView>(
            m_top->rightBarButtonItem(), BarButtonView::Kind::NavigationButton, m_style);
    for (const auto& button : { m_leftView, m_rightView }) {
        if (!button)
            continue;
        if (button->item())
            button->item()->setChangeHandler([this] {
                setNeedsLayout();
                setNeedsDisplay();
            });
        addSubview(viewForItem(button));
    }
    setNeedsLayout();
    setNeedsDisplay();
}

void NavigationBar::layoutSubviews()
{
    const Rect bounds = this->bounds();
    auto place = [&](const std::shared_ptr<BarButtonView>& button, bool left) {
        const auto view = viewForItem(button);
        if (!view)
            return;
        // A custom view keeps its own size: one 30 high in a bar of 44 sits at y 7. A button takes
        // the full height.
        const double width = view == button ? button->preferredWidth() : view->frame().width();
        const double itemHeight = view == button ? bounds.height() : view->frame().height();
        const double x = left ? margin : bounds.width() - margin - width;
        view->setFrame(Rect(x, (bounds.height() - itemHeight) / 2, width, itemHeight));
        view->setNeedsDisplay();
    };
    place(m_leftView, true);
    place(m_rightView, false);
}

void NavigationBar::drawRect(GraphicsContext& context, const Rect&)
{
    const Rect bounds = this->bounds();
    drawBarBackground(context, bounds, m_style, true);
    const std::string title = titleText();
    if (title.empty())
        return;
    // The title keeps clear of both buttons while staying centred where it can.
    double left = margin, right = bounds.width() - margin;
    if (const auto view = viewForItem(m_leftView))
        left = view->frame().maxX() + margin;
    if (const auto view = viewForItem(m_rightView))
        right = view->frame().x() - margin;
    // Equal insets keep the title centred. In a bar 320 wide with a left button ending at 65 and
    // none at the right, left is 70 and right 315, so the title gets 70 to 250. Text wider than
    // those 180 points takes 70 to 315 instead, off centre.
    const double inset = std::max(left, bounds.width() - right);
    Rect titleRect(inset, 0, bounds.width() - 2 * inset, bounds.height());
    if (titleRect.width() < titleFont.widthOfText(title))
        titleRect = Rect(left, 0, right - left, bounds.height());
    context.saveState();
    context.setShadow({ 0, -1 }, Color::colorWithWhite(0, 0.6));
    context.drawText(title, titleRect, titleFont, Color::whiteColor(), TextAlignment::Center);
    context.restoreState();
}

} // namespace UIKit
