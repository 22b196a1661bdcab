#pragma once

#include "UIKit/View.h"

#include <chrono>
#include <memory>
#include <string>

namespace UIKit {
class ActivityIndicatorView;
class Label;
}

namespace Views {

class ProgressOverlayDelegate;

enum class ProgressOverlayMode { Indeterminate, CustomView };
enum class ProgressOverlayAnimation { Fade, Zoom };

// A modal panel over a whole view (the key window's): a dark rounded square with a spinner or a
// custom view above a one-line label. It takes every touch while it is up.
class ProgressOverlay : public UIKit::View {
public:
    // Covers `view`'s bounds; add it to `view` yourself.
    explicit ProgressOverlay(const UIKit::View& view);
    ~ProgressOverlay() override;

    ProgressOverlayMode mode() const { return m_mode; }
    void setMode(ProgressOverlayMode mode);
    void setCustomView(std::shared_ptr<UIKit::View> view);
    const std::string& labelText() const;
    void setLabelText(const std::string& text);
    void setAnimationType(ProgressOverlayAnimation animation) { m_animation = animation; }
    ProgressOverlayAnimation animationType() const { return m_animation; }
    // Seconds that the overlay stays up at least, counted from show.
    void setMinShowTime(double seconds) { m_minShowTime = seconds; }
    double minShowTime() const { return m_minShowTime; }
    ProgressOverlayDelegate* delegate() const { return m_delegate; }
    void setDelegate(ProgressOverlayDelegate* delegate) { m_delegate = delegate; }

    void show(bool animated);
    // Waits for the rest of the minimum show time first; the delegate hears when it is done.
    void hide(bool animated);
    bool isShowing() const { return m_showing; }

    void layoutSubviews() override;

protected:
    bool touchesBegan(const UIKit::Event& event) override;

private:
    void hideNow(bool animated);
    void didHide();
    UIKit::Rect panelFrame(double scale) const;

    std::shared_ptr<UIKit::View> m_panel;
    std::shared_ptr<UIKit::Label> m_label;
    std::shared_ptr<UIKit::ActivityIndicatorView> m_spinner;
    std::shared_ptr<UIKit::View> m_customView;
    ProgressOverlayMode m_mode = ProgressOverlayMode::Indeterminate;
    ProgressOverlayAnimation m_animation = ProgressOverlayAnimation::Fade;
    double m_minShowTime = 0;
    ProgressOverlayDelegate* m_delegate = nullptr;
    std::chrono::steady_clock::time_point m_shownAt;
    bool m_showing = false;
    // Counts shows, so that a delayed hide of an earlier show does nothing.
    unsigned m_showCount = 0;
};

} // namespace Views
