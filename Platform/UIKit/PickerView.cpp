/*
 * Shows a row of turning wheels, fills them from a data source and a delegate, and turns pointer,
 * scroll and key input into a selected row for each. Data is read late: setting a source marks it
 * stale, and the next layout, query or press loads it through ensureLoaded. How far a wheel has
 * turned is kept only in its bounds origin, which drawing, dragging and hit testing share. A
 * selection made in code goes through selectRow and is not reported; one made by the user goes
 * through userSelect, which tells the delegate when the row changed.
 */
#include "UIKit/PickerView.h"

#include "UIKit/GraphicsContext.h"
#include "UIKit/PickerViewDataSource.h"
#include "UIKit/PickerViewDelegate.h"
#include "UIKit/TouchLocation.h"

#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace UIKit {

namespace {
constexpr double kInsetX = 12;
constexpr double kInsetY = 10;
constexpr double kWheelGap = 4;
constexpr double kWheelRadius = 5;
constexpr double kTitleInset = 12;
// Pointer motion before a press becomes a drag.
constexpr double kDragThreshold = 4;
// Wheel travel (points) that turns one row: one notch of a mouse wheel.
constexpr double kTravelPerRow = 40;
constexpr double kSettleDuration = 0.2;

const Font kTitleFont = Font::fontWithName("Helvetica-Bold", 20);
const Color kTitleColor = Color::colorWithWhite(0.1);

// Beyond the ends a drag moves the wheel at half the pointer's pace.
double pulled(double value, double low, double high)
{
    // With a low end of -76, a value of -96 gives -86; values within the range pass unchanged.
    if (value < low)
        return low - (low - value) / 2;
    if (value > high)
        return high + (value - high) / 2;
    return value;
}
}

// One component's rows on a white drum; its bounds origin is how far the drum has turned.
class PickerView::Wheel final : public View {
public:
    Wheel(PickerView* picker, int component)
        : m_picker(picker)
        , m_component(component)
    {
        // Touches are meant for the picker, which works out the wheel from the point.
        setUserInteractionEnabled(false);
        setBackgroundColor(Color::colorWithWhite(0.97));
    }

    void drawRect(GraphicsContext& context, const Rect& rect) override
    {
        // Looked up by index at each drawing, because m_components may be resized and move its
        // elements.
        const Component& component = m_picker->m_components[std::size_t(m_component)];
        const double height = component.rowHeight;
        // Only rows that meet the dirty area are drawn: with rows 40 high and an area from 50 to
        // 130, rows 1 to 3. The area can begin above row 0, as the first row rests in the middle
        // of the wheel.
        const int first = std::max(0, int(std::floor(rect.y() / height)));
        const int last = std::min(component.rows - 1, int(std::floor(rect.maxY() / height)));
        for (int row = first; row <= last; ++row) {
            // A row has no title when the delegate gave a view for it or gave nothing.
            const auto& title = component.titles[std::size_t(row)];
            if (!title)
                continue;
            const Rect area(kTitleInset, row * height, bounds().width() - 2 * kTitleInset, height);
            context.drawText(*title, area, kTitleFont, kTitleColor);
        }
    }

private:
    PickerView* m_picker;
    int m_component;
};

// Over the wheels: the drums' shading, their rims and the selection band.
class PickerView::Glass final : public View {
public:
    explicit Glass(PickerView* picker)
        : m_picker(picker)
    {
        setUserInteractionEnabled(false);
    }

    void drawRect(GraphicsContext& context, const Rect&) override
    {
        const auto frames = m_picker->wheelFrames();
        for (const Rect& frame : frames)
            drawDrum(context, frame);
        // drawBand clamps the focused index to the frames, which needs at least one of them.
        if (m_picker->m_showsSelectionIndicator && !frames.empty())
            drawBand(context, frames);
    }

private:
    static void drawDrum(GraphicsContext& context, const Rect& frame)
    {
        const Color dark = Color::colorWithWhite(0, 0.75);
        const Color none = Color::colorWithWhite(0, 0);
        context.saveState();
        context.beginPath();
        context.addRoundedRect(frame, kWheelRadius);
        // The clip holds the shading inside the rounded drum; restoring the state lifts it before
        // the rim is stroked just outside the frame.
        context.clipToPath();
        context.drawLinearGradient({ dark, Color::colorWithWhite(0, 0.25), none, none,
                                       Color::colorWithWhite(0, 0.25), dark },
            { 0, 0.2, 0.4, 0.6, 0.8, 1 }, Point { 0, frame.y() }, Point { 0, frame.maxY() });
        context.restoreState();
        context.setStrokeColor(Color::colorWithWhite(0.05));
        context.setLineWidth(1.5);
        context.beginPath();
        context.addRoundedRect(frame.insetBy(-0.5, -0.5), kWheelRadius + 0.5);
        context.strokePath();
    }

