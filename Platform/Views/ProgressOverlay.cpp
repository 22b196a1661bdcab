/*
 * Lays a clear view over another one, with a dark panel in the middle that holds a spinner or a
 * custom view above a label. show starts a showing; hide waits until the minimum time is over,
 * hideNow takes the overlay away, and didHide resets it and tells the delegate. Delayed steps
 * check m_showing, and a delayed hide also m_showCount, so they leave a newer showing alone. The
 * overlay must be owned by a shared_ptr, because those steps reach it through a weak pointer and
 * do nothing without one.
 */
#include "Views/ProgressOverlay.h"

#include "Foundation/Timer.h"
#include "UIKit/ActivityIndicatorView.h"
#include "UIKit/GraphicsContext.h"
#include "UIKit/Label.h"
#include "Views/ProgressOverlayDelegate.h"

#include <algorithm>

namespace Views {

using namespace UIKit;

namespace {
constexpr double kMargin = 20;
constexpr double kGap = 8;
constexpr double kAnimationSeconds = 0.3;
// Factors on the panel's size: a zoomed show shrinks it from the first to 1, a zoomed hide goes on
// to the second.
constexpr double kZoomFrom = 1.5;
constexpr double kZoomTo = 0.5;

class Panel final : public View {
public:
    Panel() { setUserInteractionEnabled(false); }
    void drawRect(GraphicsContext& context, const Rect&) override
    {
        context.setFillColor(Color::colorWithWhite(0, 0.8));
        context.beginPath();
        context.addRoundedRect(bounds(), 10);
        context.fillPath();
    }
};
}

// Reads only the size of the view; the caller adds the overlay to it.
ProgressOverlay::ProgressOverlay(const View& view)
    : View(Rect(Point(), view.bounds().size))
    , m_panel(std::make_shared<Panel>())
    , m_label(std::make_shared<Label>())
    , m_spinner(std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge))
{
    setBackgroundColor(Color::clearColor());
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    setHidden(true);
    m_label->setBackgroundColor(Color::clearColor());
    m_label->setTextColor(Color::whiteColor());
    m_label->setFont(Font::boldSystemFontOfSize(16));
    m_label->setTextAlignment(TextAlignment::Center);
    m_label->setAdjustsFontSizeToFitWidth(true);
    m_label->setMinimumFontSize(10);
    m_panel->addSubview(m_spinner);
    m_panel->addSubview(m_label);
    addSubview(m_panel);
}

ProgressOverlay::~ProgressOverlay() = default;

void ProgressOverlay::setMode(ProgressOverlayMode mode)
{
    m_mode = mode;
    if (m_customView)
        m_customView->setHidden(mode != ProgressOverlayMode::CustomView);
    // A mode chosen before show leaves the spinner still; show calls this again to start it.
    if (mode == ProgressOverlayMode::Indeterminate && m_showing)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
    setNeedsLayout();
}

void ProgressOverlay::setCustomView(std::shared_ptr<View> view)
{
    if (m_customView)
        m_customView->removeFromSuperview();
    m_customView = std::move(view);
    if (m_customView) {
        m_customView->setHidden(m_mode != ProgressOverlayMode::CustomView);
        m_panel->addSubview(m_customView);
    }
    setNeedsLayout();
}

const std::string& ProgressOverlay::labelText() const
{
    return m_label->text();
}

void ProgressOverlay::setLabelText(const std::string& text)
{
    m_label->setText(text);
    setNeedsLayout();
}

// The panel's frame, centred in the overlay. With content of 40 x 40 and a label of 100 x 20, the
// width is 100 + 40 = 140 and the height 40 + 28 + 40 = 108. The panel is never narrower than
// high, and a wide one grows in height by up to a fifth: here to 129.6.
Rect ProgressOverlay::panelFrame(double scale) const
{
    const View* indicator
        = m_mode == ProgressOverlayMode::CustomView ? m_customView.get() : m_spinner.get();
    const Size content = indicator ? indicator->frame().size : Size();
    // Keeps a margin inside and outside the panel on both sides: 240 for an overlay 320 wide.
    const double maxLabel = bounds().width() - 4 * kMargin;
    const Size label = m_label->text().empty() ? Size() : m_label->sizeThatFits({});
    double width = std::max(content.width, std::min(label.width, maxLabel)) + 2 * kMargin;
    double height = content.height + (label.height > 0 ? kGap + label.height : 0) + 2 * kMargin;
    width = std::max(width, height);
    height = std::max(height, std::min(width, height * 1.2));
    width *= scale;
    height *= scale;
    return Rect(bounds().midX() - width / 2, bounds().midY() - height / 2, width, height);
}

