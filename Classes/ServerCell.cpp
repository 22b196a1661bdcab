/*
 * Builds a server row in code: two lines of text between a type icon and a disclosure icon, over a
 * grouped background. The constructor makes the views once and keeps plain pointers to them for
 * later use, while the view hierarchy owns them.
 */
#include "ServerCell.h"

#include "UIKit/Color.h"
#include "UIKit/Font.h"
#include "UIKit/Image.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"
#include "Views/GroupedCellBackgroundView.h"

#include <memory>

using namespace UIKit;

namespace {

// The pointer is read before the move empties the shared one; it holds as long as the content view
// keeps the subview.
template <class T> T* addTo(View* contentView, std::shared_ptr<T> view)
{
    T* added = view.get();
    contentView->addSubview(std::move(view));
    return added;
}

std::shared_ptr<ImageView> imageView(const Rect& frame, const char* imageName)
{
    auto view = std::make_shared<ImageView>(frame);
    view->setImage(Image::named(imageName));
    return view;
}

} // namespace

ServerCell::ServerCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    // Both labels end at x = 66 + 233 = 299, exactly where the disclosure icon starts.
    auto name = std::make_shared<Label>(Rect(66, 10, 233, 21));
    name->setFont(Font::fontWithName("Arial-BoldMT", 14));
    name->setTextColor(Color::whiteColor());
    name->setShadowColor(Color::grayColor());
    name->setShadowOffset(Size { 0, 1 });
    name->setBackgroundColor(Color::clearColor());
    m_name = addTo(contentView(), std::move(name));

    auto ipPort = std::make_shared<Label>(Rect(66, 32, 233, 21));
    ipPort->setFont(Font::fontWithName("ArialMT", 11));
    ipPort->setTextColor(Color::colorWithRed(0.65, 0.92, 0.62));
    ipPort->setAlpha(1);
    ipPort->setBackgroundColor(Color::clearColor());
    m_ipPort = addTo(contentView(), std::move(ipPort));

    auto background = std::make_shared<Views::GroupedCellBackgroundView>();
    m_background = background.get();
    setBackgroundView(std::move(background));

    m_serverTypeImg = addTo(contentView(), imageView(Rect(20, 14, 32, 32), "Transmission.png"));
    m_disclosureImg = addTo(contentView(), imageView(Rect(299, 23, 10, 13), "DisclosureIcon.png"));
}

// Kept by the background view alone, so the cell has no second copy to keep in step.
void ServerCell::setPosition(int position)
{
    m_background->setPosition(position);
}

int ServerCell::position() const
{
    return m_background->position();
}