    void drawBand(GraphicsContext& context, const std::vector<Rect>& frames) const
    {
        const Rect band = m_picker->bandRect();
        context.saveState();
        context.beginPath();
        context.addRoundedRect(band, 3);
        context.clipToPath();
        // The stops at 0.5 and 0.52 lie so close that the colour breaks sharply across the middle,
        // like a reflection on glass.
        context.drawLinearGradient({ Color::colorWithRed(0.80, 0.84, 0.96, 0.55),
                                       Color::colorWithRed(0.55, 0.62, 0.88, 0.45),
                                       Color::colorWithRed(0.36, 0.44, 0.80, 0.40),
                                       Color::colorWithRed(0.42, 0.50, 0.84, 0.45) },
            { 0, 0.5, 0.52, 1 }, Point { 0, band.y() }, Point { 0, band.maxY() });
        context.restoreState();
        context.setLineWidth(1);
        context.setStrokeColor(Color::colorWithRed(0.25, 0.30, 0.50, 0.9));
        context.beginPath();
        context.addRoundedRect(band.insetBy(0.5, 0.5), 3);
        context.strokePath();
        context.fillRectWithColor(
            Rect(band.x() + 2, band.y() + 1, band.width() - 4, 1), Color::colorWithWhite(1, 0.7));
        if (!m_picker->isFirstResponder())
            return;
        // The ring marks the wheel that the arrow keys turn, and only while the picker has the
        // focus.
        const Rect focused = frames[std::size_t(
            std::clamp(m_picker->m_focusedComponent, 0, int(frames.size()) - 1))];
        context.setLineWidth(2);
        context.setStrokeColor(Color::colorWithRed(0.45, 0.75, 1.0, 0.95));
        context.beginPath();
        context.addRoundedRect(
            Rect(focused.x() + 1, band.y() + 1, focused.width() - 2, band.height() - 2), 3);
        context.strokePath();
    }

    PickerView* m_picker;
};

// The widget's keys and focus changes, for the view.
class PickerView::KeyFilter final : public QObject {
public:
    explicit KeyFilter(PickerView* picker)
        : m_picker(picker)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Focus that reaches the widget by another way makes the picker first responder too.
        // becomeFirstResponder registers the picker before it sets the widget's focus, so the
        // event caused by that call stops at this check.
        if (event->type() == QEvent::FocusIn && !m_picker->isFirstResponder())
            m_picker->becomeFirstResponder();
        if (event->type() != QEvent::KeyPress)
            return false;
        // A key that changed nothing, such as Down on the last row, answers false and goes on to
        // the widget.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
            return m_picker->pressKey(Key::Up);
        case Qt::Key_Down:
            return m_picker->pressKey(Key::Down);
        case Qt::Key_Left:
            return m_picker->pressKey(Key::Left);
        case Qt::Key_Right:
            return m_picker->pressKey(Key::Right);
        default:
            return false;
        }
    }

private:
    PickerView* m_picker;
};

PickerView::PickerView()
    : PickerView(Rect(0, 0, kNaturalWidth, kNaturalHeight))
{
}

PickerView::PickerView(const Rect& frame)
    : View(frame)
    , m_glass(std::make_shared<Glass>(this))
    , m_keyFilter(std::make_unique<KeyFilter>(this))
{
    // The wheels roll their rows out of sight at the edges; the pointer is read in the widget.
    setClipsToBounds(true);
    // The glass is added first, and each wheel is later inserted below it.
    addSubview(m_glass);
    widget()->setFocusPolicy(Qt::ClickFocus);
    widget()->installEventFilter(m_keyFilter.get());
}

PickerView::~PickerView()
{
    // No key or focus event may reach the filter while the picker's members are being destroyed.
    widget()->removeEventFilter(m_keyFilter.get());
}

void PickerView::setDataSource(PickerViewDataSource* dataSource)
{
    // Nothing is asked of the source yet, so the delegate can still be set before the first load.
    m_dataSource = dataSource;
    m_loaded = false;
    setNeedsLayout();
}

void PickerView::setDelegate(PickerViewDelegate* delegate)
{
    m_delegate = delegate;
    m_loaded = false;
    setNeedsLayout();
}

