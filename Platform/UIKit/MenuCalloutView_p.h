#pragma once

// Platform use only: the view that draws the shared edit menu.

#include "PressableAreasView_p.h"

#include <functional>
#include <string>
#include <vector>

namespace UIKit {

// A clear view over the whole window holding the black callout with the item titles side by
// side (their padding narrowed so that they fit in the view), its arrow pointing at the target
// rectangle: down at its top edge when the callout fits above it, else up at its bottom edge. It
// takes every touch: `itemTapped` hears a tap that began and ended on one item, `tappedElsewhere` a
// touch that began outside the callout.
class MenuCalloutView final : public PressableAreasView {
public:
    MenuCalloutView(const Rect& frame, std::vector<std::string> titles, const Rect& target);

    std::function<void(std::size_t index)> itemTapped;
    std::function<void()> tappedElsewhere;

    // The callout with its arrow, and one item's area, in this view's coordinates.
    Rect calloutFrame() const;
    Rect itemFrame(std::size_t index) const;

    void drawRect(GraphicsContext& context, const Rect& rect) override;

protected:
    std::size_t areaCount() const override { return m_titles.size(); }
    Rect areaFrame(std::size_t index) const override { return itemFrame(index); }
    void areaTapped(std::size_t index) override;
    void touchBeganBesideAreas(Point point) override;

private:
    Rect bodyFrame() const;
    bool pointsDown() const;
    double arrowX() const;

    std::vector<std::string> m_titles;
    std::vector<double> m_widths;
    Rect m_target;
};

} // namespace UIKit
