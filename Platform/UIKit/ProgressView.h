#pragma once

#include "UIKit/View.h"

namespace UIKit {

enum class ProgressViewStyle { Default };

// A bar that fills from the left with the progress: a rounded light grey track, 9 points high and
// centred in the view's height, with a blue fill.
class ProgressView : public View {
public:
    explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default);

    ProgressViewStyle progressViewStyle() const { return m_style; }
    float progress() const { return m_progress; }
    // Clamped to 0..1.
    void setProgress(float progress);

    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    ProgressViewStyle m_style;
    float m_progress = 0;
};

} // namespace UIKit
