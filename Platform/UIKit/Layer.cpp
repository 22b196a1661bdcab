/*
 * Passes a layer's changes on to the view holding it; without a view, only the frame is stored.
 */
#include "UIKit/Layer.h"

#include "UIKit/View.h"

namespace UIKit {

Layer::~Layer() = default;

void Layer::setFrame(const Rect& frame)
{
    m_frame = frame;
    if (m_view)
        m_view->sublayerFrameDidChange();
}

void Layer::removeFromSuperlayer()
{
    if (m_view)
        m_view->removeSublayer(this);
}

void Layer::setNeedsDisplay()
{
    if (m_view)
        m_view->setNeedsDisplay();
}

} // namespace UIKit
