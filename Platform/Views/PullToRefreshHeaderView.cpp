/*
 * Shows the pull-to-refresh strip: two centred text lines, and an arrow and a spinner that share
 * one spot at the left. A state change enters through setState, which updates the status text, the
 * arrow's direction and visibility, and the spinner together, so they agree with m_state. The
 * update time takes a separate path and touches only the second label. Positions come from
 * layoutSubviews alone, measured up from the bottom edge, and drawRect adds nothing but the
 * optional border.
 */
#include "Views/PullToRefreshHeaderView.h"

#include "Foundation/SystemLog.h"
#include "UIKit/ActivityIndicatorView.h"
#include "UIKit/GraphicsContext.h"
#include "UIKit/Label.h"

#include <QDateTime>
#include <QLocale>

#include <array>

namespace Views {

using namespace UIKit;

namespace {
// Indexed by state number, so the order must match the k... constants in the header: entry 0 is
// the release text, entry 1 the pull text.
const std::array<const char*, 4> kStateTexts { "Release to refresh...", "Pull down to refresh...",
    "Refreshing...", "Up-to-date." };
const Color kTextColor = Color::colorWithWhite(0.85);
const Color kArrowColor = Color::colorWithRed(0.65, 0.92, 0.62);

// Points down to pull; turned over, up to release.
class Arrow final : public View {
public:
    Arrow()
        : View(Rect(0, 0, 22, 40))
    {
        setUserInteractionEnabled(false);
    }
    void setPointsUp(bool up)
    {
        // The direction takes effect only in drawRect, so without a redraw the old arrow would
        // stay on screen.
        m_up = up;
        setNeedsDisplay();
    }
    void drawRect(GraphicsContext& context, const Rect&) override
    {
        const Rect area = bounds();
        context.saveState();
        if (m_up) {
            // Moving down by the height and then negating y maps y to height - y. At height 40 the
            // tip at 39 lands at 1. The two calls can't be swapped.
            context.translate(0, area.height());
            context.scale(1, -1);
        }
        const double mid = area.midX();
        context.setFillColor(kArrowColor);
        context.setShadow({ 0, 1 }, Color::colorWithWhite(0, 0.6));
        context.beginPath();
        // At height 40 the shaft runs from y 2 to 28 and the head starts at 26, so they overlap by
        // 2 points and no gap shows between the two fills.
        context.addRect(Rect(mid - 3, 2, 6, area.height() - 14));
        context.fillPath();
        context.beginPath();
        context.moveToPoint({ 1, area.height() - 14 });
        context.addLineToPoint({ area.width() - 1, area.height() - 14 });
        context.addLineToPoint({ mid, area.height() - 1 });
        context.closePath();
        context.fillPath();
        context.restoreState();
    }

private:
    bool m_up = false;
};

std::shared_ptr<Label> makeLabel(const Font& font)
{
    auto label = std::make_shared<Label>();
    label->setFont(font);
    label->setTextColor(kTextColor);
    label->setShadowColor(Color::colorWithWhite(0, 0.8));
    label->setShadowOffset({ 0, 1 });
    label->setBackgroundColor(Color::clearColor());
    label->setTextAlignment(TextAlignment::Center);
    return label;
}
}

PullToRefreshHeaderView::PullToRefreshHeaderView(const Rect& frame)
    : View(frame)
    , m_statusLabel(makeLabel(Font::fontWithName("Helvetica-Bold", 13)))
    , m_lastUpdatedLabel(makeLabel(Font::fontWithName("Helvetica", 12)))
    , m_arrow(std::make_shared<Arrow>())
    , m_spinner(std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::White))
{
    setAutoresizingMask(FlexibleWidth);
    addSubview(m_statusLabel);
    addSubview(m_lastUpdatedLabel);
    addSubview(m_arrow);
    addSubview(m_spinner);
    // Both setters use the subviews, so they run after those exist; they fill in the first texts
    // and the arrow's direction.
    setState(kPullToRefresh);
    setLastUpdatedDate(std::nullopt);
}

PullToRefreshHeaderView::~PullToRefreshHeaderView() = default;

void PullToRefreshHeaderView::setState(int state)
{
    // This check also guards statusText, which indexes the text array with m_state unchecked.
    if (state < kReleaseToRefresh || state > kUpToDate) {
        Foundation::SystemLog::write("Pull-to-refresh header: no state " + std::to_string(state));
        return;
    }
    m_state = state;
    m_statusLabel->setText(statusText());
    // The cast holds because the constructor always stores an Arrow here; the header knows it only
    // as a View.
    static_cast<Arrow&>(*m_arrow).setPointsUp(state == kReleaseToRefresh);
    m_arrow->setHidden(state == kRefreshing || state == kUpToDate);
    if (state == kRefreshing)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
}

std::string PullToRefreshHeaderView::statusText() const
{
    return kStateTexts[std::size_t(m_state)];
}

void PullToRefreshHeaderView::setLastUpdatedDate(std::optional<double> seconds)
{
    m_lastUpdated = seconds;
    m_lastUpdatedLabel->setText(lastUpdatedText());
}

std::string PullToRefreshHeaderView::lastUpdatedText() const
{
    if (!m_lastUpdated)
        return "Never Updated";
    // Seconds become whole milliseconds, so 1.5 gives 1500; the date and time are then shown in
    // local time.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(qint64(*m_lastUpdated * 1000));
    const QLocale locale;
    const QString text = locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(when.time(), QLocale::ShortFormat);
    return "Last Updated: " + text.toStdString();
}

void PullToRefreshHeaderView::setBottomBorderThickness(double thickness)
{
    m_borderThickness = thickness;
    setNeedsDisplay();
}

void PullToRefreshHeaderView::layoutSubviews()
{
    const double width = bounds().width();
    const double height = bounds().height();
    m_lastUpdatedLabel->setFrame(Rect(0, height - 30, width, 20));
    m_statusLabel->setFrame(Rect(0, height - 48, width, 20));
    m_arrow->setFrame(Rect(30, height - 52, 22, 40));
    m_spinner->setFrame(Rect(31, height - 42, 20, 20));
}

void PullToRefreshHeaderView::drawRect(GraphicsContext& context, const Rect&)
{
    if (m_borderThickness <= 0)
        return;
    const Rect area = bounds();
    // The border lies inside the bounds: at height 60 and thickness 2 it fills y 58 to 60.
    context.fillRectWithColor(
        Rect(area.x(), area.maxY() - m_borderThickness, area.width(), m_borderThickness),
        Color::colorWithWhite(0.1));
}

} // namespace Views