void ProgressOverlay::layoutSubviews()
{
    m_panel->setFrame(panelFrame(1));
    const Rect panel = m_panel->bounds();
    View* indicator
        = m_mode == ProgressOverlayMode::CustomView ? m_customView.get() : m_spinner.get();
    const Size content = indicator ? indicator->frame().size : Size();
    const Size label = m_label->text().empty() ? Size() : m_label->sizeThatFits({});
    const double total = content.height + (label.height > 0 ? kGap + label.height : 0);
    // Centres indicator and label as one block: in a panel 129.6 high, a block of 68 starts at
    // 30.8.
    double y = (panel.height() - total) / 2;
    if (indicator) {
        indicator->setFrame(
            Rect((panel.width() - content.width) / 2, y, content.width, content.height));
        y += content.height + kGap;
    }
    m_label->setFrame(Rect(kMargin / 2, y, panel.width() - kMargin, label.height));
}

void ProgressOverlay::show(bool animated)
{
    // Marks a new showing, so a hide still waiting from an earlier one no longer applies.
    ++m_showCount;
    m_showing = true;
    m_shownAt = std::chrono::steady_clock::now();
    setMode(m_mode);
    // Must come before the starting frame is set, because layoutSubviews puts the panel back to
    // full size.
    layoutIfNeeded();
    View::performWithoutAnimation([&] {
        setAlpha(animated ? 0 : 1);
        m_panel->setFrame(
            panelFrame(animated && m_animation == ProgressOverlayAnimation::Zoom ? kZoomFrom : 1));
    });
    setHidden(false);
    if (animated) {
        View::animate(kAnimationSeconds, [this] {
            setAlpha(1);
            m_panel->setFrame(panelFrame(1));
        });
    }
}

void ProgressOverlay::hide(bool animated)
{
    // Also ends a second hide during the fade, as hideNow has already cleared m_showing.
    if (!m_showing)
        return;
    const double shown
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_shownAt).count();
    // With a minimum of 1 second and 0.4 gone, the hide comes 0.6 later.
    const double remaining = m_minShowTime - shown;
    if (remaining <= 0) {
        hideNow(animated);
        return;
    }
    const unsigned showCount = m_showCount;
    const std::weak_ptr<View> self = weak_from_this();
    Foundation::performAfterDelay(nullptr, remaining, [self, showCount, animated] {
        const auto overlay = std::static_pointer_cast<ProgressOverlay>(self.lock());
        if (overlay && overlay->m_showing && overlay->m_showCount == showCount)
            overlay->hideNow(animated);
    });
}

void ProgressOverlay::hideNow(bool animated)
{
    // Cleared before the fade, so that a show during it sets the flag again and didHide then backs
    // out.
    m_showing = false;
    const std::weak_ptr<View> self = weak_from_this();
    const auto finished = [self] {
        if (const auto overlay = std::static_pointer_cast<ProgressOverlay>(self.lock()))
            overlay->didHide();
    };
    if (!animated) {
        // Goes through the timer too, so didHide is not called directly from here.
        Foundation::performAfterDelay(nullptr, 0, finished);
        return;
    }
    // didHide is called whatever the completion flag says; its own check of m_showing decides.
    View::animate(
        kAnimationSeconds,
        [this] {
            setAlpha(0);
            if (m_animation == ProgressOverlayAnimation::Zoom)
                m_panel->setFrame(panelFrame(kZoomTo));
        },
        [finished](bool) { finished(); });
}

void ProgressOverlay::didHide()
{
    if (m_showing)
        return;
    m_spinner->stopAnimating();
    setHidden(true);
    // Undoes what the fade and zoom left behind, without animating it.
    View::performWithoutAnimation([this] {
        setAlpha(1);
        m_panel->setFrame(panelFrame(1));
    });
    // Comes last, when the overlay is already hidden and reset, so the delegate may show it again.
    // The pointer locked in hideNow keeps the overlay alive during the call.
    if (m_delegate)
        m_delegate->hudWasHidden(*this);
}

bool ProgressOverlay::touchesBegan(const Event&)
{
    // Taking the touch keeps it from views further up; once a hide has begun, touches pass on to
    // them.
    return m_showing;
}

} // namespace Views
