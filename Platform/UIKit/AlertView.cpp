/*
 * Shows alerts as overlay views on the key window and keeps the list of those on screen. show()
 * adds the overlay and lists the alert; the list keeps the alert alive and is what isVisible()
 * consults. The overlay works out its panel and button frames from the alert's texts whenever it
 * needs them, so painting and hit testing agree. A touch that begins and ends on one button calls
 * dismissWithClickedButtonIndex, which unlists the alert, removes the overlay and tells the
 * delegate last.
 */
#include "UIKit/AlertView.h"

#include "Foundation/SystemLog.h"
#include "UIKit/Application.h"
#include "UIKit/Font.h"
#include "UIKit/GraphicsContext.h"
#include "UIKit/TouchLocation.h"
#include "UIKit/Window.h"

#include <QFontMetricsF>

#include <algorithm>
#include <utility>

namespace UIKit {

namespace {

const Font titleFont = Font::fontWithName("Helvetica-Bold", 18);
const Font messageFont = Font::fontWithName("Helvetica", 16);
const Font buttonFont = Font::fontWithName("Helvetica-Bold", 18);
constexpr double panelWidth = 284;
constexpr double padding = 12;
constexpr double buttonHeight = 43;
constexpr double gap = 8;

// Returned by reference, so callers edit the one list. New alerts go to the end, which keeps it
// oldest first.
std::vector<std::shared_ptr<AlertView>>& shownAlerts()
{
    static std::vector<std::shared_ptr<AlertView>> alerts;
    return alerts;
}

double textHeight(const std::string& text, const Font& font, double width)
{
    // An empty text takes no room at all, not the height of an empty line; panelFrame relies on
    // this to leave out the message's gap.
    if (text.empty())
        return 0;
    const QFontMetricsF metrics(font.toQFont());
    return metrics
        .boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap | Qt::AlignHCenter,
            QString::fromStdString(text))
        .height();
}

// The dimmed window with the alert's panel in the middle; it takes every touch.
class AlertOverlayView final : public View {
public:
    // The overlay holds the alert by plain reference, since the alert owns the overlay and a
    // shared pointer back would form a cycle.
    AlertOverlayView(AlertView& alert, const Rect& frame)
        : View(frame)
        , m_alert(alert)
    {
        // The overlay follows the window's size, and the panel is centred anew because its frame
        // is computed from the current bounds.
        setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    }

    Rect panelFrame() const
    {
        const double textWidth = panelWidth - 2 * padding;
        const double titleHeight = textHeight(m_alert.title(), titleFont, textWidth);
        const double messageHeight = textHeight(m_alert.message(), messageFont, textWidth);
        const std::size_t count = m_alert.buttonTitles().size();
        // Two buttons share one row; any other number is stacked, one to a row.
        const std::size_t rows = count == 2 ? 1 : count;
        double height
            = padding + titleHeight + (messageHeight > 0 ? gap + messageHeight : 0) + 2 * gap;
        // The test on rows keeps the unsigned subtraction from wrapping when there are no buttons.
        // With a title 22 high, a message 20 high and two buttons, the panel is 12 + 22 + 28 + 16
        // + 43 + 12 = 133 high.
        height += double(rows) * buttonHeight + double(rows > 0 ? rows - 1 : 0) * gap + padding;
        const Rect bounds = this->bounds();
        // Rounding puts the panel on whole coordinates, which keeps its edges sharp.
        return Rect(std::round((bounds.width() - panelWidth) / 2),
            std::round((bounds.height() - height) / 2), panelWidth, height);
    }

    // Expects an index within the button list. When stacked with a cancel button, the others move
    // up one row to make room for it at the bottom: of three buttons, indexes 0, 1 and 2 land in
    // rows 2, 0 and 1.
    Rect buttonFrame(int index) const
    {
        const Rect panel = panelFrame();
        const std::size_t count = m_alert.buttonTitles().size();
        const double width = panel.width() - 2 * padding;
        if (count == 2) {
            // The platform puts the cancel button on the left of a pair.
            const double half = (width - gap) / 2;
            return Rect(panel.x() + padding + index * (half + gap),
                panel.maxY() - padding - buttonHeight, half, buttonHeight);
        }
        // Stacked, the cancel button last.
        const std::size_t row = m_alert.cancelButtonIndex() == 0
            ? (index == 0 ? count - 1 : std::size_t(index) - 1)
            : std::size_t(index);
        // Measured up from the panel's lower edge: three rows start 12 + 3 * 43 + 2 * 8 = 157
        // above it.
        const double top
            = panel.maxY() - padding - double(count) * buttonHeight - double(count - 1) * gap;
        return Rect(
            panel.x() + padding, top + double(row) * (buttonHeight + gap), width, buttonHeight);
    }