void PickerView::ensureLoaded()
{
    if (m_loaded)
        return;
    // Set before the source and the delegate are called, so that a callback asking the picker
    // something does not start a second load.
    m_loaded = true;
    const int count
        = m_dataSource ? std::max(0, m_dataSource->numberOfComponentsInPickerView(*this)) : 0;
    // Wheels beyond the new count leave the view tree before resize drops them; going from three
    // components to two removes the third. The others are kept and filled again.
    for (std::size_t index = std::size_t(count); index < m_components.size(); ++index)
        m_components[index].wheel->removeFromSuperview();
    m_components.resize(std::size_t(count));
    for (int component = 0; component < count; ++component)
        loadComponent(component);
    // With no components the focus falls back to 0.
    m_focusedComponent = std::clamp(m_focusedComponent, 0, std::max(0, count - 1));
    layoutWheels();
}

// Fills one component anew, keeping its wheel and, where it still fits, its selection. The data
// source is used unchecked, since without one ensureLoaded leaves no components. Callers lay out
// the wheels afterwards, as row heights and holders may have changed.
void PickerView::loadComponent(int index)
{
    Component& component = m_components[std::size_t(index)];
    if (!component.wheel) {
        component.wheel = std::make_shared<Wheel>(this, index);
        insertSubviewBelowSubview(component.wheel, m_glass.get());
    }
    component.rows = std::max(0, m_dataSource->numberOfRowsInComponent(*this, index));
    // Zero stands for no width of its own; wheelFrames then gives the component an even share.
    component.width = 0;
    component.rowHeight = kDefaultRowHeight;
    if (m_delegate) {
        component.width = m_delegate->widthForComponent(*this, index).value_or(0);
        // At least 1, because row numbers are found by dividing by this height.
        component.rowHeight = std::max(
            1.0, m_delegate->rowHeightForComponent(*this, index).value_or(kDefaultRowHeight));
    }
    // The previous views are offered back to the delegate for the same row. The list is padded
    // with null so that each new row has an entry: growing from three rows to five offers null for
    // rows 3 and 4.
    std::vector<std::shared_ptr<View>> old = std::move(component.rowViews);
    old.resize(std::max(old.size(), std::size_t(component.rows)));
    component.rowViews.assign(std::size_t(component.rows), nullptr);
    component.titles.assign(std::size_t(component.rows), std::nullopt);
    for (int row = 0; m_delegate && row < component.rows; ++row) {
        // A view takes the place of a title, so the title is asked for only when there is no view.
        auto view = m_delegate->viewForRow(*this, row, index, old[std::size_t(row)]);
        if (view)
            component.rowViews[std::size_t(row)] = std::move(view);
        else
            component.titles[std::size_t(row)] = m_delegate->titleForRow(*this, row, index);
    }
    // Each row view sits in a holder of the row's size, as views that resize with their container
    // expect; a view given again moves into its new holder.
    std::vector<std::shared_ptr<View>> oldHolders = std::move(component.rowHolders);
    component.rowHolders.assign(std::size_t(component.rows), nullptr);
    for (std::size_t row = 0; row < component.rowViews.size(); ++row) {
        if (!component.rowViews[row])
            continue;
        auto holder = std::make_shared<View>();
        holder->addSubview(component.rowViews[row]);
        component.wheel->addSubview(holder);
        component.rowHolders[row] = std::move(holder);
    }
    // Done last, when reused views already sit in their new holders; the rest leave the wheel
    // along with the old ones.
    for (const auto& holder : oldHolders) {
        if (holder)
            holder->removeFromSuperview();
    }
    // The selection stays if the row still exists: row 7 of ten becomes 4 when only five are left.
    // Coming from no rows, -1 becomes 0. The delegate is not told.
    component.selected
        = component.rows == 0 ? -1 : std::clamp(component.selected, 0, component.rows - 1);
    component.wheel->setNeedsDisplay();
}

std::vector<Rect> PickerView::wheelFrames() const
{
    const int count = int(m_components.size());
    std::vector<Rect> frames;
    if (count == 0)
        return frames;
    // The share is computed as if no component had a width of its own. At 320 points two such
    // components get (320 - 24 - 4) / 2 = 146 each, at x 12 and 162. If the first asks for 100,
    // the second still gets 146 and the pair is centred, starting at x 35.
    const double evenWidth
        = std::max(0.0, (bounds().width() - 2 * kInsetX - kWheelGap * (count - 1)) / count);
    double total = kWheelGap * (count - 1);
    for (const Component& component : m_components)
        total += component.width > 0 ? component.width : evenWidth;
    double x = std::round((bounds().width() - total) / 2);
    for (const Component& component : m_components) {
        const double width = component.width > 0 ? component.width : evenWidth;
        frames.emplace_back(x, kInsetY, width, wheelHeight());
        x += width + kWheelGap;
    }
    return frames;
}

