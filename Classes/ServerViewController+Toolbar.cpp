/*
 * Fills the screen's toolbar, shows its progress overlays and switches automatic refresh on and
 * off. A long press on the refresh button flips automatic refresh, which starts or drops the
 * repeating timer that calls autoRefreshData(). An overlay goes through takeOverlay() before it is
 * shown, so the screen holds one at a time, and hudWasHidden() lets it go once it has hidden. The
 * toolbar buttons are found again by their position, so the order set in configureToolbarItems()
 * must agree with showRefresh() and setRefreshButtonImage().
 */
#include "ServerViewController.h"

#include "BTServerRequest.h"
#include "ServerHeaderView.h"
#include "TransmissionRequest.h"
#include "TransmissionServerSettings.h"
#include "UIBarButtonItem+CustomItem.h"

#include "Foundation/Timer.h"
#include "UIKit/Application.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/Button.h"
#include "UIKit/Image.h"
#include "UIKit/ImageView.h"
#include "UIKit/LongPressGestureRecognizer.h"
#include "UIKit/NavigationController.h"
#include "UIKit/TargetAction.h"
#include "UIKit/Toolbar.h"
#include "UIKit/Window.h"
#include "Views/ProgressOverlay.h"
#include "Views/ProgressOverlayDelegate.h"

using namespace UIKit;

namespace {

constexpr double kRefreshingMinShowTime = 0.3;
constexpr float kImageOverlaySeconds = 0.8f;
// Buttons take the even positions and flexible spaces the odd ones: settings 0, filters 2, speed
// limit 4, refresh 6.
constexpr std::size_t kRefreshSlot = 6;
// An interval below one second would send the list and statistics requests back to back: such a
// record refreshes at the server form's default period instead.
constexpr int kDefaultAutoRefreshSeconds = 3;

// Takes overlays that outlived their screen off the window once they have hidden.
class OverlayRemover final : public Views::ProgressOverlayDelegate {
public:
    void hudWasHidden(Views::ProgressOverlay& overlay) override { overlay.removeFromSuperview(); }
};

OverlayRemover& overlayRemover()
{
    // Static, because an overlay may finish hiding after the screen that showed it has been
    // destroyed.
    static OverlayRemover remover;
    return remover;
}

} // namespace

std::shared_ptr<View> ServerViewController::overlayHost()
{
    // Without a key window (nothing on screen yet) the overlay covers this screen instead.
    if (std::shared_ptr<Window> keyWindow = Application::sharedApplication().keyWindow())
        return keyWindow;
    return view();
}

void ServerViewController::takeOverlay(std::shared_ptr<Views::ProgressOverlay> overlay)
{
    // A held overlay has not hidden yet (a file handed over while "Refreshing" was up): it goes
    // now, so that it cannot stay up once its field has been taken over.
    if (m_hud) {
        // Cleared before the removal, so that the old overlay can no longer report to this screen.
        m_hud->setDelegate(nullptr);
        m_hud->removeFromSuperview();
    }
    overlay->setDelegate(this);
    m_hud = std::move(overlay);
    overlayHost()->addSubview(m_hud);
}

void ServerViewController::releaseOverlay(Views::ProgressOverlay& overlay)
{
    // The delegate changes before hiding starts: the destructor calls this, and the end of the
    // hiding must not reach a destroyed screen.
    overlay.setDelegate(&overlayRemover());
    overlay.hide(true);
}

// Needs a navigation controller; viewDidAppear() calls this after finding one.
void ServerViewController::configureToolbarItems()
{
    using Item = BarButtonItem;
    const auto imageItem = [](const char* image, const char* title, Item::Action action) {
        auto item
            = Item::createWithImage(Image::named(image), Item::Style::Plain, std::move(action));
        item->setTitle(title);
        return item;
    };
    auto settings = imageItem(
        "Settings.png", "Settings", targetAction(*this, &ServerViewController::sessionSettings));
    auto filters = imageItem("SortFilterToolbar.png", "Filters",
        targetAction(*this, &ServerViewController::filterSwitch));
    auto speedLimit = imageItem(
        "Turtle.png", "Speed limit", targetAction(*this, &ServerViewController::turtleModeSwitch));
    const auto refresh = targetAction(*this, &ServerViewController::normalRefreshData);
    auto refreshItem = UIBarButtonItemCustomItem::barItemWithImage(
        Image::named("RefreshToolbar.png"), this, [refresh](Control&, const Event&) { refresh(); });
    auto longPress = std::make_shared<LongPressGestureRecognizer>(
        targetAction(*this, &ServerViewController::refreshLongPress));
    // Every path here has switched automatic refresh off already: disappearing does.
    m_autoRefreshEnabled = false;
    // The recognizer sits on the custom view, the same view whose Button subviews
    // setRefreshButtonImage() searches.
    refreshItem->customView()->addGestureRecognizer(std::move(longPress));
    refreshItem->setStyle(Item::Style::Plain);
    const auto space = [] { return Item::createWithSystemItem(Item::SystemItem::FlexibleSpace); };
    navigationController()->toolbar().setItems(
        { std::move(settings), space(), std::move(filters), space(), std::move(speedLimit), space(),
            std::move(refreshItem) },
        false);
}

