/*
 * Builds the strip once in the constructor, then only changes texts and visibility on the subviews
 * made there. Each subview is handed to the view, which keeps it alive, while the field keeps a
 * plain pointer for the setters. The two text lines start empty and the three indicators start
 * hidden, so nothing but the sliding hint shows until an owner calls the setters.
 */
#include "ServerHeaderView.h"

#include "Foundation/Format.h"
#include "MMAnimatedGradientLabel.h"
#include "UIKit/Color.h"
#include "UIKit/Font.h"
#include "UIKit/Image.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"

#include <memory>

using namespace UIKit;

namespace {

constexpr double kHintRepeatInterval = 7.0;

// The pointer is taken before the move, which leaves `view` empty. It stays valid for as long as
// the parent keeps the subview.
template <class T> T* addTo(View& parent, std::shared_ptr<T> view)
{
    T* added = view.get();
    parent.addSubview(std::move(view));
    return added;
}

std::shared_ptr<Label> statusLine(const Rect& frame)
{
    auto label = std::make_shared<Label>(frame);
    label->setTextColor(Color::whiteColor());
    label->setBackgroundColor(Color::clearColor());
    label->setFont(Font::fontWithName("ArialMT", 10));
    label->setText("");
    return label;
}

std::shared_ptr<ImageView> indicator(const Rect& frame, const char* imageName)
{
    auto view = std::make_shared<ImageView>(frame);
    view->setImage(Image::named(imageName));
    view->setHidden(true);
    return view;
}

} // namespace

ServerHeaderView::ServerHeaderView(const Rect& frame)
    : View(frame)
{
    m_labelTransfer = addTo(*this, statusLine(Rect(0, 10, 160, 13)));
    m_labelSessionStat = addTo(*this, statusLine(Rect(0, 23, 160, 13)));
    m_filterIndicator = addTo(*this, indicator(Rect(284, 15, 16, 16), "FilterToolbar.png"));
    m_turtleIndicator = addTo(*this, indicator(Rect(260, 15, 16, 16), "Turtle.png"));
    m_autoRefreshIndicator
        = addTo(*this, indicator(Rect(236, 15, 16, 16), "AutoRefreshToolbar.png"));

    // Only the origin is chosen here; the size is the one the label has after construction, read
    // before the font is set.
    auto hint = std::make_shared<MMAnimatedGradientLabel>("Slide left to search");
    hint->setFrame(Rect(Point { 133, 20 }, hint->frame().size));
    hint->setFont(Font::fontWithName("ArialMT", 15));
    hint->setTextColor(Color::blackColor());
    hint->startAnimationWithInterval(kHintRepeatInterval);
    m_slideToSearchLabel = addTo(*this, std::move(hint));
}

void ServerHeaderView::setTransfer(const std::string& download, const std::string& upload)
{
    // The "/s" is added here, so "12 KB" and "3 KB" give "DL:12 KB/s UL:3 KB/s".
    m_labelTransfer->setText(Foundation::format("DL:%@/s UL:%@/s", download, upload));
}

void ServerHeaderView::setStats(std::int32_t all, std::int32_t active, std::int32_t paused)
{
    m_labelSessionStat->setText(
        Foundation::format("All:%d Active:%d Paused:%d", all, active, paused));
}

void ServerHeaderView::enableFilterIndicator(bool enable)
{
    m_filterIndicator->setHidden(!enable);
}

void ServerHeaderView::enableTurtleIndicator(bool enable)
{
    m_turtleIndicator->setHidden(!enable);
}

void ServerHeaderView::enableAutoRefreshIndicator(bool enable)
{
    m_autoRefreshIndicator->setHidden(!enable);
}

void ServerHeaderView::animateSearchLabel()
{
    // Starts the hint again with the same interval the constructor used.
    m_slideToSearchLabel->startAnimationWithInterval(kHintRepeatInterval);
}