double PickerView::wheelHeight() const
{
    return std::max(0.0, bounds().height() - 2 * kInsetY);
}

Rect PickerView::bandRect() const
{
    // The tallest row sets the band's height, so with mixed heights it covers the middle row of
    // every wheel.
    double height = 0;
    for (const Component& component : m_components)
        height = std::max(height, component.rowHeight);
    return Rect(kInsetX / 2, std::round(kInsetY + (wheelHeight() - height) / 2),
        bounds().width() - kInsetX, height);
}

double PickerView::offsetForRow(const Component& component, double row) const
{
    // The bounds origin that puts a row in the middle of its wheel. For a wheel 196 high with rows
    // of 44 the lead is 76, so row 0 gives -76 and row 3 gives 132 - 76 = 56.
    return row * component.rowHeight - std::round((wheelHeight() - component.rowHeight) / 2);
}

void PickerView::layoutWheels()
{
    const auto frames = wheelFrames();
    for (std::size_t index = 0; index < m_components.size(); ++index) {
        Component& component = m_components[index];
        component.wheel->setFrame(frames[index]);
        for (std::size_t row = 0; row < component.rowHolders.size(); ++row) {
            if (!component.rowHolders[row])
                continue;
            component.rowHolders[row]->setFrame(Rect(
                0, double(row) * component.rowHeight, frames[index].width(), component.rowHeight));
            component.rowViews[row]->setFrame(
                Rect(0, 0, frames[index].width(), component.rowHeight));
        }
        // A wheel being dragged keeps its turn; the others go straight to their selected row, and
        // an empty one rests as if on row 0.
        if (!(m_dragging && m_touchComponent == int(index)))
            turnWheel(int(index), offsetForRow(component, std::max(0, component.selected)), false);
    }
    m_glass->setFrame(Rect(0, 0, bounds().width(), bounds().height()));
    m_glass->setNeedsDisplay();
}

void PickerView::turnWheel(int index, double offset, bool animated)
{
    const auto& wheel = m_components[std::size_t(index)].wheel;
    // Only the origin moves; the rows stay where they are in the wheel's own coordinates.
    const Rect target(Point { 0, offset }, wheel->bounds().size);
    if (animated)
        View::animate(kSettleDuration, [&] { wheel->setBounds(target); });
    else
        View::performWithoutAnimation([&] { wheel->setBounds(target); });
}

int PickerView::numberOfComponents()
{
    ensureLoaded();
    return int(m_components.size());
}

int PickerView::numberOfRowsInComponent(int component)
{
    ensureLoaded();
    // An unknown component counts as having no rows.
    return component >= 0 && component < int(m_components.size())
        ? m_components[std::size_t(component)].rows
        : 0;
}

Size PickerView::rowSizeForComponent(int component)
{
    ensureLoaded();
    if (component < 0 || component >= int(m_components.size()))
        return {};
    return { wheelFrames()[std::size_t(component)].width(),
        m_components[std::size_t(component)].rowHeight };
}

void PickerView::reloadAllComponents()
{
    // Loads at once instead of waiting for the next layout, so the new rows can be queried right
    // after.
    m_loaded = false;
    ensureLoaded();
}

void PickerView::reloadComponent(int component)
{
    ensureLoaded();
    if (component < 0 || component >= int(m_components.size()))
        return;
    loadComponent(component);
    layoutWheels();
}

int PickerView::selectedRowInComponent(int component)
{
    ensureLoaded();
    // The answer is -1 for an unknown component as well as for one without rows.
    return component >= 0 && component < int(m_components.size())
        ? m_components[std::size_t(component)].selected
        : -1;
}

void PickerView::selectRow(int row, int component, bool animated)
{
    ensureLoaded();
    // A row outside the range is ignored, not clamped as in userSelect.
    if (component < 0 || component >= int(m_components.size()) || row < 0
        || row >= m_components[std::size_t(component)].rows)
        return;
    Component& entry = m_components[std::size_t(component)];
    entry.selected = row;
    turnWheel(component, offsetForRow(entry, row), animated);
}

