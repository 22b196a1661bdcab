#pragma once

#include "UIKit/View.h"

namespace Views {

// The background of a row of a grouped list, rounded by the row's place in its group.
class GroupedCellBackgroundView : public UIKit::View {
public:
    enum Position { Single = 0, Top = 1, Bottom = 2, Middle = 3 };

    explicit GroupedCellBackgroundView(const UIKit::Rect& frame = UIKit::Rect());

    // The position of row `row` in a group of `count` rows.
    static int positionForRow(int row, int count);

    int position() const { return m_position; }
    // 0 single row (every corner rounded), 1 first (top corners), 2 last (bottom corners),
    // 3 middle (none); any other number draws as a middle row.
    void setPosition(int position);
    void setBorderColor(const UIKit::Color& color);
    void setFillColors(const UIKit::Color& top, const UIKit::Color& bottom);

    void drawRect(UIKit::GraphicsContext& context, const UIKit::Rect& rect) override;

private:
    int m_position = Middle;
    UIKit::Color m_borderColor = UIKit::Color::colorWithWhite(0.42);
    UIKit::Color m_topColor = UIKit::Color::colorWithWhite(0.27);
    UIKit::Color m_bottomColor = UIKit::Color::colorWithWhite(0.17);
};

} // namespace Views
