#pragma once

#include "UIKit/View.h"

#include <cstdint>
#include <string>

namespace UIKit {
class ImageView;
class Label;
}

class MMAnimatedGradientLabel;

// The status page of the torrent list's header strip: transfer rates and torrent counts, three
// indicators and the hint that the strip slides to a search bar. The view owns its subviews; the
// fields only point at them.
class ServerHeaderView final : public UIKit::View {
public:
    explicit ServerHeaderView(const UIKit::Rect& frame);

    UIKit::Label* labelTransfer() const { return m_labelTransfer; }
    UIKit::Label* labelSessionStat() const { return m_labelSessionStat; }
    UIKit::ImageView* filterIndicator() const { return m_filterIndicator; }
    UIKit::ImageView* turtleIndicator() const { return m_turtleIndicator; }
    UIKit::ImageView* autoRefreshIndicator() const { return m_autoRefreshIndicator; }
    // Never made: always none.
    UIKit::ImageView* searchIndicator() const { return m_searchIndicator; }
    MMAnimatedGradientLabel* slideToSearchLabel() const { return m_slideToSearchLabel; }

    // Both rates as size text already.
    void setTransfer(const std::string& download, const std::string& upload);
    void setStats(std::int32_t all, std::int32_t active, std::int32_t paused);
    void enableFilterIndicator(bool enable);
    void enableTurtleIndicator(bool enable);
    void enableAutoRefreshIndicator(bool enable);
    void animateSearchLabel();

private:
    UIKit::Label* m_labelTransfer = nullptr;
    UIKit::Label* m_labelSessionStat = nullptr;
    UIKit::ImageView* m_filterIndicator = nullptr;
    UIKit::ImageView* m_turtleIndicator = nullptr;
    UIKit::ImageView* m_autoRefreshIndicator = nullptr;
    UIKit::ImageView* m_searchIndicator = nullptr;
    MMAnimatedGradientLabel* m_slideToSearchLabel = nullptr;
};
