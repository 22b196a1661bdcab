#pragma once

#include "UIKit/Control.h"

#include <string>
#include <vector>

namespace UIKit {

// The platform's looks: large white segments with the selected one blue, or the small bar
// segments in the tint colour.
enum class SegmentedControlStyle { Plain, Bar };
inline constexpr int SegmentedControlNoSegment = -1;

// Segments of equal width side by side, each with a title; at most one is selected. A tap on a
// segment other than the selected one selects it and sends ValueChanged; setting the index from
// code sends nothing. As on the platform, the tint colours only the bar style.
class SegmentedControl : public Control {
public:
    SegmentedControl();
    // initWithItems:, sized to fit the titles in the plain style.
    explicit SegmentedControl(const std::vector<std::string>& items);

    std::size_t numberOfSegments() const { return m_titles.size(); }
    // The empty text for a segment out of range.
    std::string titleForSegmentAtIndex(std::size_t segment) const;
    void setTitle(std::string title, std::size_t forSegmentAtIndex);
    // At the end when `atIndex` is past it; the desktop does not animate it.
    void insertSegmentWithTitle(std::string title, std::size_t atIndex, bool animated);
    void removeAllSegments();

    // SegmentedControlNoSegment for none; an index out of range selects none.
    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int index);
    const Color& tintColor() const { return m_tintColor; }
    void setTintColor(const Color& color);
    SegmentedControlStyle segmentedControlStyle() const { return m_style; }
    void setSegmentedControlStyle(SegmentedControlStyle style);

    // Platform and test use: a segment's area in the control's coordinates.
    Rect segmentFrame(std::size_t segment) const;

    Size sizeThatFits(Size size) const override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

protected:
    bool touchesBegan(const Event& event) override;
    void touchesMoved(const Event& event) override;
    void touchesEnded(const Event& event) override;
    void touchesCancelled(const Event& event) override;

private:
    int segmentAt(const Event& event) const;
    void drawSegment(GraphicsContext& context, std::size_t segment) const;

    std::vector<std::string> m_titles;
    int m_selected = SegmentedControlNoSegment;
    int m_pressed = -1;
    Color m_tintColor;
    SegmentedControlStyle m_style = SegmentedControlStyle::Plain;
};

} // namespace UIKit
