#pragma once

#include "UIKit/View.h"

#include <memory>

namespace Foundation {
class Timer;
}

namespace UIKit {

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

// A spinner: twelve spokes whose brightness turns around while it animates.
class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(
        ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);
    ~ActivityIndicatorView() override;

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_timer != nullptr; }
    // Hidden while stopped (on by default).
    void setHidesWhenStopped(bool hides);

    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    ActivityIndicatorViewStyle m_style;
    std::unique_ptr<Foundation::Timer> m_timer;
    int m_step = 0;
    bool m_hidesWhenStopped = true;
};

} // namespace UIKit
