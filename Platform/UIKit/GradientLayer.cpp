/*
 * Paints a gradient inside the layer's frame: the setters store values and ask for a redisplay,
 * and draw maps the unit points onto the current frame at each paint, so they need no change when
 * the frame does.
 */
#include "UIKit/GradientLayer.h"

#include "UIKit/GraphicsContext.h"

namespace UIKit {

void GradientLayer::setColors(std::vector<Color> colors)
{
    m_colors = std::move(colors);
    setNeedsDisplay();
}

void GradientLayer::setStartPoint(Point point)
{
    m_startPoint = point;
    setNeedsDisplay();
}

void GradientLayer::setEndPoint(Point point)
{
    m_endPoint = point;
    setNeedsDisplay();
}

void GradientLayer::draw(GraphicsContext& context) const
{
    const Rect area = frame();
    if (m_colors.empty() || area.isEmpty())
        return;
    // A single colour has no spacing: the division below would be 0 / 0.
    if (m_colors.size() == 1) {
        context.fillRectWithColor(area, m_colors.front());
        return;
    }
    std::vector<double> locations;
    // Three colours land at 0, 0.5 and 1.
    for (std::size_t index = 0; index < m_colors.size(); ++index)
        locations.push_back(double(index) / double(m_colors.size() - 1));
    const auto inArea = [&area](Point unit) {
        return Point { area.x() + unit.x * area.width(), area.y() + unit.y * area.height() };
    };
    context.saveState();
    // The gradient fills the whole current clip, so the clip is what confines it to the frame.
    context.clipToRect(area);
    context.drawLinearGradient(m_colors, locations, inArea(m_startPoint), inArea(m_endPoint));
    context.restoreState();
}

} // namespace UIKit