    void drawRect(GraphicsContext& context, const Rect&) override
    {
        context.fillRectWithColor(bounds(), Color::colorWithWhite(0, 0.55));
        const Rect panel = panelFrame();
        // The shadow belongs to the panel's fill alone, so it is dropped before the sheen and the
        // border are drawn.
        context.saveState();
        context.setShadow({ 0, 4 }, Color::colorWithWhite(0, 0.6));
        context.setFillColor(Color::colorWithRed(0.09, 0.10, 0.12, 0.94));
        context.beginPath();
        context.addRoundedRect(panel, 10);
        context.fillPath();
        context.restoreState();

        // The sheen is clipped to the panel's shape so that it does not spill over the rounded
        // corners.
        context.saveState();
        context.beginPath();
        context.addRoundedRect(panel, 10);
        context.clipToPath();
        context.drawLinearGradient(
            { Color::colorWithWhite(1, 0.16), Color::colorWithWhite(1, 0.04) }, { 0, 1 },
            { 0, panel.y() }, { 0, panel.y() + 28 });
        context.restoreState();
        context.setStrokeColor(Color::colorWithWhite(0.85, 0.9));
        context.setLineWidth(2);
        context.beginPath();
        context.addRoundedRect(panel.insetBy(1, 1), 9);
        context.strokePath();

        const double textWidth = panelWidth - 2 * padding;
        // Font and width must match those in panelFrame, or the texts would not fit the room
        // reserved for them.
        const double titleHeight = textHeight(m_alert.title(), titleFont, textWidth);
        context.saveState();
        context.setShadow({ 0, -1 }, Color::colorWithWhite(0, 0.8));
        context.drawText(m_alert.title(),
            Rect(panel.x() + padding, panel.y() + padding, textWidth, titleHeight), titleFont,
            Color::whiteColor(), TextAlignment::Center, 0);
        const double messageHeight = textHeight(m_alert.message(), messageFont, textWidth);
        context.drawText(m_alert.message(),
            Rect(panel.x() + padding, panel.y() + padding + titleHeight + gap, textWidth,
                messageHeight),
            messageFont, Color::colorWithWhite(0.92), TextAlignment::Center, 0);
        context.restoreState();

        for (std::size_t index = 0; index < m_alert.buttonTitles().size(); ++index)
            drawButton(context, int(index));
    }

    bool touchesBegan(const Event& event) override
    {
        // A touch outside the buttons stores -1 and is still claimed.
        m_pressed = buttonAt(event);
        setNeedsDisplay();
        return true;
    }

    void touchesEnded(const Event& event) override
    {
        const int pressed = m_pressed;
        m_pressed = -1;
        setNeedsDisplay();
        // Sliding off the button before letting go cancels the click. Dismissing comes last
        // because it drops the alert's hold on this overlay, and no member may be used after that.
        if (pressed >= 0 && buttonAt(event) == pressed)
            m_alert.dismissWithClickedButtonIndex(pressed, true);
    }

    void touchesCancelled(const Event&) override
    {
        m_pressed = -1;
        setNeedsDisplay();
    }

private:
    // Gives -1 when the touch is on no button, the same value m_pressed uses for none.
    int buttonAt(const Event& event) const
    {
        const Point point = touchLocation(event, this);
        for (std::size_t index = 0; index < m_alert.buttonTitles().size(); ++index) {
            if (buttonFrame(int(index)).contains(point))
                return int(index);
        }
        return -1;
    }

    void drawButton(GraphicsContext& context, int index)
    {
        const Rect frame = buttonFrame(index);
        const bool cancel = index == m_alert.cancelButtonIndex();
        const bool pressed = index == m_pressed;
        context.saveState();
        context.beginPath();
        context.addRoundedRect(frame, 6);
        context.clipToPath();
        // The pressed look wins over the cancel look, and both are darker than a plain button.
        const double top = pressed ? 0.18 : (cancel ? 0.34 : 0.46);
        const double bottom = pressed ? 0.10 : (cancel ? 0.16 : 0.24);
        // The lower half darkens a little further: a plain button runs from 0.46 through 0.24 to
        // 0.192.
        context.drawLinearGradient({ Color::colorWithWhite(top), Color::colorWithWhite(bottom),
                                       Color::colorWithWhite(bottom * 0.8) },
            { 0, 0.5, 1 }, { 0, frame.y() }, { 0, frame.maxY() });
        context.restoreState();
        context.setStrokeColor(Color::colorWithWhite(0, 0.8));
        context.setLineWidth(1);
        context.beginPath();
        context.addRoundedRect(frame.insetBy(0.5, 0.5), 6);
        context.strokePath();
        context.saveState();
        context.setShadow({ 0, -1 }, Color::colorWithWhite(0, 0.7));
        context.drawText(m_alert.buttonTitles()[std::size_t(index)], frame, buttonFont,
            Color::whiteColor(), TextAlignment::Center);
        context.restoreState();
    }

