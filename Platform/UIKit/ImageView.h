#pragma once

#include "UIKit/Image.h"
#include "UIKit/View.h"

#include <memory>

namespace UIKit {

// Shows an image stretched to its bounds.
class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const Rect& frame);
    // A view as large as the image.
    explicit ImageView(std::shared_ptr<const Image> image);

    const std::shared_ptr<const Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<const Image> image);
    Size sizeThatFits(Size size) const override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    std::shared_ptr<const Image> m_image;
};

} // namespace UIKit
