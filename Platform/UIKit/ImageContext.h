#pragma once

#include "UIKit/Geometry.h"

#include <memory>

class QImage;
class QPainter;

namespace UIKit {

class GraphicsContext;
class Image;

// A drawing context over a new transparent picture (one not opaque), in points: `scale` pixels
// make one point. It ends when it is destroyed.
class ImageContext final {
public:
    ImageContext(Size size, double scale);
    ~ImageContext();
    ImageContext(const ImageContext&) = delete;
    ImageContext& operator=(const ImageContext&) = delete;

    GraphicsContext& context() { return *m_context; }
    // What has been drawn so far, as a new image of the context's size and scale.
    std::shared_ptr<const Image> image() const;

private:
    std::unique_ptr<QImage> m_image;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<GraphicsContext> m_context;
    double m_scale;
};

} // namespace UIKit