std::optional<std::string> PickerView::titleForRow(int row, int component)
{
    ensureLoaded();
    // None also for a row that the delegate shows with a view.
    if (component < 0 || component >= int(m_components.size()) || row < 0
        || row >= m_components[std::size_t(component)].rows)
        return std::nullopt;
    return m_components[std::size_t(component)].titles[std::size_t(row)];
}

Rect PickerView::rectForRow(int row, int component)
{
    ensureLoaded();
    if (component < 0 || component >= int(m_components.size()))
        return {};
    const Component& entry = m_components[std::size_t(component)];
    const Rect frame = wheelFrames()[std::size_t(component)];
    // In the picker's coordinates and following the wheel's turn: with the frame at y 10, rows of
    // 44 and row 3 selected in a wheel 196 high, row 3 is at 10 + 132 - 56 = 86, just where the
    // band lies. The row is not checked, so the result may lie outside the wheel.
    return Rect(frame.x(), frame.y() + row * entry.rowHeight - entry.wheel->bounds().y(),
        frame.width(), entry.rowHeight);
}

// The common end of taps, drags, scrolling and keys; the component must exist.
void PickerView::userSelect(int component, int row, bool animated)
{
    Component& entry = m_components[std::size_t(component)];
    if (entry.rows == 0)
        return;
    // Lets a drag or a fast scroll beyond the ends settle on the first or last row.
    row = std::clamp(row, 0, entry.rows - 1);
    const bool changed = row != entry.selected;
    entry.selected = row;
    // The wheel turns even when the row is unchanged, which brings it back after a short drag.
    turnWheel(component, offsetForRow(entry, row), animated);
    // Called last, when the new selection is stored and the callback can already read it or reload
    // the picker.
    if (changed && m_delegate)
        m_delegate->didSelectRow(*this, row, component);
}

bool PickerView::pressKey(Key key)
{
    ensureLoaded();
    if (m_components.empty())
        return false;
    switch (key) {
    case Key::Up:
    case Key::Down: {
        const Component& entry = m_components[std::size_t(m_focusedComponent)];
        // An empty component has -1 selected, so Down would give row 0, which the range check
        // below refuses.
        const int row = entry.selected + (key == Key::Up ? -1 : 1);
        if (row < 0 || row >= entry.rows)
            return false;
        userSelect(m_focusedComponent, row, true);
        return true;
    }
    case Key::Left:
    case Key::Right: {
        const int next = m_focusedComponent + (key == Key::Left ? -1 : 1);
        if (next < 0 || next >= int(m_components.size()))
            return false;
        m_focusedComponent = next;
        m_glass->setNeedsDisplay();
        return true;
    }
    }
    return false;
}

int PickerView::componentAt(Point point) const
{
    const auto frames = wheelFrames();
    for (std::size_t index = 0; index < frames.size(); ++index) {
        // Each wheel also answers for half the gap beside it and for the margins above and below.
        // Wheels at 12 to 158 and 162 to 308 thus take 10 to 160 and 160 to 310, with no dead
        // strip between them.
        if (frames[index].insetBy(-kWheelGap / 2, -kInsetY).contains(point))
            return int(index);
    }
    return -1;
}

Size PickerView::sizeThatFits(Size) const
{
    return { kNaturalWidth, kNaturalHeight };
}

void PickerView::layoutSubviews()
{
    ensureLoaded();
    // ensureLoaded lays the wheels out only when it loads, so a mere change of size needs this
    // call.
    layoutWheels();
}

void PickerView::drawRect(GraphicsContext& context, const Rect&)
{
    // Half a point inwards, the outline one point wide stays wholly inside the bounds.
    const Rect area = bounds().insetBy(0.5, 0.5);
    context.saveState();
    context.beginPath();
    context.addRoundedRect(area, 8);
    context.clipToPath();
    context.drawLinearGradient(
        { Color::colorWithWhite(0.42), Color::colorWithWhite(0.22), Color::colorWithWhite(0.12) },
        { 0, 0.5, 1 }, Point { 0, area.y() }, Point { 0, area.maxY() });
    context.restoreState();
    context.setLineWidth(1);
    context.setStrokeColor(Color::colorWithWhite(0.03));
    context.beginPath();
    context.addRoundedRect(area, 8);
    context.strokePath();
}

bool PickerView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    // The present first responder may refuse to give way, and then nothing changes.
    if (View* current = currentFirstResponder(); current && !current->resignFirstResponder())
        return false;
    setCurrentFirstResponder(this);
    widget()->setFocus(Qt::OtherFocusReason);
    m_glass->setNeedsDisplay();
    return true;
}

