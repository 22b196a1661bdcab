/*
 * Draws the image first and then fills the same area with the colour, using the drawn pixels only
 * as a mask.
 */
#include "UIImage+CustomColor.h"

#include "UIKit/GraphicsContext.h"
#include "UIKit/Image.h"
#include "UIKit/ImageContext.h"

using namespace UIKit;

namespace UIImageCustomColor {

std::shared_ptr<const Image> imageWithOverlayColor(const Image& image, const Color& color)
{
    // A scale of zero or less is replaced by 1.
    const double scale = image.scale() > 0 ? image.scale() : 1;
    ImageContext drawing(image.size(), scale);
    GraphicsContext& context = drawing.context();
    const Rect area(Point(), image.size());
    context.drawImage(image, area);
    // Must follow the drawing: source-in multiplies the fill by the alpha already there, so an
    // opaque colour over alpha 0.5 ends at 0.5 and empty pixels stay empty.
    context.setBlendMode(GraphicsContext::BlendMode::SourceIn);
    context.fillRectWithColor(area, color);
    return drawing.image();
}

} // namespace UIImageCustomColor