    AlertView& m_alert;
    int m_pressed = -1;
};

} // namespace

std::shared_ptr<AlertView> AlertView::create(std::string title, std::string message,
    AlertViewDelegate* delegate, std::string cancelButtonTitle,
    std::vector<std::string> otherButtonTitles)
{
    // Must be read before the title is moved from below.
    const bool hasCancel = !cancelButtonTitle.empty();
    std::vector<std::string> titles;
    if (hasCancel)
        titles.push_back(std::move(cancelButtonTitle));
    // The others follow in the order given, so their indexes start at 1 with a cancel button and
    // at 0 without one.
    for (auto& other : otherButtonTitles)
        titles.push_back(std::move(other));
    return std::make_shared<AlertView>(
        std::move(title), std::move(message), delegate, std::move(titles), hasCancel);
}

AlertView::AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
    std::vector<std::string> buttonTitles, bool hasCancelButton)
    : m_title(std::move(title))
    , m_message(std::move(message))
    , m_delegate(delegate)
    , m_buttonTitles(std::move(buttonTitles))
    , m_hasCancelButton(hasCancelButton)
{
}

AlertView::~AlertView()
{
    // The overlay refers to this alert, so it has to leave the window before the alert is gone.
    if (m_overlay)
        m_overlay->removeFromSuperview();
}

bool AlertView::isVisible() const
{
    const auto& alerts = shownAlerts();
    return std::any_of(
        alerts.begin(), alerts.end(), [this](const auto& alert) { return alert.get() == this; });
}

void AlertView::show()
{
    // A second call would otherwise list the alert twice and put another overlay on the window.
    if (isVisible())
        return;
    const auto window = Application::sharedApplication().keyWindow();
    // With no window the alert is only logged: it is not listed, and the delegate hears nothing.
    if (!window) {
        Foundation::SystemLog::write(
            "An alert with no window to show it in: " + m_title + ": " + m_message);
        return;
    }
    // Ends text input first, so that typing does not go on in a field beneath the overlay.
    window->endEditing(true);
    m_overlay = std::make_shared<AlertOverlayView>(*this, window->bounds());
    window->addSubview(m_overlay);
    // shared_from_this needs an alert already owned by a shared_ptr, which create() provides, and
    // throws otherwise.
    shownAlerts().push_back(shared_from_this());
}

void AlertView::dismissWithClickedButtonIndex(int buttonIndex, bool)
{
    // The list may hold the last reference, so this one keeps the alert alive until the delegate
    // has returned.
    const auto self = shared_from_this();
    auto& alerts = shownAlerts();
    alerts.erase(std::remove(alerts.begin(), alerts.end(), self), alerts.end());
    if (m_overlay) {
        m_overlay->removeFromSuperview();
        m_overlay.reset();
    }
    // By now the alert is off the list and off the screen, so a delegate that asks isVisible()
    // gets false and may show the alert again.
    if (m_delegate)
        m_delegate->clickedButtonAtIndex(*this, buttonIndex);
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts()
{
    // Returns a copy, so a caller can dismiss alerts while walking through it.
    return shownAlerts();
}

void AlertView::removeAll()
{
    // The list is emptied before any overlay goes, while the local copy keeps the alerts alive
    // through the loop.
    const auto alerts = std::exchange(shownAlerts(), {});
    for (const auto& alert : alerts) {
        if (alert->m_overlay)
            alert->m_overlay->removeFromSuperview();
        alert->m_overlay.reset();
    }
}

Rect AlertView::buttonFrame(int buttonIndex) const
{
    if (!m_overlay || buttonIndex < 0 || buttonIndex >= int(m_buttonTitles.size()))
        return {};
    // The cast holds because show() is the one place that sets m_overlay, and it makes an
    // AlertOverlayView.
    const Rect frame = static_cast<const AlertOverlayView&>(*m_overlay).buttonFrame(buttonIndex);
    return m_overlay->convertRectToView(frame, nullptr);
}

} // namespace UIKit