bool PickerView::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    setCurrentFirstResponder(nullptr);
    widget()->clearFocus();
    m_glass->setNeedsDisplay();
    return true;
}

bool PickerView::touchesBegan(const Event& event)
{
    ensureLoaded();
    const Point point = touchLocation(event, this);
    const int component = componentAt(point);
    // Only a press on a wheel with rows is taken up, so the moves that follow have a row range to
    // work with.
    if (component < 0 || m_components[std::size_t(component)].rows == 0)
        return false;
    becomeFirstResponder();
    m_focusedComponent = component;
    m_glass->setNeedsDisplay();
    m_touchComponent = component;
    m_touchStart = point;
    // Moves are measured from this offset and the starting point, so the small steps of a drag add
    // up no error.
    m_offsetAtTouch = m_components[std::size_t(component)].wheel->bounds().y();
    m_dragging = false;
    return true;
}

void PickerView::touchesMoved(const Event& event)
{
    if (m_touchComponent < 0)
        return;
    const double distance = touchLocation(event, this).y - m_touchStart.y;
    // Once the threshold is passed the press stays a drag, even if the pointer comes back to where
    // it began.
    if (!m_dragging && std::abs(distance) <= kDragThreshold)
        return;
    m_dragging = true;
    const Component& entry = m_components[std::size_t(m_touchComponent)];
    // Moving the pointer down lowers the offset and brings earlier rows into the band; the ends
    // are the offsets that centre the first and last row.
    const double offset = pulled(
        m_offsetAtTouch - distance, offsetForRow(entry, 0), offsetForRow(entry, entry.rows - 1));
    turnWheel(m_touchComponent, offset, false);
}

void PickerView::touchesEnded(const Event& event)
{
    const int component = m_touchComponent;
    // The touch is over before the delegate can be called, so a layout it causes may turn this
    // wheel again. The range check below covers a reload that removed the component during the
    // touch.
    m_touchComponent = -1;
    if (component < 0 || component >= int(m_components.size()))
        return;
    const Component& entry = m_components[std::size_t(component)];
    const double rowTop = offsetForRow(entry, 0);
    const bool dragged = m_dragging;
    m_dragging = false;
    if (dragged) {
        // The turn is measured from row 0 at rest and rounded to the nearest row: at an offset of
        // 70, with row 0 at -76 and rows of 44, 146 / 44 is about 3.3, so row 3.
        const double turned = entry.wheel->bounds().y() - rowTop;
        userSelect(component, int(std::lround(turned / entry.rowHeight)), true);
        return;
    }
    const Point point = touchLocation(event, this);
    const Rect frame = wheelFrames()[std::size_t(component)];
    const double content = point.y - frame.y() + entry.wheel->bounds().y();
    // floor and not a plain cast: a tap 10 points above row 0 gives -1 and is ignored, where
    // truncation would select row 0.
    const int row = int(std::floor(content / entry.rowHeight));
    if (row >= 0 && row < entry.rows)
        userSelect(component, row, true);
}

void PickerView::touchesCancelled(const Event&)
{
    const int component = m_touchComponent;
    m_touchComponent = -1;
    m_dragging = false;
    if (component >= 0 && component < int(m_components.size())) {
        const Component& entry = m_components[std::size_t(component)];
        // Returns to the selection from before the touch; it never changed during the drag, so the
        // delegate hears nothing.
        turnWheel(component, offsetForRow(entry, std::max(0, entry.selected)), true);
    }
}

bool PickerView::scrollWheel(double, double deltaY)
{
    ensureLoaded();
    // The call brings only distances, so the wheel under the pointer is found from the cursor's
    // position; away from the wheels the focused one turns.
    const QPoint cursor = widget()->mapFromGlobal(QCursor::pos());
    int component = componentAt(Point { double(cursor.x()), double(cursor.y()) });
    if (component < 0)
        component = m_focusedComponent;
    if (component >= int(m_components.size()) || m_components[std::size_t(component)].rows == 0)
        return false;
    m_wheelTravel += deltaY;
    // Small steps are collected until they make a row: two of 25 points give 50, which turns one
    // row and leaves 10. Truncation towards zero makes the other direction work alike, -50 leaving
    // -10.
    const int rows = int(m_wheelTravel / kTravelPerRow);
    if (rows != 0) {
        m_wheelTravel -= rows * kTravelPerRow;
        userSelect(component, m_components[std::size_t(component)].selected + rows, true);
    }
    return true;
}

} // namespace UIKit
