/*
 * Turns a list of filters into the rows of a one-column picker. The constructor builds one view
 * per filter, the picker callbacks hand these out by index, and a selection goes to the delegate
 * as that same index. Row numbers therefore match the order of the list given at construction.
 */
#include "FilterPickerDataSource.h"

#include "CustomView.h"
#include "FilterPickerDataSourceDelegate.h"
#include "ServerFilter.h"
#include "UIImage+CustomColor.h"

#include "UIKit/Image.h"

using namespace UIKit;

FilterPickerDataSource::FilterPickerDataSource(
    const std::vector<std::shared_ptr<ServerFilter>>& filters)
{
    for (const auto& filter : filters) {
        auto view = std::make_shared<CustomView>();
        view->setTitle(filter->filterLabel());
        // A filter whose image is not found still gets a row, with its label alone.
        if (const auto image = Image::named(filter->filterImageName()))
            view->setImage(UIImageCustomColor::imageWithOverlayColor(*image, Color::blackColor()));
        m_customPickerArray.push_back(std::move(view));
    }
}

int FilterPickerDataSource::numberOfComponentsInPickerView(PickerView&)
{
    return 1;
}

int FilterPickerDataSource::numberOfRowsInComponent(PickerView&, int)
{
    return int(m_customPickerArray.size());
}

std::optional<double> FilterPickerDataSource::widthForComponent(PickerView&, int)
{
    return CustomView::viewWidth();
}

std::optional<double> FilterPickerDataSource::rowHeightForComponent(PickerView&, int)
{
    return CustomView::viewHeight();
}

std::shared_ptr<View> FilterPickerDataSource::viewForRow(
    PickerView&, int row, int, std::shared_ptr<View>)
{
    if (row < 0 || std::size_t(row) >= m_customPickerArray.size())
        return nullptr;
    // The stored view is shared with the picker, so asking again for a row gives the same view.
    return m_customPickerArray[std::size_t(row)];
}

void FilterPickerDataSource::didSelectRow(PickerView&, int row, int)
{
    if (m_delegate)
        m_delegate->didPickFilterInRow(row);
}
