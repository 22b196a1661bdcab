/*
 * Shows one image stretched over the view's bounds, or nothing when there is none.
 */
#include "UIKit/ImageView.h"

#include "UIKit/GraphicsContext.h"

namespace UIKit {

ImageView::ImageView()
    : ImageView(Rect())
{
}

ImageView::ImageView(const Rect& frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

// The size is read before the image is moved into the member; no image gives an empty frame.
ImageView::ImageView(std::shared_ptr<const Image> image)
    : ImageView(Rect(Point(), image ? image->size() : Size()))
{
    m_image = std::move(image);
}

void ImageView::setImage(std::shared_ptr<const Image> image)
{
    m_image = std::move(image);
    setNeedsDisplay();
}

Size ImageView::sizeThatFits(Size size) const
{
    // Without an image the offered size comes back unchanged.
    return m_image ? m_image->size() : size;
}

void ImageView::drawRect(GraphicsContext& context, const Rect&)
{
    if (m_image)
        context.drawImage(*m_image, bounds());
}

} // namespace UIKit
