#pragma once

#include "UIKit/View.h"

#include <functional>

namespace UIKit {

// The view of a container screen: its screen lays out the children whenever the size changes.
// It clips, as the platform's transition view does.
class ContainerView final : public View {
public:
    explicit ContainerView(std::function<void()> layout)
        : View(Rect(0, 0, 320, 480))
        , m_layout(std::move(layout))
    {
        setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        // Screens slide in and out of it, and its bars slide away, out of sight at its edges.
        setClipsToBounds(true);
    }

    void layoutSubviews() override { m_layout(); }

private:
    std::function<void()> m_layout;
};

} // namespace UIKit
