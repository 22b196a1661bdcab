/*
 * Makes colours whose components are held within 0 to 1, so toQColor passes fromRgbF values in its
 * range.
 */
#include "UIKit/Color.h"

#include <QColor>

#include <algorithm>

namespace UIKit {

namespace {
double clamped(double component)
{
    return std::clamp(component, 0.0, 1.0);
}
}

Color Color::colorWithRed(double red, double green, double blue, double alpha)
{
    // A red of 1.2 becomes 1 and one of -0.1 becomes 0.
    Color color;
    color.m_red = clamped(red);
    color.m_green = clamped(green);
    color.m_blue = clamped(blue);
    color.m_alpha = clamped(alpha);
    return color;
}

Color Color::colorWithWhite(double white, double alpha)
{
    return colorWithRed(white, white, white, alpha);
}

Color Color::colorWithPatternImage(std::shared_ptr<const Image> image)
{
    Color color;
    color.m_alpha = 1;
    color.m_pattern = std::move(image);
    return color;
}

Color Color::colorWithAlphaComponent(double alpha) const
{
    // Copying first keeps a pattern's image along with the components.
    Color color = *this;
    color.m_alpha = clamped(alpha);
    return color;
}

QColor Color::toQColor() const
{
    // Carries the four components only; code that fills with a pattern must read patternImage()
    // itself.
    return QColor::fromRgbF(float(m_red), float(m_green), float(m_blue), float(m_alpha));
}

} // namespace UIKit
