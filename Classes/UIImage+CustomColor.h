#pragma once

#include <memory>

namespace UIKit {
class Color;
class Image;
}

// The image extension: an image's silhouette in one colour.
namespace UIImageCustomColor {

// A new image of `image`'s size and scale in which every pixel has `color` with the alpha of
// `image`'s pixel.
std::shared_ptr<const UIKit::Image> imageWithOverlayColor(
    const UIKit::Image& image, const UIKit::Color& color);

} // namespace UIImageCustomColor
