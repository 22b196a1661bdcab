#pragma once

#include <memory>

class QColor;

namespace UIKit {

class Image;

// A colour with components from 0 to 1, or a pattern: an image tiled from the top-left corner of
// whatever it fills. The default colour is clear.
class Color final {
public:
    Color() = default;
    static Color colorWithRed(double red, double green, double blue, double alpha = 1);
    static Color colorWithWhite(double white, double alpha = 1);
    // A pattern of a missing image fills nothing.
    static Color colorWithPatternImage(std::shared_ptr<const Image> image);

    static Color clearColor() { return {}; }
    static Color blackColor() { return colorWithWhite(0); }
    static Color whiteColor() { return colorWithWhite(1); }
    static Color grayColor() { return colorWithWhite(0.5); }
    static Color darkGrayColor() { return colorWithWhite(1.0 / 3); }
    static Color lightGrayColor() { return colorWithWhite(2.0 / 3); }
    static Color redColor() { return colorWithRed(1, 0, 0); }

    double red() const { return m_red; }
    double green() const { return m_green; }
    double blue() const { return m_blue; }
    double alpha() const { return m_alpha; }
    const std::shared_ptr<const Image>& patternImage() const { return m_pattern; }
    bool isPattern() const { return m_pattern != nullptr; }
    // Nothing to fill: fully transparent and no pattern.
    bool isClear() const { return !m_pattern && m_alpha <= 0; }
    Color colorWithAlphaComponent(double alpha) const;

    bool operator==(const Color& other) const = default;

    // Platform use.
    QColor toQColor() const;

private:
    double m_red = 0;
    double m_green = 0;
    double m_blue = 0;
    double m_alpha = 0;
    std::shared_ptr<const Image> m_pattern;
};

} // namespace UIKit
