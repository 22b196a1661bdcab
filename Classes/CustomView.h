#pragma once

#include "UIKit/View.h"

#include <memory>
#include <string>

namespace UIKit {
class Image;
}

// The view of one row of the filter picker: an icon and a title on a clear background. It is
// always 200 x 44 points when made, grows with its container and takes no touches.
class CustomView final : public UIKit::View {
public:
    static double viewWidth() { return 200; }
    static double viewHeight() { return 44; }

    // The frame given is not used.
    explicit CustomView(const UIKit::Rect& frame = UIKit::Rect());

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    const std::shared_ptr<const UIKit::Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<const UIKit::Image> image);

    // Assistive technologies read the row as its title.
    bool isAccessibilityElement() const { return true; }
    const std::string& accessibilityLabel() const { return m_title; }

    // The image at its own size 10 points from the left, centred in the height; the title on one
    // line 20 points right of it (or of the left edge without an image), in the system font of
    // 18 points shrunk to 16 at the least, cut with an ellipsis.
    void drawRect(UIKit::GraphicsContext& context, const UIKit::Rect& rect) override;

protected:
    // Tells a container that highlights the row it holds not to.
    void didMoveToSuperview() override;

private:
    std::string m_title;
    std::shared_ptr<const UIKit::Image> m_image;
};
