#pragma once

#include "UIKit/View.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

// What `view` and its subviews draw, one pixel a point.
inline QImage renderedImage(UIKit::View& view)
{
    view.layoutIfNeeded();
    return view.widget()->grab().toImage();
}
