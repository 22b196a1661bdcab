#pragma once

#include "UIKit/View.h"

#include <functional>

namespace UIKit {

// The view of a container screen: its screen lays out the children whenever the size changes.
class ContainerView final : public View {
public:
    explicit ContainerView(std::function<void()> layout)
        : View(Rect(0, 0, 320, 480))
        , m_layout(std::move(layout))
    {
        setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    }

    void layoutSubviews() override { m_layout(); }

private:
    std::function<void()> m_layout;
};

} // namespace UIKit
