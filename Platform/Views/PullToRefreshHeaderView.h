#pragma once

#include "UIKit/View.h"

#include <memory>
#include <optional>
#include <string>

namespace UIKit {
class ActivityIndicatorView;
class Label;
}

namespace Views {

// The strip above a table's first row that a pull reveals. Its owner drives the state from the
// table's scroll callbacks:
//   0 "Release to refresh..."  1 "Pull down to refresh..." (the first)  2 "Refreshing..."
//   3 "Up-to-date."
// Below the state text it shows the time of the last update. Its contents sit at its bottom edge.
class PullToRefreshHeaderView : public UIKit::View {
public:
    static constexpr int kReleaseToRefresh = 0;
    static constexpr int kPullToRefresh = 1;
    static constexpr int kRefreshing = 2;
    static constexpr int kUpToDate = 3;

    explicit PullToRefreshHeaderView(const UIKit::Rect& frame);
    ~PullToRefreshHeaderView() override;

    int state() const { return m_state; }
    // A number outside 0 to 3 is ignored (and logged).
    void setState(int state);
    std::string statusText() const;
    // Seconds since 1970; none shows "Never Updated".
    void setLastUpdatedDate(std::optional<double> seconds);
    std::optional<double> lastUpdatedDate() const { return m_lastUpdated; }
    std::string lastUpdatedText() const;
    double bottomBorderThickness() const { return m_borderThickness; }
    void setBottomBorderThickness(double thickness);

    void layoutSubviews() override;
    void drawRect(UIKit::GraphicsContext& context, const UIKit::Rect& rect) override;

private:
    int m_state = kPullToRefresh;
    std::optional<double> m_lastUpdated;
    double m_borderThickness = 0;
    std::shared_ptr<UIKit::Label> m_statusLabel;
    std::shared_ptr<UIKit::Label> m_lastUpdatedLabel;
    std::shared_ptr<UIKit::View> m_arrow;
    std::shared_ptr<UIKit::ActivityIndicatorView> m_spinner;
};

} // namespace Views
