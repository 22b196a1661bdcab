#pragma once

// Platform use only: the bar that shows which part of a scroll view's content is in sight.
// Classes/ never include this header.

#include "UIKit/ScrollViewIndicatorStyle.h"

#include <QTimer>
#include <QWidget>

namespace UIKit {

// Drawn above the content, outside the view tree, so that it never shows among the subviews.
class ScrollIndicator final : public QWidget {
public:
    explicit ScrollIndicator(QWidget* parent);

    void setStyle(ScrollViewIndicatorStyle style);
    // Shows the bar at `bar`; it fades out half a second later unless it stays (while dragged).
    void flash(const QRect& bar, bool stay);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScrollViewIndicatorStyle m_style = ScrollViewIndicatorStyle::Default;
    QTimer m_fade;
};

} // namespace UIKit
