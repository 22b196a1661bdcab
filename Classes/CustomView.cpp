/*
 * Draws its icon and title by hand rather than through subviews, so each setter has to ask for a
 * redraw before a change shows. On joining a container it may also switch off that container's
 * highlight.
 */
#include "CustomView.h"

#include "UIKit/Font.h"
#include "UIKit/GraphicsContext.h"
#include "UIKit/Image.h"
#include "UIKit/SelectionShowing.h"

using namespace UIKit;

namespace {
constexpr double kImageLeft = 10;
constexpr double kTitleGap = 20;
constexpr double kTitleFontSize = 18;
constexpr double kTitleMinimumFontSize = 16;
}

CustomView::CustomView(const Rect&)
    : View(Rect(0, 0, viewWidth(), viewHeight()))
{
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    setBackgroundColor(Color::clearColor());
    setUserInteractionEnabled(false);
}

void CustomView::setTitle(std::string title)
{
    m_title = std::move(title);
    setNeedsDisplay();
}

void CustomView::setImage(std::shared_ptr<const Image> image)
{
    m_image = std::move(image);
    setNeedsDisplay();
}

void CustomView::drawRect(GraphicsContext& context, const Rect&)
{
    const Rect area = bounds();
    // For a 30 x 30 image in a row 44 high, the image spans x 10 to 40 at y 7, and the title
    // starts at x 50, y 11.
    double titleLeft = kTitleGap;
    if (m_image) {
        const Size size = m_image->size();
        context.drawImage(
            *m_image, Rect(kImageLeft, (area.height() - size.height) / 2, size.width, size.height));
        titleLeft += size.width;
    }
    context.drawTextAtPoint(m_title, Point { titleLeft, (area.height() - kTitleFontSize) / 2 - 2 },
        area.width(), Font::systemFontOfSize(kTitleFontSize), kTitleMinimumFontSize);
}

void CustomView::didMoveToSuperview()
{
    // Without a superview, or with one of another kind, the cast gives null and nothing happens.
    if (auto* container = dynamic_cast<SelectionShowing*>(superview()))
        container->setShowSelection(false);
}