// `show` starts or ends the overlay, while `enable` separately governs the add button and toolbar
// positions 0, 2 and 4. The refresh button at 6 is left as it is.
void ServerViewController::showRefresh(bool show, bool enable)
{
    if (const std::shared_ptr<BarButtonItem>& addButton = navigationItem().rightBarButtonItem())
        addButton->setEnabled(enable);
    if (NavigationController* navigation = navigationController()) {
        const auto& items = navigation->toolbar().items();
        for (const std::size_t slot : { 0, 2, 4 }) {
            // The first refresh starts in viewDidLoad(), before viewDidAppear() fills the toolbar,
            // so a position may not exist yet.
            if (slot < items.size())
                items[slot]->setEnabled(enable);
        }
    }
    if (show) {
        auto overlay = std::make_shared<Views::ProgressOverlay>(*overlayHost());
        overlay->setLabelText("Refreshing");
        overlay->setMinShowTime(kRefreshingMinShowTime);
        takeOverlay(overlay);
        overlay->show(true);
    } else if (m_hud) {
        // The overlay stays in m_hud until hudWasHidden() reports it gone. A timer refresh puts up
        // no overlay, so its answer may find none here.
        m_hud->hide(true);
    }
}

void ServerViewController::showHudWithImage(
    std::shared_ptr<const Image> image, const std::string& title, float forTime)
{
    auto overlay = std::make_shared<Views::ProgressOverlay>(*overlayHost());
    overlay->setCustomView(std::make_shared<ImageView>(std::move(image)));
    overlay->setMode(Views::ProgressOverlayMode::CustomView);
    overlay->setAnimationType(Views::ProgressOverlayAnimation::Zoom);
    overlay->setMinShowTime(forTime);
    overlay->setLabelText(title);
    takeOverlay(overlay);
    overlay->show(true);
    // Hiding is asked for at once; the minimum show time set above keeps the picture up, for 0.8
    // seconds in the automatic refresh messages.
    overlay->hide(true);
}

void ServerViewController::hudWasHidden(Views::ProgressOverlay& overlay)
{
    overlay.removeFromSuperview();
    // An overlay that has been replaced must not clear its successor. The reset comes last because
    // it may free `overlay`, which is not touched afterwards.
    if (m_hud.get() == &overlay)
        m_hud.reset();
}

// Read at each switch-on, so a changed interval takes effect the next time automatic refresh
// starts. A record with 10 gives 10 seconds; 0, a negative value or no record gives 3.
int ServerViewController::autoRefreshPeriod() const
{
    const auto& record = m_btrequest->tRequest().serverSettings();
    const int seconds = record ? record->autoRefreshInterval().intValue() : 0;
    return seconds >= 1 ? seconds : kDefaultAutoRefreshSeconds;
}

void ServerViewController::enableAutoRefresh(bool on)
{
    // viewWillDisappear() switches off unconditionally; without this check, leaving the screen
    // would show the "OFF" message even when nothing was running.
    if (on == m_autoRefreshEnabled)
        return;
    if (m_serverHeader)
        m_serverHeader->enableAutoRefreshIndicator(on);
    const auto hudImage = Image::named("AutoRefreshToolbarHUD.png");
    std::shared_ptr<const Image> refreshImage;
    if (on) {
        showHudWithImage(hudImage, "Auto refresh ON", kImageOverlaySeconds);
        // The first tick comes one full period after switching on; nothing is requested at this
        // moment.
        m_autoRefreshTimer = Foundation::Timer::scheduledTimer(
            autoRefreshPeriod(), true, [this] { autoRefreshData(); },
            Foundation::RunLoopMode::Default);
        refreshImage = Image::named("AutoRefreshToolbar.png");
    } else {
        showHudWithImage(hudImage, "Auto refresh OFF", kImageOverlaySeconds);
        m_autoRefreshTimer.reset();
        refreshImage = Image::named("RefreshToolbar.png");
    }
    setRefreshButtonImage(refreshImage);
    m_autoRefreshEnabled = on;
}

void ServerViewController::refreshLongPress(GestureRecognizer& gesture)
{
    // One press passes through several states; reacting to its start alone makes it flip the mode
    // once.
    if (gesture.state() == GestureRecognizerState::Began)
        enableAutoRefresh(!m_autoRefreshEnabled);
}

void ServerViewController::setRefreshButtonImage(const std::shared_ptr<const Image>& image)
{
    NavigationController* navigation = navigationController();
    if (!navigation)
        return;
    const auto& items = navigation->toolbar().items();
    // Position 6 needs at least seven items, so a toolbar not yet filled is left unchanged.
    if (items.size() <= kRefreshSlot || !items[kRefreshSlot]->customView())
        return;
    for (const std::shared_ptr<View>& subview : items[kRefreshSlot]->customView()->subviews()) {
        if (auto* button = dynamic_cast<Button*>(subview.get()))
            button->setImage(image, ControlState::Normal);
    }
}
