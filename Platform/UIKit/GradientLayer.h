#pragma once

#include "UIKit/Color.h"
#include "UIKit/Layer.h"

#include <vector>

namespace UIKit {

// A linear gradient through its colours, evenly spaced, from the start point to the end point,
// filling its frame; beyond either point the end colours go on.
class GradientLayer final : public Layer {
public:
    const std::vector<Color>& colors() const { return m_colors; }
    void setColors(std::vector<Color> colors);
    // In the layer's unit coordinates: (0, 0) its top left corner, (1, 1) its bottom right one.
    Point startPoint() const { return m_startPoint; }
    void setStartPoint(Point point);
    Point endPoint() const { return m_endPoint; }
    void setEndPoint(Point point);

    void draw(GraphicsContext& context) const override;

private:
    std::vector<Color> m_colors;
    Point m_startPoint { 0.5, 0 };
    Point m_endPoint { 0.5, 1 };
};

} // namespace UIKit
