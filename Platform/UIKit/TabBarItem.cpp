/*
 * Stores a tab's title and image, then calls the change handler, so that a redraw reads the new
 * value.
 */
#include "UIKit/TabBarItem.h"

#include "UIKit/Image.h"

namespace UIKit {

void TabBarItem::setTitle(std::string title)
{
    m_title = std::move(title);
    if (m_changeHandler)
        m_changeHandler();
}

void TabBarItem::setImage(std::shared_ptr<const Image> image)
{
    m_image = std::move(image);
    if (m_changeHandler)
        m_changeHandler();
}

} // namespace UIKit
