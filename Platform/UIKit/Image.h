#pragma once

#include "UIKit/Color.h"
#include "UIKit/Geometry.h"

#include <memory>
#include <string>

class QImage;

namespace UIKit {

// An immutable picture. Its size is in points; `scale` pixels make one point.
class Image final {
public:
    // The PNG or SVG of that name in the application's resources; NAME@2x.png is preferred on a
    // screen of pixel ratio 2. Nothing (and one line in the system log) when there is none.
    static std::shared_ptr<const Image> named(const std::string& name);
    static std::shared_ptr<const Image> fromFile(const std::string& path);

    Size size() const;
    double scale() const { return m_scale; }
    // A copy with every visible pixel painted in `color`, keeping each pixel's transparency.
    std::shared_ptr<const Image> tintedCopy(const Color& color) const;
    bool writeToFile(const std::string& path) const;

    // Platform use.
    explicit Image(const QImage& image, double scale = 1);
    ~Image();
    const QImage& qImage() const { return *m_image; }

private:
    std::unique_ptr<QImage> m_image;
    double m_scale;
};

} // namespace UIKit
