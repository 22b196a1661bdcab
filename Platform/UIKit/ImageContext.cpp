/*
 * Sets up a picture, a painter on it and a GraphicsContext on that painter, each referring to the
 * one before, so that views' drawing code can paint off screen.
 */
#include "UIKit/ImageContext.h"

#include "UIKit/GraphicsContext.h"
#include "UIKit/Image.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace UIKit {

ImageContext::ImageContext(Size size, double scale)
    : m_image(std::make_unique<QImage>(int(std::ceil(size.width * scale)),
        int(std::ceil(size.height * scale)), QImage::Format_ARGB32_Premultiplied))
    , m_scale(scale)
{
    // A new QImage's pixels are uninitialised.
    m_image->fill(Qt::transparent);
    m_painter = std::make_unique<QPainter>(m_image.get());
    m_painter->scale(scale, scale);
    m_context = std::make_unique<GraphicsContext>(*m_painter);
}

ImageContext::~ImageContext()
{
    // Taken down in reverse, so nothing refers to an ended painter.
    m_context.reset();
    m_painter->end();
}

std::shared_ptr<const Image> ImageContext::image() const
{
    // A copy, so that further drawing does not change the image handed out.
    return std::make_shared<Image>(m_image->copy(), m_scale);
}

} // namespace UIKit
